#pragma once

#include <QSizeF>

// What a flowing layout asks of the view that owns it: each item's size, and whether an
// item starts a new line although it would fit on the current one.
class ContentDynamicLayoutDelegate
{
public:
    virtual ~ContentDynamicLayoutDelegate() = default;

    virtual QSizeF sizeForItem(int index) const = 0;
    virtual bool startsNewLine(int index) const = 0;
};
