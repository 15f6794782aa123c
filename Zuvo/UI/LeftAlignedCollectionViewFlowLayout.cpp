/*
 * Lays items out in one pass, with x as the running edge of the current line and y as its top.
 * From the right, x holds an item's right edge and moves down towards 0. Each item's rectangle is
 * appended in index order, and the content height is brought up to date with it, so no items leave
 * a height of 0.
 */
#include "UI/LeftAlignedCollectionViewFlowLayout.h"

#include <algorithm>

void LeftAlignedCollectionViewFlowLayout::calculateLayoutAttributes(qreal width, int itemCount)
{
    const ContentDynamicLayoutDelegate *sizes = delegate.get();
    const bool fromLeft = contentAlign == DynamicContentAlign::left;
    const qreal lineStart = fromLeft ? contentPadding.horizontal : width - contentPadding.horizontal;
    qreal x = lineStart;
    qreal y = contentPadding.vertical;
    qreal lineHeight = 0;
    bool lineIsEmpty = true;

    m_contentSize = QSizeF(width, 0);
    for (int index = 0; index < itemCount; ++index) {
        const QSizeF size = sizes->sizeForItem(index);
        const qreal w = size.width();
        if (!lineIsEmpty) {
            // The gap after the item counts too. Width 100, content padding 10, gap 5, items 40
            // wide: the first sits at 10, the second at 55 (55 + 40 + 5 = 100, fits), the third
            // wraps.
            const bool overflows = fromLeft ? x + w + cellsPadding.horizontal > width
                                            : x - w - cellsPadding.horizontal < 0;
            // Line breaks the delegate asks for count in the left-aligned form only.
            if (overflows || (fromLeft && sizes->startsNewLine(index))) {
                x = lineStart;
                y += lineHeight + cellsPadding.vertical;
                lineHeight = 0;
            }
        }
        const qreal left = fromLeft ? x : x - w;
        m_cachedLayoutAttributes.append(QRectF(QPointF(left, y), size));
        x += fromLeft ? w + cellsPadding.horizontal : -(w + cellsPadding.horizontal);
        lineHeight = std::max(lineHeight, size.height());
        // Stays false: a wrapped item is placed without a second test.
        lineIsEmpty = false;
        m_contentSize.setHeight(y + lineHeight + contentPadding.vertical);
    }
}
