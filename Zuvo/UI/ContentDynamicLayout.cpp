/*
 * Runs a layout pass and answers questions about its result. Item indexes are positions in the
 * cached list, so a subclass has to append its frames in item order.
 */
#include "UI/ContentDynamicLayout.h"

void ContentDynamicLayout::prepareLayout(qreal width, int itemCount)
{
    // Cleared before the delegate is looked at, so without one no frames of an earlier pass
    // remain.
    m_cachedLayoutAttributes.clear();
    if (!delegate)
        return;
    calculateLayoutAttributes(width, itemCount);
}

QList<int> ContentDynamicLayout::itemsInRect(const QRectF &rect) const
{
    QList<int> found;
    for (int i = 0; i < m_cachedLayoutAttributes.size(); ++i) {
        // Frames that merely touch the rectangle's edge do not intersect it and are left out.
        if (m_cachedLayoutAttributes.at(i).intersects(rect))
            found.append(i);
    }
    return found;
}

std::optional<QRectF> ContentDynamicLayout::frameOfItem(int index) const
{
    if (index < 0 || index >= m_cachedLayoutAttributes.size())
        return std::nullopt;
    return m_cachedLayoutAttributes.at(index);
}
