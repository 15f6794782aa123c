#pragma once

#include <QString>

// Texts that come from the site (names, titles, file names) are shown as they are: never
// read as markup, never taken for a keyboard shortcut.
namespace SiteText {

// A tooltip that shows the text itself: a tooltip that looks like markup would be drawn as
// rich text, "<img>" included.
QString toolTip(const QString &text);

// A button's or a menu entry's title: an "&" shows as itself instead of marking the next
// letter as the shortcut.
QString title(const QString &text);

} // namespace SiteText
