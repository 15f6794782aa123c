#pragma once

#include "Conversion/IssueField.h"

#include <QHash>
#include <QVariant>

// The reports of an inline new-issue row to the module that shows it.
class NewIssueTableCellPresenterDelegate
{
public:
    virtual ~NewIssueTableCellPresenterDelegate() = default;

    // The row's content height changed.
    virtual void newIssueTableCellDidChangeHeight() = 0;
    // The row's delete button.
    virtual void newIssueTableCellDidCancel() = 0;
    // The create button, with the values entered, keyed by field; the row has switched its
    // progress indicator on.
    virtual void newIssueTableCellDidCreate(const QHash<IssueField, QVariant> &fields) = 0;
};
