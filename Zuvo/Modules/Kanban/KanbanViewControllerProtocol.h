#pragma once

#include "Services/ErrorHandler.h"

#include <QPoint>

#include <memory>

class KanbanPresenterProtocol;
class QObject;

// The board's view controller as its presenter and the columns see it: one slot per
// column module, side by side in the columns' order, each 300 wide or collapsed to
// nothing, and the sideways scrolling while cards are dragged near an edge.
class KanbanViewControllerProtocol : public ErrorHandler
{
public:
    virtual void setPresenter(const std::weak_ptr<KanbanPresenterProtocol> &presenter) = 0;

    // A column module's view controller (a widget) as a new slot at the end, expanded.
    virtual void addColumn(QObject *columnViewController) = 0;
    // Removes and releases every slot and the view controller in it.
    virtual void removeAllColumns() = 0;
    virtual int columnCount() const = 0;
    // Animated; the index must name a slot.
    virtual void collapseColumn(int index) = 0;
    virtual void expandColumn(int index) = 0;
    virtual bool isColumnCollapsed(int index) const = 0;
    // Scrolls the board sideways, as little as it takes, until the slot's column is in view
    // (its left part, on a board narrower than a column).
    virtual void scrollColumnToVisible(int index) = 0;

    // A drag moved to this point of the window.
    virtual void autoscroll(const QPoint &draggingLocation) = 0;
    virtual void stopAutoscroll() = 0;
};
