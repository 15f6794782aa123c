/*
 * A scroll bar fixed at zero size that lets mouse events through.
 */
#include "UI/InvisibleScroller.h"

InvisibleScroller::InvisibleScroller(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
}
