#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>

// The small images of the issue detail, drawn in the palette's colours: "add-icon",
// "arrowdown-icon", "pull-requests-icon", "eye-icon-off", "eye-icon-on", "flag-icon-off",
// "flag-icon-on", "link-icon", "globe-icon", "new-window-icon", "image-icon", "video-icon",
// "file-icon", "unassigned-icon". An unknown name gives an empty icon.
namespace IssueDetailIcons {

QIcon icon(const QString &name, const QPalette &palette);
// The icon at a size, for image views.
QPixmap pixmap(const QString &name, const QPalette &palette, const QSize &size);

} // namespace IssueDetailIcons
