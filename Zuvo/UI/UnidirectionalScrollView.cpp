/*
 * Decides for each wheel event whether to scroll or let it pass to the parent. The larger of the
 * two deltas picks the axis, and the scroll bar policy of that axis says whether the area takes
 * the event; with the flag off, the base class gets it directly.
 */
#include "UI/UnidirectionalScrollView.h"

#include <QWheelEvent>

#include <cstdlib>

using namespace Qt::StringLiterals;

UnidirectionalScrollView::UnidirectionalScrollView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(u"UnidirectionalScrollView"_s);
}

bool UnidirectionalScrollView::hasHorizontalScroller() const
{
    return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

bool UnidirectionalScrollView::hasVerticalScroller() const
{
    return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void UnidirectionalScrollView::setHasHorizontalScroller(bool has)
{
    setHorizontalScrollBarPolicy(has ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void UnidirectionalScrollView::setHasVerticalScroller(bool has)
{
    setVerticalScrollBarPolicy(has ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

Qt::Orientation UnidirectionalScrollView::predominantAxis(const QPoint &delta)
{
    // Signs do not count: (-12, 5) is horizontal, (5, -5) vertical.
    return std::abs(delta.x()) > std::abs(delta.y()) ? Qt::Horizontal : Qt::Vertical;
}

void UnidirectionalScrollView::wheelEvent(QWheelEvent *event)
{
    if (!usesPredominantAxisScrolling) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Only the two axes are compared, so the units of the chosen delta do not matter.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
    const bool scrolls = predominantAxis(delta) == Qt::Horizontal ? hasHorizontalScroller() : hasVerticalScroller();
    if (scrolls)
        QScrollArea::wheelEvent(event);
    else
        event->ignore(); // the area around takes it
}
