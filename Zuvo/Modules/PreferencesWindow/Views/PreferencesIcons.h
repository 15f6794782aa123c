#pragma once

#include <QIcon>

// The images of the preferences tabs, drawn in the palette's text colour so that they read
// in light and dark: a gear (general), a keyboard (shortcuts), a bell (notifications) and
// sliders (advanced). The icon theme's images are used where the desktop has them.
namespace PreferencesIcons {

QIcon general();
QIcon shortcuts();
QIcon notifications();
QIcon advanced();

} // namespace PreferencesIcons
