#include "Modules/KanbanColumn/Views/KanbanColumnTableView.h"

#include "UI/ItemViewAccessible.h"

#include "Modules/KanbanColumn/Views/KanbanColumnCardDelegate.h"
#include "UI/Appearance.h"
#include "UI/ItemViewDrops.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

using DropOperation = KanbanColumnTableViewDragDelegate::DropOperation;

namespace {

KanbanColumnTableView::DragRunner &dragRunner()
{
    static KanbanColumnTableView::DragRunner runner;
    return runner;
}

} // namespace

void KanbanColumnTableView::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

KanbanColumnTableView::KanbanColumnTableView(QWidget *parent)
    : DropView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(false);
    setMouseTracking(false);
    // The cards paint on the board's background, which the viewport fills with itself (the
    // column view gives it the colour): an opaque viewport scrolls by moving what it shows
    // and painting only the strip that comes into view.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(true);
    ItemViewAccessible::install();
}

void KanbanColumnTableView::activateItem(const QModelIndex &index)
{
    if (index.isValid() && index.model() == model())
        emit rowActivated(index.row());
}

// MARK: - Measuring as the cards come into view

QList<int> KanbanColumnTableView::rowsBetween(int top, int bottom) const
{
    QList<int> rows;
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    // The rows stand one below the other: the first that reaches down to the band, by halves.
    int low = 0, high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (visualRect(model()->index(middle, 0, rootIndex())).bottom() < top)
            low = middle + 1;
        else
            high = middle;
    }
    for (int row = low; row < count; ++row) {
        if (visualRect(model()->index(row, 0, rootIndex())).top() > bottom)
            break;
        rows.append(row);
    }
    return rows;
}

void KanbanColumnTableView::measureRowsInView()
{
    auto *cards = qobject_cast<KanbanColumnCardDelegate *>(itemDelegate());
    if (m_measuring || !cards || !model() || !isVisible())
        return;
    const QScopedValueRollback<bool> guard(m_measuring, true);
    // Cards found shorter than counted can pull more rows into view: a few rounds at most.
    for (int round = 0; round < 3; ++round) {
        const int height = viewport()->height();
        const QList<int> inView = rowsBetween(0, height);
        const auto isMeasured = [cards](int row) { return cards->isMeasured(row); };
        if (std::all_of(inView.cbegin(), inView.cend(), isMeasured))
            return;
        // What stays in place: the first card in view whose height is known already (cards
        // measured now may stand above it), else the first in view.
        const auto known = std::find_if(inView.cbegin(), inView.cend(), isMeasured);
        const QModelIndex anchor = model()->index(known != inView.cend() ? *known : inView.first(), 0, rootIndex());
        if (!cards->measureRows(rowsBetween(-height, 3 * height)))
            return;
        const int anchorTop = visualRect(anchor).top();
        TableViewEditing::doItemsLayout();
        if (const int moved = visualRect(anchor).top() - anchorTop; moved != 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + moved);
    }
}

void KanbanColumnTableView::doItemsLayout()
{
    TableViewEditing::doItemsLayout();
    measureRowsInView();
}

void KanbanColumnTableView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    TableViewEditing::scrollTo(index, hint);
    // Measuring the cards it brought into view may have moved the row again.
    if (index.isValid())
        TableViewEditing::scrollTo(index, hint);
}

void KanbanColumnTableView::scrollContentsBy(int dx, int dy)
{
    TableViewEditing::scrollContentsBy(dx, dy);
    measureRowsInView();
}

void KanbanColumnTableView::resizeEvent(QResizeEvent *event)
{
    TableViewEditing::resizeEvent(event);
    measureRowsInView();
}

void KanbanColumnTableView::showEvent(QShowEvent *event)
{
    TableViewEditing::showEvent(event);
    measureRowsInView();
}

// MARK: - Drops

QPair<int, DropOperation> KanbanColumnTableView::dropRow(const QPoint &viewportPosition) const
{
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    const QModelIndex index = indexAt(viewportPosition);
    if (!index.isValid()) {
        // Below the last card, or in the gap between two cards: above the next one.
        for (int row = 0; row < count; ++row) {
            if (visualRect(model()->index(row, 0, rootIndex())).top() > viewportPosition.y())
                return { row, DropOperation::above };
        }
        return { count, DropOperation::above };
    }
    const QRect rect = visualRect(index);
    const int quarter = rect.height() / 4;
    if (viewportPosition.y() < rect.top() + quarter)
        return { index.row(), DropOperation::above };
    if (viewportPosition.y() >= rect.bottom() - quarter)
        return { index.row() + 1, DropOperation::above };
    return { index.row(), DropOperation::on };
}

