#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

// Placing windows, and the small label view of popovers.
namespace WindowHelpers {

// Where a window frame goes on the screen under the mouse: at the same offset from that
// screen's corner as from the corner of the screen it is on now, or centred when it is on
// no screen. The mouse on no screen gives the centre of the first screen; no screens, (0, 0).
QPoint positionOnMouseScreen(const QPoint &mouse, const QList<QRect> &screens, const QRect &windowFrame);
// The same with the real mouse and screens, for a top-level widget.
QPoint positionOnMouseScreen(const QWidget *window);

// A widget showing only the text, 5 pixels in from each side, sized by the text.
QWidget *makeLabelViewController(const QString &text, QWidget *parent = nullptr);

} // namespace WindowHelpers
