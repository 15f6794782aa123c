#pragma once

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// The window of a popover: its content inside a one-pixel edge in the palette's border
// colour, so that it stands out from what is behind it in the dark palette as in the light.
class PopoverWindowFrame : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Placing windows, and the small label view of popovers.
namespace WindowHelpers {

// Where a window frame goes on the screen under the mouse: at the same offset from that
// screen's corner as from the corner of the screen it is on now, or centred when it is on
// no screen. The mouse on no screen gives the centre of the first screen; no screens, (0, 0).
QPoint positionOnMouseScreen(const QPoint &mouse, const QList<QRect> &screens, const QRect &windowFrame);
// The same with the real mouse and screens, for a top-level widget.
QPoint positionOnMouseScreen(const QWidget *window);

// Where a popover of that size goes beside its anchor (global frames): below it from its left
// edge, or at its right, centred on it. A popover that would cross the edge of the bounds
// flips to the anchor's other side (right-aligned, above, at its left), and is then moved
// in. The bounds are the window within the screen's available frame along each direction
// where the popover fits there, the available frame otherwise.
QPoint popoverPosition(const QRect &anchor, const QSize &size, bool below, const QRect &window, const QRect &available);
// The same for a rectangle of an anchor widget, in its window and on its screen.
QPoint popoverPosition(const QWidget *anchor, const QRect &rect, const QSize &size, bool below);

// A widget showing only the text, 5 pixels in from each side, sized by the text.
QWidget *makeLabelViewController(const QString &text, QWidget *parent = nullptr);

} // namespace WindowHelpers