QMimeData *KanbanColumnTableView::dragData()
{
    if (!dragDelegate || !selectionModel())
        return nullptr;
    QList<int> rows;
    const QModelIndexList selected = selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    if (!dragDelegate->writeRows(rows, data) || data->formats().isEmpty()) {
        delete data;
        return nullptr;
    }
    return data;
}

void KanbanColumnTableView::mousePressEvent(QMouseEvent *event)
{
    m_dragStart = event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()
        ? std::optional<QPoint>(event->position().toPoint())
        : std::nullopt;
    TableViewEditing::mousePressEvent(event);
}

void KanbanColumnTableView::mouseMoveEvent(QMouseEvent *event)
{
    // The cards' model has no drag flags of its own: the table starts the drag itself once
    // the pointer has moved far enough from a card it was pressed on.
    if (m_dragStart && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *m_dragStart).manhattanLength()
            >= QApplication::startDragDistance()) {
        m_dragStart.reset();
        startDrag(Qt::MoveAction);
        return;
    }
    TableViewEditing::mouseMoveEvent(event);
}

void KanbanColumnTableView::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragStart.reset();
    TableViewEditing::mouseReleaseEvent(event);
}

void KanbanColumnTableView::startDrag(Qt::DropActions)
{
    QDrag *drag = makeDrag();
    if (!drag)
        return;
    // The dragged card as it is painted, faded.
    const QModelIndexList selected = selectionModel()->selectedRows();
    const QModelIndex first = *std::min_element(selected.cbegin(), selected.cend(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    const QRect frame = KanbanColumnCardDelegate::cardRect(visualRect(first));
    ItemViewDrops::setDragPicture(drag, viewport(), frame, 0.8, false);
    emit dragStarted();
    if (const DragRunner &runner = dragRunner()) {
        runner(drag);
        // As the platform's drag does once it is over.
        drag->deleteLater();
    } else {
        drag->exec(Qt::MoveAction, Qt::MoveAction);
    }
    if (dragDelegate)
        dragDelegate->draggingSessionEnded();
}

bool KanbanColumnTableView::dragMoveTo(
    const QMimeData *data, const QObject *source, const QPoint &viewportPosition)
{
    if (dragDelegate)
        dragDelegate->updateDraggingItems(viewport()->mapTo(window(), viewportPosition));
    const auto [row, operation] = dropRow(viewportPosition);
    const bool valid = dragDelegate && dragDelegate->validateDrop(data, source, row, operation);
    setDropIndicatorRow(valid ? row : -1);
    // Near the top and the bottom the column scrolls by itself.
    ItemViewDrops::autoscroll(this, viewportPosition, 24, 10);
    return valid;
}

bool KanbanColumnTableView::dropAt(
    const QMimeData *data, const QObject *source, const QPoint &viewportPosition)
{
    setDropIndicatorRow(-1);
    const auto [row, operation] = dropRow(viewportPosition);
    return dragDelegate && dragDelegate->acceptDrop(data, source, row, operation);
}


void KanbanColumnTableView::setDropIndicatorRow(int row)
{
    if (row == m_dropIndicatorRow)
        return;
    m_dropIndicatorRow = row;
    viewport()->update();
}

void KanbanColumnTableView::paintEvent(QPaintEvent *event)
{
    TableViewEditing::paintEvent(event);
    if (m_dropIndicatorRow < 0 || !model())
        return;
    const int count = model()->rowCount(rootIndex());
    int y = 4;
    if (count > 0 && m_dropIndicatorRow < count)
        y = visualRect(model()->index(m_dropIndicatorRow, 0, rootIndex())).top() + 3;
    else if (count > 0)
        y = visualRect(model()->index(count - 1, 0, rootIndex())).bottom() - 3;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(palette().color(QPalette::Active, QPalette::Highlight), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(15, y), QPointF(viewport()->width() - 15, y));
}
