#pragma once

#include <QObject>
#include <QTimer>

class KanbanAutoscrollTarget;

// Scrolls the board sideways while a card is dragged near its left or right edge: inside
// a zone of `zoneWidth` from an edge a timer ticks every 0.1 s and moves the board by 5,
// then 10, 15, ... (the offset grows by `autoScrollStep` per tick). A drag update outside
// both zones, or the end of the drag, stops it and starts the next scroll at 5 again; a
// change of direction starts over at 5 in the new direction. A tick never moves past
// either end: it stops at the edge and ends its timer there.
class KanbanAutoscroller final : public QObject
{
    Q_OBJECT

public:
    enum class Direction { none, right, left };

    static constexpr qreal zoneWidth = 40;
    static constexpr qreal autoScrollStep = 5;
    static constexpr int tickMilliseconds = 100;

    explicit KanbanAutoscroller(KanbanAutoscrollTarget *target, QObject *parent = nullptr);

    // A drag update at x, in the target's coordinates (0 at its left edge).
    void autoscroll(qreal x);
    // The drag ended: the timer stops and the offset returns to one step.
    void stopAutoscroll();

    // One tick in either direction.
    void autoScrollRight();
    void autoScrollLeft();

    // The direction the timer scrolls in; none while it is stopped.
    Direction direction() const;
    // The signed distance the next tick moves: positive to the right.
    qreal currentAutoScrollOffset() const { return m_currentAutoScrollOffset; }
    const QTimer &autoscrollTimer() const { return m_autoscrollTimer; }

private:
    void startTimer(Direction direction);

    KanbanAutoscrollTarget *m_target;
    QTimer m_autoscrollTimer;
    Direction m_timerDirection = Direction::none;
    qreal m_currentAutoScrollOffset = autoScrollStep;
};
