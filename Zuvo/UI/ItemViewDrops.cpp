/*
 * Common handling of a drag over an item view. DropView in the header passes the answers of
 * dragMoveTo and dropAt to takeMove and takeDrop, which turn them into replies on the Qt event; a
 * view calls autoscroll and setDragPicture itself.
 */
#include "UI/ItemViewDrops.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace ItemViewDrops {

void autoscroll(QAbstractScrollArea *view, const QPoint &viewportPosition, int margin, int step)
{
    QScrollBar *bar = view->verticalScrollBar();
    // setValue keeps to the bar's range, so at either end the call changes nothing.
    if (viewportPosition.y() < margin)
        bar->setValue(bar->value() - step);
    else if (viewportPosition.y() > view->viewport()->height() - margin)
        bar->setValue(bar->value() + step);
}

void takeMove(QDragMoveEvent *event, bool valid)
{
    event->setDropAction(valid ? Qt::MoveAction : Qt::IgnoreAction);
    event->accept(QRect(event->position().toPoint(), QSize(1, 1)));
}

void setDragPicture(QDrag *drag, QWidget *viewport, const QRect &frame, qreal opacity, bool onWhite)
{
    const QPixmap image = viewport->grab(frame);
    if (image.isNull())
        return;
    QPixmap shown(image.size());
    // Set before painting, so the painter works in the frame's logical units: at ratio 2, a 100 by
    // 40 frame is a 200 by 80 pixmap.
    shown.setDevicePixelRatio(image.devicePixelRatio());
    shown.fill(Qt::transparent);
    QPainter painter(&shown);
    if (onWhite)
        painter.fillRect(QRectF(1, 1, frame.width() - 2, frame.height() - 2), Qt::white);
    painter.setOpacity(opacity);
    painter.drawPixmap(0, 0, image);
    painter.end();
    drag->setPixmap(shown);
    // Relative to the frame: pointer (30, 50) over a frame at (10, 40) gives (20, 10).
    drag->setHotSpot(viewport->mapFromGlobal(QCursor::pos()) - frame.topLeft());
}

void takeDrop(QDropEvent *event, bool taken)
{
    if (taken) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace ItemViewDrops
