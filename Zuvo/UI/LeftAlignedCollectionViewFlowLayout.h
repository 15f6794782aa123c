#pragma once

#include "UI/ContentDynamicLayout.h"

// Items line by line from the left (or the right) edge. An item that does not fit on the
// rest of a line, or that the delegate says starts a line, goes to the next line; an item
// that is first on its line stays there even when it is wider than the line. Lines are as
// high as their tallest item.
class LeftAlignedCollectionViewFlowLayout final : public ContentDynamicLayout
{
protected:
    void calculateLayoutAttributes(qreal width, int itemCount) override;
};
