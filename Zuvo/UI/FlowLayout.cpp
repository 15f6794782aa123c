/*
 * Fits a line-breaking flow into Qt's layout system. The flow itself is computed elsewhere:
 * framesFor hands it the item sizes, paddings and alignment for a given width and gets the frames
 * back. heightForWidth uses the height of that result and setGeometry its frames, so the height
 * asked for and the placing come from the same computation. Nothing is cached here, and each call
 * runs the flow anew.
 */
#include "UI/FlowLayout.h"

#include "UI/LeftAlignedCollectionViewFlowLayout.h"

#include <QWidget>

#include <cmath>

// The item sizes of the layout, as the flow asks for them.
// Hidden widgets take no place: the flow sees the shown items only.
class FlowLayout::Sizes final : public ContentDynamicLayoutDelegate
{
public:
    // The flow counts shown items only, and `shown` maps its indexes back. With items 0, 1, 2 and
    // item 1 hidden, shown is 0, 2, and the flow's index 1 means item 2. Line starts are given by
    // item index and carried over here.
    Sizes(const QList<QLayoutItem *> &items, const QList<int> &lineStarts)
    {
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i)->isEmpty())
                continue;
            shown.append(i);
            m_sizes.append(items.at(i)->sizeHint());
            m_lineStarts.append(lineStarts.contains(i));
        }
    }

    QSizeF sizeForItem(int index) const override { return m_sizes.at(index); }
    bool startsNewLine(int index) const override { return m_lineStarts.at(index); }

    QList<int> shown;

private:
    QList<QSizeF> m_sizes;
    QList<bool> m_lineStarts;
};

FlowLayout::FlowLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; deleting a widget's item leaves the widget itself alone.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setContentAlign(DynamicContentAlign align)
{
    m_align = align;
    invalidate();
}

void FlowLayout::setContentPadding(ItemsPadding padding)
{
    m_contentPadding = padding;
    invalidate();
}

void FlowLayout::setCellsPadding(ItemsPadding padding)
{
    m_cellsPadding = padding;
    invalidate();
}

void FlowLayout::setStartsNewLine(int index, bool startsNewLine)
{
    // Removed first, so that an index is held once however often it is set.
    m_lineStarts.removeAll(index);
    if (startsNewLine)
        m_lineStarts.append(index);
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // Gives null past the end, which is how Qt's walk over a layout's items knows to stop.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

// The result has one entry more than there are items: the last is the whole content, which
// heightForWidth reads. Frames start at 0, 0 inside the margins.
QList<QRectF> FlowLayout::framesFor(int width) const
{
    Sizes sizes(m_items, m_lineStarts);
    LeftAlignedCollectionViewFlowLayout flow;
    flow.contentAlign = m_align;
    flow.contentPadding = m_contentPadding;
    flow.cellsPadding = m_cellsPadding;
    flow.delegate = &sizes;
    flow.prepareLayout(width, int(sizes.shown.size()));
    // One frame per item (empty for a hidden one), then the whole content.
    QList<QRectF> frames(m_items.size());
    for (int i = 0; i < sizes.shown.size(); ++i)
        frames[sizes.shown.at(i)] = flow.cachedLayoutAttributes().at(i);
    frames.append(QRectF(0, 0, width, flow.contentSize().height()));
    return frames;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // Margins come off the width before the flow and go back onto the height after it. A part of a
    // pixel is rounded up so that the last line is not cut: a content height of 50.2 counts as 51.
    return int(std::ceil(framesFor(width - m.left() - m.right()).constLast().height())) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    // At least the widest item; the height follows from heightForWidth.
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right() + int(2 * m_contentPadding.horizontal),
                        m.top() + m.bottom() + int(2 * m_contentPadding.vertical));
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<QRectF> frames = framesFor(area.width());
    // Frames are matched by item index, and hidden items keep the geometry they had.
    for (int i = 0; i < m_items.size(); ++i) {
        if (!m_items.at(i)->isEmpty())
            m_items.at(i)->setGeometry(frames.at(i).toRect().translated(area.topLeft()));
    }
}
