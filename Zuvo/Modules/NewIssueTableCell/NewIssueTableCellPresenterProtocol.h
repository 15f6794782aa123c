#pragma once

#include <QList>

#include <memory>
#include <optional>

class Issue;
class NewIssueTableCellPresenterDelegate;
class Project;
class QObject;

// The inline new-issue row module, as the module that shows the row drives it.
class NewIssueTableCellPresenterProtocol
{
public:
    virtual ~NewIssueTableCellPresenterProtocol() = default;

    virtual void setDelegate(const std::weak_ptr<NewIssueTableCellPresenterDelegate> &delegate) = 0;
    // Starts the row for the pending issue: clears what was entered, offers the projects
    // and preselects the issue's project and issue type.
    virtual void configure(Issue *pendingIssue, const std::optional<QList<Project *>> &projects) = 0;
    // True disables the row and shows its progress; false makes it usable again.
    virtual void showProgress(bool show) = 0;
    // The row's view controller (a widget), shown as the row.
    virtual QObject *viewController() const { return nullptr; }
    // The keyboard goes to the row's summary.
    virtual void focusSummary() { }
};
