#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The small images of the activity list, drawn in code: the event types ("events-assign",
// "events-move", "events-comment", "events-add-file", "events-edit") and the round
// placeholder of an author without avatar ("unassigned-big-icon").
namespace EventsIcons {

// The type image of that name in the colour, `side` points square; the edit image for a
// name it does not know.
QPixmap typeIcon(const QString &name, const QColor &color, int side = 15, qreal devicePixelRatio = 2);
QPixmap placeholderAvatar(const QColor &background, const QColor &figure, int side = 46, qreal devicePixelRatio = 2);

} // namespace EventsIcons
