#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;

// A row (or column) of views the user reorders by dragging one of them along the stack's
// axis. While the button is held, pictures of the views stand in for them: the dragged one
// follows the mouse, and the others slide to their new places whenever it passes a
// neighbour's middle. When the button goes up the views show again in their new order and
// draggingStackViewDidReorder is sent; the receiver reads the order from views().
class DraggingStackView : public QWidget
{
    Q_OBJECT

public:
    using Update = std::function<void(DraggingStackView *stack, const QList<QWidget *> &views)>;

    explicit DraggingStackView(Qt::Orientation orientation, QWidget *parent = nullptr);

    bool isDraggingEnabled = true;
    // Puts the views in a new order; replaceViews unless its user gives another.
    Update updateViews = &DraggingStackView::replaceViews;

    Qt::Orientation orientation() const { return m_orientation; }
    QBoxLayout *stackLayout() const { return m_layout; }
    QList<QWidget *> views() const;
    void addView(QWidget *view);

    // Takes every view out of the stack and puts the given ones back, in order.
    static void replaceViews(DraggingStackView *stack, const QList<QWidget *> &views);
    // The order of items by their middles along the axis, ties in their current order.
    static QList<int> proposedOrder(const QList<qreal> &middles);

    bool isDragging() const { return m_dragged != nullptr && m_dragging; }

signals:
    void draggingStackViewDidReorder();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *viewOf(QObject *object) const;
    void watch(QWidget *widget);
    void beginDrag();
    void dragTo(const QPoint &position);
    void endDrag();
    qreal along(const QPointF &point) const;

    Qt::Orientation m_orientation;
    QBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_dragged;
    bool m_dragging = false;
    QPoint m_pressPoint;
    QPoint m_draggedOrigin;
    QWidget *m_cover = nullptr;
    QHash<QWidget *, QLabel *> m_snapshots;
};
