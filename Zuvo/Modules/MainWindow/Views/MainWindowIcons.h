#pragma once

#include <QIcon>
#include <QPalette>
#include <QString>

// The images of the main window's toolbar, drawn in the palette's text colour; a toggle's
// "on" image is drawn in the accent blue.
namespace MainWindowIcons {

// One of "sidebar-icon", "favourite-off", "refresh-icon", "create-icon", "sort-icon",
// "bell-icon", "issue-detail-icon"; the toggles carry their "-blue" (or "favourite-on")
// image for the on state.
QIcon icon(const QString &name, const QPalette &palette);

} // namespace MainWindowIcons
