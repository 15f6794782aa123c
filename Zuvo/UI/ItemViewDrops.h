#pragma once

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>

class QAbstractScrollArea;
class QRect;
class QWidget;
class QMimeData;
class QObject;
class QPoint;

// What the item views that take drops of issues (an outline of issues, a board's column)
// do alike with a drag over them.
namespace ItemViewDrops {

// Within `margin` of the top or the bottom the view scrolls by itself, `step` a move.
void autoscroll(QAbstractScrollArea *view, const QPoint &viewportPosition, int margin, int step);
// Every move is taken for its point only, so that the next one is asked again; a place that
// takes no drop answers with no action (a drag whose moves were refused would not report
// its later moves).
void takeMove(QDragMoveEvent *event, bool valid);
// The drag's picture: the frame of the viewport as it is painted, at `opacity`, on white
// where `onWhite`, held where the pointer holds it; none when nothing of it can be grabbed.
void setDragPicture(QDrag *drag, QWidget *viewport, const QRect &frame, qreal opacity, bool onWhite);
// A drop the view's owner took is a move; the view the drag came from removes nothing, the
// owner moves the issues.
void takeDrop(QDropEvent *event, bool taken);

// An item view (`Base`) that follows every drag over it and hands its moves and its drop
// to dragMoveTo and dropAt; a drag that leaves takes the drop indicator with it.
template<class Base>
class DropView : public Base
{
public:
    using Base::Base;

    // What a drag of the selected rows carries; none: no drag starts.
    virtual QMimeData *dragData() = 0;
    // The drag of `data` from `source` over a point of the viewport: whether a drop there
    // would be taken, with the drop indicator where it would land.
    virtual bool dragMoveTo(const QMimeData *data, const QObject *source, const QPoint &viewportPosition) = 0;
    // The drop at a point of the viewport: whether the view's owner took it.
    virtual bool dropAt(const QMimeData *data, const QObject *source, const QPoint &viewportPosition) = 0;

protected:
    virtual void clearDropIndicator() = 0;

    // A drag of dragData(), its picture still to set; none without data.
    QDrag *makeDrag()
    {
        QMimeData *data = dragData();
        if (!data)
            return nullptr;
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        return drag;
    }

    void dragEnterEvent(QDragEnterEvent *event) override
    {
        event->accept();
        dragMoveEvent(event);
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        takeMove(event, dragMoveTo(event->mimeData(), event->source(), event->position().toPoint()));
    }
    void dragLeaveEvent(QDragLeaveEvent *event) override
    {
        clearDropIndicator();
        event->accept();
    }
    void dropEvent(QDropEvent *event) override
    {
        takeDrop(event, dropAt(event->mimeData(), event->source(), event->position().toPoint()));
    }
};

} // namespace ItemViewDrops
