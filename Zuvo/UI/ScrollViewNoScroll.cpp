/*
 * Leaves wheel events unaccepted, so Qt offers them to the parent widget.
 */
#include "UI/ScrollViewNoScroll.h"

#include <QWheelEvent>

void ScrollViewNoScroll::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
