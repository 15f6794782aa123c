/*
 * Turns a plain tree view into a source list by painting the selection, border and chevrons itself
 * and by rerouting some input. Keys either open the current row or go to the base class, whose
 * move of the current row is then announced by a signal. Context clicks are handed to the menu
 * delegate. Painting runs from drawRow through the base class to drawBranches, so what drawRow
 * paints first lies beneath text and chevron. Drags start from the model's mime data, and a drag
 * is let in by its format.
 */
#include "Modules/Sidebar/Views/SidebarOutlineView.h"

#include "Modules/Sidebar/SidebarDragPayload.h"
#include "UI/Appearance.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

SidebarOutlineView::SidebarOutlineView(QWidget *parent)
    : QTreeView(parent)
{
    setObjectName(u"SidebarView.outlineView"_s);
    setHeaderHidden(true);
    setIndentation(10);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFrameShape(QFrame::NoFrame);
    // Rows may differ in height, so each is measured; with uniform heights the first row's would
    // serve for all.
    setUniformRowHeights(false);
    setAnimated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setAutoExpandDelay(700);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
}

void SidebarOutlineView::setBorderedRow(const QModelIndex &index)
{
    // The persistent index follows its row when others are inserted or removed above it and turns
    // invalid when the row goes. Passing an invalid index takes the border away.
    m_borderedRow = index;
    viewport()->update();
}

void SidebarOutlineView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // While a name is being edited, Return and Space belong to the editor, so they are left to the
    // base class.
    if (opens && event->modifiers() == Qt::NoModifier && state() != EditingState && currentIndex().isValid()) {
        emit rowOpenedByKeyboard(currentIndex());
        event->accept();
        return;
    }
    // The base class decides where a key leads, so the row is compared before and after it. Down
    // on the last row changes nothing and emits nothing. The persistent index keeps the comparison
    // right if handling the key shifts rows.
    const QPersistentModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    if (currentIndex().isValid() && currentIndex() != before)
        emit currentRowMovedByKeyboard(currentIndex());
}

void SidebarOutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = m_menuDelegate ? m_menuDelegate->outlineViewMenu(event->pos()) : nullptr;
    if (!menu)
        return;
    // Blocks until the menu closes. The menu stays the delegate's to delete.
    menu->exec(event->globalPos());
    event->accept();
}

void SidebarOutlineView::drawRow(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A row 200 by 24 is painted as 194 by 22, which leaves a gap of 2 between neighbouring
    // selections.
    const QRectF row = QRectF(option.rect).adjusted(3, 1, -3, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Selected rows keep the emphasized colour, also while another widget has the focus.
    if (selectionModel() && selectionModel()->isSelected(index)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Appearance::color(Appearance::Color::selection, palette()));
        painter->drawRoundedRect(row, 4, 4);
    }
    if (m_borderedRow.isValid() && m_borderedRow == index) {
        painter->setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        // The 2-wide pen is centred on its path, so the path is moved in by 1 to keep the stroke's
        // outer edge on the edge of the selection fill.
        painter->drawRoundedRect(row.adjusted(1, 1, -1, -1), 4, 4);
    }
    painter->restore();
    // The style paints no selection of its own over the one above.
    QStyleOptionViewItem plain = option;
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        plain.palette.setColor(group, QPalette::Highlight, Qt::transparent);
    // The base class draws the cells and calls drawBranches, so this has to follow the fill above.
    QTreeView::drawRow(painter, plain, index);
}

void SidebarOutlineView::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // A chevron in the last slot of the indentation, for rows that can show children.
    if (!model() || !model()->hasChildren(index))
        return;
    const int slot = indentation();
    // QRect::right() is left + width - 1, hence the + 1. For a rect from 0 with width 20 and a
    // slot of 10, right() is 19 and the area starts at 10.
    const QRectF area(rect.right() - slot + 1, rect.top(), slot, rect.height());
    const QPointF centre = area.center();
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    QColor colour = selected ? palette().color(QPalette::HighlightedText)
                             : Appearance::color(Appearance::Color::textSecondary, palette());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    QPainterPath chevron;
    // Points down when expanded (6 wide, 3 high) and right when collapsed (3 wide, 6 high), around
    // the same centre.
    if (isExpanded(index)) {
        chevron.moveTo(centre + QPointF(-3, -1.5));
        chevron.lineTo(centre + QPointF(0, 1.5));
        chevron.lineTo(centre + QPointF(3, -1.5));
    } else {
        chevron.moveTo(centre + QPointF(-1.5, -3));
        chevron.lineTo(centre + QPointF(1.5, 0));
        chevron.lineTo(centre + QPointF(-1.5, 3));
    }
    painter->drawPath(chevron);
    painter->restore();
}

void SidebarOutlineView::startDrag(Qt::DropActions)
{
    // The drop moves the nodes itself; the rows are never removed here afterwards.
    const QModelIndexList indexes = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (indexes.isEmpty() || !model())
        return;
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt deletes the drag itself once it is over.
    drag->setMimeData(data);
    const QRect rect = visualRect(indexes.first());
    if (rect.isValid())
        drag->setPixmap(viewport()->grab(rect));
    // Runs until the drop or its cancelling. The result is ignored on purpose: the base class
    // would remove the dragged rows after a move.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void SidebarOutlineView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags of sidebar rows; files and texts are never taken.
    if (!event->mimeData() || !event->mimeData()->hasFormat(SidebarDragPayload::mimeType)) {
        event->ignore();
        return;
    }
    // The base class still has to see an accepted drag, since it sets the dragging state and
    // checks the format against the model.
    QTreeView::dragEnterEvent(event);
}
