/*
 * Turns a model row into a painted card and a row height, leaving what a card shows and how high
 * it is to the view controller. The table's layout comes through sizeHint, its painting through
 * paint, and both share cardRect's split of a row into card and margins. The controller is held
 * weakly, so each method has an answer for when it is gone.
 */
#include "Modules/KanbanColumn/Views/KanbanColumnCardDelegate.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "Modules/KanbanColumn/Views/KanbanColumnViewController.h"

#include <QPainter>

#include <cmath>

KanbanColumnCardDelegate::KanbanColumnCardDelegate(KanbanColumnViewController *controller, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_controller(controller)
{ }

QRect KanbanColumnCardDelegate::cardRect(const QRect &rowRect)
{
    // Halving 15 gives 7, so a row 300 wide and 115 high holds a card 270 by 100, with 7 above it
    // and 8 below.
    return QRect(rowRect.left() + sideInset, rowRect.top() + rowSpacing / 2, rowRect.width() - 2 * sideInset,
        rowRect.height() - rowSpacing);
}

QSize KanbanColumnCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Rounded up below, so that a fractional height such as 100.2 gets 101 and the card's last
    // line is not cut.
    const qreal height
        = m_controller ? m_controller->heightOfRow(index.row()) : IssueCardTableCellView::minimumHeight;
    return QSize(option.rect.width(), int(std::ceil(height)) + rowSpacing);
}

void KanbanColumnCardDelegate::noteHeightsChanged(const QList<QModelIndex> &indexes)
{
    for (const QModelIndex &index : indexes)
        emit sizeHintChanged(index);
}

bool KanbanColumnCardDelegate::isMeasured(int row) const
{
    // Without a controller there is nothing to measure, so rows count as done and the table stops
    // asking.
    return !m_controller || m_controller->isMeasured(row);
}

bool KanbanColumnCardDelegate::measureRows(const QList<int> &rows)
{
    return m_controller && m_controller->measureRows(rows);
}

void KanbanColumnCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!m_controller)
        return;
    // The row of the issue being created shows the new-issue row's own view, not a card.
    if (m_controller->isIssueBeingCreated(index.row()))
        return;
    const QRect frame = cardRect(option.rect);
    // One card serves the rows in turn, so what the last row left is cleared before this row's
    // content goes in.
    m_card.prepareForReuse();
    m_card.setImageLoader(m_controller->imageLoader());
    m_card.configure(m_controller->cellViewModel(index.row()), false);
    m_card.mainContentPreferredMaxLayoutWidth = frame.width();
    m_card.setBackgroundStyle((option.state & QStyle::State_Selected)
            ? IssueCardTableCellView::BackgroundStyle::emphasized
            : IssueCardTableCellView::BackgroundStyle::normal);
    m_card.paint(painter, frame.topLeft(), option.palette);
}
