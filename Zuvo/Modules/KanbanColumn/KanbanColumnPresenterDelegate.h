#pragma once

#include <QList>
#include <QPoint>

#include <memory>

class Issue;
class KanbanColumnPresenterProtocol;
class KanbanMainWindowPresenterProtocol;

// The board presenter, as each of its column presenters reaches it.
class KanbanColumnPresenterDelegate
{
public:
    virtual ~KanbanColumnPresenterDelegate() = default;

    // The window's presenter above the board, while there is one.
    virtual std::shared_ptr<KanbanMainWindowPresenterProtocol> mainWindowPresenter() const = 0;
    // An incremental synchronisation of the board or project shown.
    virtual void syncShownBoardOrProject() = 0;
    // The column to the left (right) of the given one selects the card at that position
    // among its visible rows; nothing happens at the first (last) column.
    virtual void moveSelectionLeftOf(KanbanColumnPresenterProtocol *columnPresenter, int visibleRow) = 0;
    virtual void moveSelectionRightOf(KanbanColumnPresenterProtocol *columnPresenter, int visibleRow) = 0;
    // Issues left the board for the backlog: the backlog and their details are shown anew.
    virtual void reloadBacklogAndIssueDetails(const QList<Issue *> &issues) = 0;
    // A drag has ended: the board stops scrolling by itself.
    virtual void stopAutoscroll() = 0;

    // What the column's view controller hands the board.
    // The column's selection changed, or a card was clicked.
    virtual void columnPresenterDidSelectIssues(KanbanColumnPresenterProtocol *, const QList<Issue *> &) { }
    // A click in a column that hit no card and no column.
    virtual void columnDidClickOutsideRows() { }
    // Whether the board takes the key from the column's table (an arrow towards a
    // neighbouring column).
    virtual bool columnPresenterHandlesKeyDown(KanbanColumnPresenterProtocol *, int /*key*/) { return false; }
    // The column's table took a drop of these issues above the row.
    virtual void columnPresenterDidAcceptDrop(KanbanColumnPresenterProtocol *, const QList<Issue *> &, int /*row*/) { }
    virtual void openIssueInNewWindow(Issue *) { }
    // A drag moved over a column, to this point of the window.
    virtual void autoscroll(const QPoint & /*draggingLocation*/) { }
    // A drag of cards out of a column began, and ended (dropped or not).
    virtual void dragDidBegin() { }
    virtual void dragDidEnd() { }
};
