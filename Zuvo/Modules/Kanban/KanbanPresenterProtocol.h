#pragma once

class Board;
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
};
