/*
 * Turns mouse events of the stacked views into a reordering drag. An event filter on the views and
 * their children notes the press, and once the mouse has moved far enough beginDrag covers the
 * stack and lays pictures of the views over it. Each further move goes to dragTo, which shifts the
 * dragged picture and, when its place changes, reorders the real views under the cover and slides
 * the other pictures after them. The release ends in endDrag, which takes the pictures away and
 * reports.
 */
#include "UI/DraggingStackView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

DraggingStackView::DraggingStackView(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    setObjectName(u"DraggingStackView"_s);
    m_layout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
}

QList<QWidget *> DraggingStackView::views() const
{
    QList<QWidget *> result;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *view = m_layout->itemAt(i)->widget())
            result.append(view);
    }
    return result;
}

// The filter goes on the children the view has now; a child created later is not watched, and a
// press that it accepts starts no drag.
void DraggingStackView::addView(QWidget *view)
{
    m_layout->addWidget(view);
    watch(view);
}

void DraggingStackView::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    const auto children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

// Taking a widget out of the layout neither deletes it nor changes its parent, so the views and
// their event filters outlast the swap.
void DraggingStackView::replaceViews(DraggingStackView *stack, const QList<QWidget *> &views)
{
    const QList<QWidget *> current = stack->views();
    for (QWidget *view : current)
        stack->m_layout->removeWidget(view);
    for (QWidget *view : views)
        stack->m_layout->addWidget(view);
}

// Gives current indexes in their new order: middles 62, 61, 102 give 1, 0, 2. With 61, 61, 102 the
// stable sort keeps 0, 1, 2, so a view must pass its neighbour's middle, not just reach it.
QList<int> DraggingStackView::proposedOrder(const QList<qreal> &middles)
{
    QList<int> order(middles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&middles](int a, int b) { return middles.at(a) < middles.at(b); });
    return order;
}

qreal DraggingStackView::along(const QPointF &point) const
{
    return m_orientation == Qt::Horizontal ? point.x() : point.y();
}

// Climbs from the widget that got the event to the stacked view that contains it; null when there
// is none.
QWidget *DraggingStackView::viewOf(QObject *object) const
{
    const QList<QWidget *> all = views();
    for (auto *widget = qobject_cast<QWidget *>(object); widget; widget = widget->parentWidget()) {
        if (all.contains(widget))
            return widget;
        if (widget == this)
            break;
    }
    return nullptr;
}

bool DraggingStackView::eventFilter(QObject *watched, QEvent *event)
{
    if (!isDraggingEnabled)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The watched widget may be any descendant, so positions are brought into the stack's own
    // coordinates, where they can be compared.
    const QPoint position = mapFromGlobal(mouse->globalPosition().toPoint());
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            // The press still goes on to the view, so a button in the stack works as usual when no
            // drag follows.
            m_dragged = viewOf(watched);
            m_dragging = false;
            m_pressPoint = position;
        }
        break;
    case QEvent::MouseMove:
        if (!m_dragged || !(mouse->buttons() & Qt::LeftButton))
            break;
        if (!m_dragging && (position - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
            beginDrag();
        // Moves of a running drag are kept from the views.
        if (m_dragging) {
            dragTo(position);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && m_dragging) {
            // The view hears the release, but a press dragged away is no click.
            if (auto *button = qobject_cast<QAbstractButton *>(m_dragged.data()))
                button->setDown(false);
            endDrag();
        }
        m_dragged = nullptr;
        m_dragging = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DraggingStackView::mousePressEvent(QMouseEvent *event)
{
    // A press between the views starts nothing, and goes no further either.
    if (isDraggingEnabled)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void DraggingStackView::mouseMoveEvent(QMouseEvent *event)
{
    if (isDraggingEnabled)
        event->accept();
    else
        QWidget::mouseMoveEvent(event);
}

void DraggingStackView::mouseReleaseEvent(QMouseEvent *event)
{
    if (isDraggingEnabled)
        event->accept();
    else
        QWidget::mouseReleaseEvent(event);
}

// The real views stay in the layout beneath the cover, so their geometry keeps telling where each
// one belongs.
void DraggingStackView::beginDrag()
{
    m_dragging = true;
    m_cover = new QWidget(this);
    m_cover->setObjectName(u"DraggingStackView.cover"_s);
    m_cover->setAutoFillBackground(true);
    m_cover->setGeometry(rect());
    m_cover->show();
    m_cover->raise();
    const QList<QWidget *> all = views();
    for (QWidget *view : all) {
        auto *snapshot = new QLabel(this);
        snapshot->setObjectName(u"DraggingStackView.snapshot"_s);
        snapshot->setPixmap(view->grab());
        snapshot->setGeometry(view->geometry());
        snapshot->show();
        snapshot->raise();
        m_snapshots.insert(view, snapshot);
    }
    m_snapshots.value(m_dragged)->raise();
    // Picture positions count from this corner and from the press point, so reordering during the
    // drag does not make the dragged picture jump.
    m_draggedOrigin = m_dragged->geometry().topLeft();
}

void DraggingStackView::dragTo(const QPoint &position)
{
    QLabel *dragged = m_snapshots.value(m_dragged);
    const QPoint delta = position - m_pressPoint;
    const QPoint offset = m_orientation == Qt::Horizontal ? QPoint(delta.x(), 0) : QPoint(0, delta.y());
    dragged->move(m_draggedOrigin + offset);

    const QList<QWidget *> current = views();
    QList<qreal> middles;
    // The dragged view counts where its picture is, the others where the layout has them, not
    // where their pictures are still sliding. With three views 40 wide and spacing 1 the middles
    // are 20, 61 and 102; dragging the first by 42 makes them 62, 61, 102, and it moves to second
    // place.
    for (QWidget *view : current)
        middles.append(along(QRectF(view == m_dragged ? dragged->geometry() : view->geometry()).center()));
    QList<QWidget *> proposed;
    const QList<int> order = proposedOrder(middles);
    for (int index : order)
        proposed.append(current.at(index));
    if (proposed.indexOf(m_dragged) == current.indexOf(m_dragged))
        return;

    updateViews(this, proposed);
    // Lays out at once, since the slides below read the new geometry of the views.
    m_layout->activate();
    auto *slide = new QParallelAnimationGroup(this);
    for (auto it = m_snapshots.cbegin(); it != m_snapshots.cend(); ++it) {
        if (it.key() == m_dragged)
            continue;
        auto *move = new QPropertyAnimation(it.value(), "pos", slide);
        move->setDuration(150);
        move->setEasingCurve(QEasingCurve::InOutQuad);
        // No start value is set, so a picture slides from wherever it is now, even in the middle
        // of an earlier slide.
        move->setEndValue(it.key()->geometry().topLeft());
        slide->addAnimation(move);
    }
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// The pictures and the cover are gone and m_dragging is false before the signal goes out. It is
// sent after a drag that changed nothing, too.
void DraggingStackView::endDrag()
{
    qDeleteAll(m_snapshots);
    m_snapshots.clear();
    delete m_cover;
    m_cover = nullptr;
    m_dragging = false;
    emit draggingStackViewDidReorder();
}
