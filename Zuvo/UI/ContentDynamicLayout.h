#pragma once

#include "UI/ContentDynamicLayoutDelegate.h"
#include "UI/WeakDelegate.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

enum class DynamicContentAlign { left, right };

struct ItemsPadding
{
    qreal horizontal = 0;
    qreal vertical = 0;
};

// The frames of a run of items (chips of a card, a row, a token field) for a width,
// computed once per pass and then served from the cache. Subclasses decide the placement.
class ContentDynamicLayout
{
public:
    virtual ~ContentDynamicLayout() = default;

    // A pass: the frames of `itemCount` items in `width`, asked of the delegate. Without
    // a delegate nothing is placed.
    void prepareLayout(qreal width, int itemCount);

    // Indexes of the cached frames that meet the rectangle, in item order.
    QList<int> itemsInRect(const QRectF &rect) const;
    std::optional<QRectF> frameOfItem(int index) const;
    const QList<QRectF> &cachedLayoutAttributes() const { return m_cachedLayoutAttributes; }
    QSizeF contentSize() const { return m_contentSize; }

    DynamicContentAlign contentAlign = DynamicContentAlign::left;
    // horizontal: inset at the edge the lines start from; vertical: above the first line
    // and below the last.
    ItemsPadding contentPadding;
    // horizontal: gap between items of a line; vertical: gap between lines.
    ItemsPadding cellsPadding;
    WeakDelegate<ContentDynamicLayoutDelegate> delegate;

protected:
    virtual void calculateLayoutAttributes(qreal width, int itemCount) = 0;

    QList<QRectF> m_cachedLayoutAttributes;
    QSizeF m_contentSize;
};
