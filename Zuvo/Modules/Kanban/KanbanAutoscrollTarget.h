#pragma once

#include <QtGlobal>

// What the board's sideways scrolling moves while a card is dragged: a horizontal offset
// between 0 and maximumScrollOffset() (the document width less the visible width, 0 when
// everything fits).
class KanbanAutoscrollTarget
{
public:
    virtual ~KanbanAutoscrollTarget() = default;

    // The width of the board as the drag location is measured in.
    virtual qreal visibleWidth() const = 0;
    virtual qreal scrollOffset() const = 0;
    virtual qreal maximumScrollOffset() const = 0;
    virtual void setScrollOffset(qreal offset) = 0;
};
