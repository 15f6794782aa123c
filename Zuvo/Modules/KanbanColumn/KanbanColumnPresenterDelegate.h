#pragma once

#include <QList>

#include <memory>

class Issue;
class KanbanColumnPresenterProtocol;
class KanbanPresenterDelegate;

// The board presenter, as each of its column presenters reaches it.
class KanbanColumnPresenterDelegate
{
public:
    virtual ~KanbanColumnPresenterDelegate() = default;

    // The central view presenter above the board, while there is one.
    virtual std::shared_ptr<KanbanPresenterDelegate> kanbanPresenterDelegate() const = 0;
    // The column to the left (right) of the given one selects the card at that position
    // among its visible rows; nothing happens at the first (last) column.
    virtual void moveSelectionLeftOf(KanbanColumnPresenterProtocol *columnPresenter, int visibleRow) = 0;
    virtual void moveSelectionRightOf(KanbanColumnPresenterProtocol *columnPresenter, int visibleRow) = 0;
    // Issues left the board for the backlog: the backlog and their details are shown anew.
    virtual void reloadBacklogAndIssueDetails(const QList<Issue *> &issues) = 0;
    // A drag has ended: the board stops scrolling by itself.
    virtual void stopAutoscroll() = 0;
};
