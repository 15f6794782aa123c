#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Where the program's windows open: over the window they come from, clear of the windows
// already there, and with their frame (the window manager's title bar included) within the
// screen's available area, so that no title bar or close button ends up out of reach.
namespace WindowPlacement {

// The step by which a new window moves down and right off a window it would cover.
constexpr int cascadeStep = 24;

// A frame moved into the area, and made no larger than it.
QRect fittedFrame(const QRect &frame, const QRect &area);

// The frame of a new window of that frame size over its parent's frame: centred on it,
// moved on by the cascade step while its top-left corner comes within a step of another
// window's, then fitted to the area.
QRect frameOver(const QRect &parent, const QSize &size, const QList<QRect> &others, const QRect &area);

// The room the window manager's frame takes around a window's content: the window's own
// once it is shown, else that of a shown window of the program, else none.
QMargins frameMargins(const QWidget *window);

// The available area of the screen a window is on (or the primary screen's).
QRect availableArea(const QWidget *window);

// The content geometry a top-level window gets for the wanted content geometry: its frame
// moved into the available area of its screen and shrunk to it where larger.
QRect fittedGeometry(const QWidget *window, const QRect &geometry);

// Gives a top-level window that content geometry, fitted as above while it is shown; one
// not shown yet takes only the size (bounded likewise): its place is chosen as it opens.
void resizeWithin(QWidget *window, const QRect &geometry);

// Places a top-level window over its parent window (the program's active window when there
// is none, the screen's middle when there is no window either), cascaded off the shown
// windows it would cover, within the available area of the parent's screen.
void placeOver(QWidget *window, const QWidget *parent);

// Moves and shrinks a window whose frame reaches beyond its screen's available area; one
// that fits is left where it is.
void keepOnScreen(QWidget *window);

} // namespace WindowPlacement
