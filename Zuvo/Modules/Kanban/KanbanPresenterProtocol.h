#pragma once

#include "Persistence/SortDescriptor.h"

#include <QStringList>

#include <memory>
#include <optional>

class Board;
class Column;
class Issue;
class KanbanPresenterDelegate;
class QObject;

// The Kanban board module as the central view holds it.
class KanbanPresenterProtocol
{
public:
    virtual ~KanbanPresenterProtocol() = default;

    // The board's view controller, shown in the central area.
    virtual QObject *viewController() const = 0;
    // Shows the board: one column per column of the board, in order.
    virtual void show(Board *board) = 0;
    // Rebuilds the columns of the board shown.
    virtual void reloadColumns() = 0;
    // Every column fetches its issues again.
    virtual void refreshColumns() = 0;
    // Every column sorts its issues by the window's new sort choice.
    virtual void sortColumns(const SortDescriptor &) { }
    // The window's quick-filter bar changed: every column filters again with the bar's
    // quick filters and sprints, the window's filter text and these assignees' names.
    virtual void filterColumns(const std::optional<QStringList> &) { }

    // The central view above the board, held weakly.
    virtual void setDelegate(const std::weak_ptr<KanbanPresenterDelegate> &) { }
    // Selects the issue in the column that holds it, and only there.
    virtual void select(Issue *) { }
    virtual void deselectAllIssues() { }
    // Moves the issue into the columns of its status, after a change made elsewhere.
    virtual void reassignColumns(Issue *) { }
    // Collapses or expands the column's view; false when the board shows no such column.
    virtual bool setColumnCollapsed(Column *, bool) { return false; }
};
