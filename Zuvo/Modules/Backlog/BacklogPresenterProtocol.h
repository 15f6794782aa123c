#pragma once

#include "Modules/Backlog/BacklogPresenterDelegate.h"
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Board;
class GroupByMenuItem;
class Issue;
class Project;
class QObject;
class SortByMenuItem;
class Sprint;

// The backlog module as the central view holds it.
class BacklogPresenterProtocol
{
public:
    virtual ~BacklogPresenterProtocol() = default;

    virtual QObject *viewController() const = 0;
    virtual void showBoard(Board *board) = 0;
    virtual void showProject(Project *project) = 0;
    // Fetches again and selects the issue, when one is given.
    virtual void reloadData(Issue *selectedIssue) = 0;

    // What the backlog shows: a board, a project, or neither.
    virtual Board *shownBoard() const = 0;
    virtual Project *shownProject() const = 0;
    // The issue being created inline in the backlog, if any.
    virtual Issue *newPendingIssue() const = 0;

    // The central view above the backlog, held weakly.
    virtual void setDelegate(const std::weak_ptr<BacklogPresenterDelegate> &) { }
    // The window's sort or group choice changed.
    virtual void sortDidChange(const SortByMenuItem &, const GroupByMenuItem &) { }
    // The quick-filter bar changed: its sprints, its assignees' display names, its text.
    virtual void applyQuickFilters(const std::optional<QList<Sprint *>> &, const std::optional<QStringList> &,
        const std::optional<QString> &)
    { }
    // No row stays selected (a card of the board was selected).
    virtual void deselectAll() { }
    // Every section row folds or unfolds.
    virtual void collapseAll() { }
    virtual void expandAll() { }
};
