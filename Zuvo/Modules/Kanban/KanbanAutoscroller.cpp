#include "Modules/Kanban/KanbanAutoscroller.h"

#include "Modules/Kanban/KanbanAutoscrollTarget.h"

#include <algorithm>

KanbanAutoscroller::KanbanAutoscroller(KanbanAutoscrollTarget *target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{
    m_autoscrollTimer.setInterval(tickMilliseconds);
    connect(&m_autoscrollTimer, &QTimer::timeout, this, [this] {
        if (m_timerDirection == Direction::right)
            autoScrollRight();
        else if (m_timerDirection == Direction::left)
            autoScrollLeft();
    });
}

void KanbanAutoscroller::autoscroll(qreal x)
{
    const qreal width = m_target ? m_target->visibleWidth() : 0;
    // Both comparisons are strict: exactly zoneWidth from an edge is outside the zone.
    if (x > width - zoneWidth)
        startTimer(Direction::right);
    else if (x < zoneWidth)
        startTimer(Direction::left);
    else
        stopAutoscroll();
}

void KanbanAutoscroller::stopAutoscroll()
{
    m_autoscrollTimer.stop();
    m_timerDirection = Direction::none;
    m_currentAutoScrollOffset = autoScrollStep;
}

void KanbanAutoscroller::startTimer(Direction direction)
{
    // A drag update keeps a running timer of the same direction: drag moves come with
    // every mouse move, and a timer started anew on each of them would never tick while
    // the pointer moves. The offset keeps what it grew to.
    if (m_autoscrollTimer.isActive() && m_timerDirection == direction)
        return;
    m_timerDirection = direction;
    m_autoscrollTimer.start();
}

void KanbanAutoscroller::autoScrollRight()
{
    if (m_currentAutoScrollOffset < 0)
        m_currentAutoScrollOffset = autoScrollStep;
    if (!m_target) {
        m_autoscrollTimer.stop();
        return;
    }
    const qreal end = std::max<qreal>(0, m_target->maximumScrollOffset());
    const qreal x = m_target->scrollOffset();
    if (x >= end) {
        m_autoscrollTimer.stop();
        return;
    }
    // Clamped, so that a grown offset stops at the end instead of passing it.
    m_target->setScrollOffset(std::min(x + m_currentAutoScrollOffset, end));
    m_currentAutoScrollOffset += autoScrollStep;
}

void KanbanAutoscroller::autoScrollLeft()
{
    if (m_currentAutoScrollOffset > 0)
        m_currentAutoScrollOffset = -autoScrollStep;
    if (!m_target) {
        m_autoscrollTimer.stop();
        return;
    }
    const qreal x = m_target->scrollOffset();
    if (x <= 0) {
        m_autoscrollTimer.stop();
        return;
    }
    m_target->setScrollOffset(std::max<qreal>(x + m_currentAutoScrollOffset, 0));
    m_currentAutoScrollOffset -= autoScrollStep;
}

KanbanAutoscroller::Direction KanbanAutoscroller::direction() const
{
    return m_autoscrollTimer.isActive() ? m_timerDirection : Direction::none;
}
