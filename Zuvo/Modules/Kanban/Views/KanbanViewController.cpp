/*
 * Lays the board's columns out side by side at a fixed width and keeps the scrolled row exactly as
 * wide as what is shown. Each change to a slot in m_items ends in windowResize(), which adds up
 * the widths and hands the sum to the view. A slot's index is its position in m_items, and the
 * widget and the animation in it are guarded pointers, so either can vanish without leaving a
 * dangling one. Scrolling, by hand-over to the autoscroller or to bring a column into view, goes
 * through the view's horizontal scroll bar.
 */
#include "Modules/Kanban/Views/KanbanViewController.h"

#include "Modules/Kanban/KanbanAutoscroller.h"
#include "Modules/Kanban/Views/KanbanView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnTableView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnViewController.h"
#include "Support/DataKitStrings.h"
#include "UI/AlertSheet.h"
#include "UI/NotRezisableSplitViewController.h"
#include "UI/UnidirectionalScrollView.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int columnWidth = 300;

} // namespace

KanbanViewController::KanbanViewController(QWidget *parent)
    : QWidget(parent)
    , m_view(new KanbanView(this))
    , m_splitViewController(new NotRezisableSplitViewController)
    , m_autoscroller(new KanbanAutoscroller(this, this))
{
    setObjectName(QStringLiteral("KanbanViewController"));
    //% "Board"
    setAccessibleName(DataKitStrings::localized(QT_TRID_NOOP("KanbanViewController_accessibleName"), "Board"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_splitViewController->setObjectName(QStringLiteral("KanbanViewController.splitViewController"));
    m_splitViewController->setOrientation(Qt::Horizontal);
    m_splitViewController->setChildrenCollapsible(true);
    m_view->setDocumentView(m_splitViewController);
    connect(m_view, &KanbanView::resized, this, &KanbanViewController::boardDidResize);
    windowResize();
}

KanbanViewController::~KanbanViewController()
{
    // The autoscroller works on this object as its target, so it stops while the scroll methods
    // can still be called.
    m_autoscroller->stopAutoscroll();
}

QWidget *KanbanViewController::column(int index) const
{
    // Null for an index out of range and for a slot whose widget has been deleted elsewhere.
    return index >= 0 && index < m_items.size() ? m_items.at(index).viewController.data() : nullptr;
}

void KanbanViewController::addColumn(QObject *columnViewController)
{
    // An object that is no widget gets no slot, so columnCount() does not grow for it.
    auto *widget = qobject_cast<QWidget *>(columnViewController);
    if (!widget)
        return;
    widget->setFixedWidth(columnWidth);
    m_splitViewController->addWidget(widget);
    // The splitter may not squeeze a column to nothing itself; only setColumn() collapses one, so
    // that the slot's flag stays true to the screen.
    m_splitViewController->setCollapsible(m_splitViewController->indexOf(widget), false);
    // A screen reader reads the columns in the order of the splitter's children: each new
    // one goes after those before it, as on screen.
    widget->raise();
    widget->show();
    m_items.append(Item { widget, false, nullptr });
    windowResize();
}

void KanbanViewController::removeAllColumns()
{
    for (const Item &item : std::as_const(m_items)) {
        if (item.animation)
            item.animation->stop();
        delete item.viewController.data();
    }
    m_items.clear();
    windowResize();
}

bool KanbanViewController::isColumnCollapsed(int index) const
{
    return index >= 0 && index < m_items.size() && m_items.at(index).isCollapsed;
}

void KanbanViewController::setColumn(int index, bool collapsed)
{
    if (index < 0 || index >= m_items.size())
        return;
    Item &item = m_items[index];
    QWidget *widget = item.viewController;
    // With nothing to animate, only the flag and the row's width are brought up to date.
    if (!widget || item.isCollapsed == collapsed) {
        item.isCollapsed = collapsed;
        windowResize();
        return;
    }
    item.isCollapsed = collapsed;
    // An animation stopped midway does not emit finished(), so its end handler cannot show or hide
    // the column against the new state.
    if (item.animation)
        item.animation->stop();
    // The full width is set again here because an animation stopped just above may have left the
    // column anywhere between 0 and 300.
    if (!isVisible()) {
        // Nothing to watch: the board is built before it is shown.
        widget->setFixedWidth(columnWidth);
        widget->setVisible(!collapsed);
        windowResize();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(collapseMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // A collapse starts from the width of the moment: an expansion interrupted at 120 shrinks from
    // 120 to 0. An expansion starts from 0.
    animation->setStartValue(collapsed ? widget->width() : 0);
    animation->setEndValue(collapsed ? 0 : columnWidth);
    if (!collapsed) {
        // The width drops to 0 before the column is shown, or it would flash up at its old width.
        widget->setFixedWidth(0);
        widget->show();
    }
    const QPointer<QWidget> target(widget);
    connect(animation, &QVariantAnimation::valueChanged, widget, [this, target](const QVariant &value) {
        if (!target)
            return;
        // The width must change before windowResize(), which reads it back from the widget while
        // the animation runs.
        target->setFixedWidth(value.toInt());
        windowResize();
    });
    connect(animation, &QVariantAnimation::finished, widget, [this, target, collapsed] {
        if (!target)
            return;
        // After a collapse too the width returns to 300; the column is hidden in the same step,
        // and the row counts it as 0 by its flag.
        target->setFixedWidth(columnWidth);
        target->setVisible(!collapsed);
        windowResize();
    });
    // Stored before the start, so that windowResize() finds the running animation from its first
    // step on.
    item.animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    windowResize();
}

void KanbanViewController::scrollColumnToVisible(int index)
{
    QWidget *widget = column(index);
    if (!widget || widget->isHidden())
        return;
    const int left = widget->x();
    const int right = left + widget->width();
    const int width = int(visibleWidth());
    int offset = int(scrollOffset());
    // The left edge is checked last and so wins when the column is wider than the board. A column
    // from 600 to 900 moves a 500 wide board from offset 0 to 400; a 200 wide one first gets 700,
    // then 600.
    if (right > offset + width)
        offset = right - width;
    if (left < offset)
        offset = left;
    setScrollOffset(offset);
}

int KanbanViewController::selectedColumn() const
{
    for (int i = 0; i < m_items.size(); ++i) {
        const auto *column = qobject_cast<const KanbanColumnViewController *>(m_items.at(i).viewController.data());
        const QItemSelectionModel *selection = column ? column->rootView()->tableView()->selectionModel() : nullptr;
        if (selection && selection->hasSelection())
            return i;
    }
    return -1;
}

void KanbanViewController::boardDidResize(int oldWidth)
{
    windowResize();
    const int index = selectedColumn();
    QWidget *widget = column(index);
    // Only a board that became narrower can push the column out of view. The first resize has no
    // valid old width and is skipped.
    if (!widget || widget->isHidden() || oldWidth <= 0 || m_view->width() >= oldWidth)
        return;
    const int offset = int(scrollOffset());
    // A column partly in view counts as well. With offset 0 and a board going from 900 to 700, the
    // column at 600 was in view, and the board scrolls to 200.
    const bool wasInView = widget->x() < offset + oldWidth && widget->x() + widget->width() > offset;
    if (wasInView)
        scrollColumnToVisible(index);
}

int KanbanViewController::neededWidth() const
{
    // Counts the settled state, without dividers and without regard to running animations, unlike
    // windowResize().
    int expanded = 0;
    for (const Item &item : std::as_const(m_items)) {
        if (!item.isCollapsed)
            ++expanded;
    }
    return expanded * columnWidth;
}

void KanbanViewController::windowResize()
{
    int width = 0;
    int shown = 0;
    for (const Item &item : std::as_const(m_items)) {
        const bool animating = item.animation && item.animation->state() == QAbstractAnimation::Running;
        const int itemWidth = animating && item.viewController ? item.viewController->width()
                                                               : (item.isCollapsed ? 0 : columnWidth);
        // A moving column counts as shown even at width 0, because its divider is there too. One
        // full column, one at 150 and one collapsed make 450 plus one divider.
        if (itemWidth > 0 || animating) {
            width += itemWidth;
            ++shown;
        }
    }
    // There is one divider fewer than columns shown; the lower bound keeps an empty board from a
    // negative width.
    m_view->updateDocumentWidth(width + std::max(0, shown - 1) * m_splitViewController->handleWidth());
}

void KanbanViewController::autoscroll(const QPoint &draggingLocation)
{
    // The location comes in the window's coordinates and is needed in the board's.
    const QPoint inView = m_view->mapFrom(window(), draggingLocation);
    m_autoscroller->autoscroll(inView.x());
}

void KanbanViewController::stopAutoscroll()
{
    m_autoscroller->stopAutoscroll();
}

void KanbanViewController::handle(const ZuvoDataKitError &error)
{
    AlertSheet::showError(this, error);
}

qreal KanbanViewController::visibleWidth() const
{
    return m_view->width();
}

qreal KanbanViewController::scrollOffset() const
{
    return m_view->scrollView()->horizontalScrollBar()->value();
}

qreal KanbanViewController::maximumScrollOffset() const
{
    return m_view->scrollView()->horizontalScrollBar()->maximum();
}

void KanbanViewController::setScrollOffset(qreal offset)
{
    // The scroll bar clamps the value to its range, so callers may pass an offset beyond either
    // end.
    m_view->scrollView()->horizontalScrollBar()->setValue(qRound(offset));
}
