#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

// The sidebar's images by name ("board-icon", "folder-icon", "assigned-to-me-filter-icon",
// ...): black shapes on transparent ground, drawn at twice their 16-point size, which
// tinted() colours. An unknown name gives no image.
namespace SidebarIcons {

QImage image(const QString &name);
// The image in the colour (source-atop, so that its shape keeps its alpha).
QImage tinted(const QString &name, const QColor &color);
QIcon icon(const QString &name, const QColor &color);

} // namespace SidebarIcons
