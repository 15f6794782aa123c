/*
 * Sets up a splitter with thin dividers of its own handle class and merges divider moves and
 * changes of its own size into one signal.
 */
#include "UI/SplitViewController.h"

#include "UI/SplitViewSeparator.h"

using namespace Qt::StringLiterals;

SplitViewController::SplitViewController(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
{
    setObjectName(u"SplitViewController"_s);
    setHandleWidth(1);
    connect(this, &QSplitter::splitterMoved, this, &SplitViewController::splitViewDidResize);
}

QSplitterHandle *SplitViewController::createHandle()
{
    // The last argument, false, leaves the divider draggable.
    return new SplitViewSeparator(orientation(), this, false);
}

void SplitViewController::resizeEvent(QResizeEvent *event)
{
    // The base class lays out the panes first, so listeners read the new sizes.
    QSplitter::resizeEvent(event);
    emit splitViewDidResize();
}
