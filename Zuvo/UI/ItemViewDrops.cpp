#include "UI/ItemViewDrops.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QScrollBar>

namespace ItemViewDrops {

void autoscroll(QAbstractScrollArea *view, const QPoint &viewportPosition, int margin, int step)
{
    QScrollBar *bar = view->verticalScrollBar();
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
