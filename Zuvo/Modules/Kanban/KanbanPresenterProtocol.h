#pragma once

#include <memory>

class Board;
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

    // The central view above the board, held weakly.
    virtual void setDelegate(const std::weak_ptr<KanbanPresenterDelegate> &) { }
    // The issue becomes the board's one selected card.
    virtual void select(Issue *) { }
    // No card stays selected.
    virtual void deselectAllIssues() { }
    // An issue changed outside the board (its status): it moves to the columns of its
    // new status.
    virtual void reassignColumns(Issue *) { }
};
