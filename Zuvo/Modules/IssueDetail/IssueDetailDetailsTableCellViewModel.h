#pragma once

#include "Modules/IssueDetail/IssueDetailFieldEditor.h"

#include <QList>
#include <QPointer>

// The details row: its field editors in order, their views, and whether the button that
// shows every field is hidden.
class IssueDetailDetailsTableCellViewModel
{
public:
    IssueDetailDetailsTableCellViewModel() = default;
    IssueDetailDetailsTableCellViewModel(
        QList<std::shared_ptr<IssueDetailFieldEditor>> customFieldInputPresenters, bool showAllFieldsButtonIsHidden)
        : customFieldInputPresenters(std::move(customFieldInputPresenters)),
          showAllFieldsButtonIsHidden(showAllFieldsButtonIsHidden)
    {
        for (const auto &editor : std::as_const(this->customFieldInputPresenters))
            if (editor && editor->view())
                customFieldInputViews.append(editor->view());
    }

    QList<std::shared_ptr<IssueDetailFieldEditor>> customFieldInputPresenters;
    QList<QPointer<QObject>> customFieldInputViews;
    bool showAllFieldsButtonIsHidden = false;
};
