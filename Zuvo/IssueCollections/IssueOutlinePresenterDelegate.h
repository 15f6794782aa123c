#pragma once

#include "IssueCollections/GroupByMenuItem.h"
#include "IssueCollections/SortByMenuItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Issue;
class QuickFilter;
class Sprint;

// The central view, as an outline of issues (the backlog, an issue list, the search results)
// reaches the main window through it. Every requirement copes with a window that is gone:
// getters then answer nothing, methods do nothing.
class IssueOutlinePresenterDelegate
{
public:
    virtual ~IssueOutlinePresenterDelegate() = default;

    // The window's sort and group choices, with their directions.
    virtual std::optional<SortByMenuItem> sortBy() const = 0;
    virtual std::optional<GroupByMenuItem> groupBy() const = 0;
    // The quick-filter bar's search text and selection (assignees by display name).
    virtual std::optional<QString> filterText() const = 0;
    virtual QList<QuickFilter *> selectedQuickFilters() const = 0;
    virtual std::optional<QList<Sprint *>> selectedSprints() const = 0;
    virtual std::optional<QStringList> selectedAssignees() const = 0;

    // One more running request on the window's loader; one fewer.
    virtual void showLoader() = 0;
    virtual void hideLoader() = 0;
    // The issue in the detail pane; the board's cards lose their selection.
    virtual void selectIssue(Issue *issue) = 0;
    virtual void openIssueInNewWindow(Issue *issue) = 0;
    virtual void issueDidDelete(Issue *issue) = 0;
    // After moves: the board's columns fetch again, and the details of the issues show anew.
    virtual void refreshKanbanColumns() = 0;
    virtual void refreshListIssueDetails(const QList<Issue *> &issues) = 0;
};
