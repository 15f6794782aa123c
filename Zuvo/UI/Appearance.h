#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

#include <optional>

// The application's palette, fonts and fixed frames. Every colour has a light and a dark
// value; which one applies is read from the palette a widget paints with (dark when its
// window colour is dark), so a widget asks with its own palette().
namespace Appearance {

enum class Color {
    jiraBlue,
    issueBackground,
    eventBackground,
    appWhite,
    offWhite,
    border,
    lightBorder,
    darkBorder,
    selection,
    kanbanColumnBackground,
    cellHover,
    popoverBackground,
    textfieldBackgroundInPopover,
    sidebarTintIcon,
    textPrimary,
    textSecondary,
    textTertiary,
    placeholderGray,
};

// True when the palette's window colour is dark.
bool isDark(const QPalette &palette);
QColor color(Color which, const QPalette &palette);
// With the application's palette.
QColor color(Color which);

// The contrast ratio of two opaque colours, as the web's accessibility guidelines define it
// (1 to 21). Text wants 4.5 on its background, an icon or other graphic 3.
qreal contrastRatio(const QColor &a, const QColor &b);
// The colour mixed towards `towards`, in steps of 5 %, as little as a contrast of at least
// `minimumContrast` on `background` allows; `towards` itself where no mix reaches it.
QColor withContrast(const QColor &color, const QColor &background, const QColor &towards, qreal minimumContrast);
// A text in a colour of its own (an accent, a link) that reads on the background: the colour,
// mixed towards the palette's text colour as far as 4.5 to 1 needs.
QColor readableText(const QColor &color, const QColor &background, const QPalette &palette);

// The placeholder colour of the palette's text fields as it is painted on their base, raised
// towards the text colour as far as 4.5 to 1 needs; the palette's own where it reads already.
QColor readablePlaceholder(const QPalette &palette, QPalette::ColorGroup group = QPalette::Active);
// Gives the palette's active and inactive groups that placeholder colour; true when it changed.
bool makePlaceholdersReadable(QPalette &palette);
// Keeps the application palette's placeholders readable, now and after every change of it
// (another theme, a dark one): a filter on the application, installed once.
void installReadablePlaceholders();

// A colour sent by the server as six hexadecimal digits: blanks around it are ignored, one
// leading "#" is dropped. Anything else (three or eight digits, a letter that is not a hex
// digit) is no colour, never black.
std::optional<QColor> colorFromHex(const QString &text);

// Sizes are in the points of the application's design, one logical pixel each.
enum class FontFace { regular, semibold, italic };
// The text font of that face and size. When the system lacks it, "Font not found" is
// printed once per face and the system font of that size stands in, in the same weight and
// slant.
QFont font(FontFace face, qreal size);
// The system font at that size.
QFont systemFont(qreal size);

// Frames of views made in code before layouts size them, and of the main window's
// toolbar items.
inline constexpr QRect initialFrame { 0, 0, 10, 10 };
inline constexpr QRect toolbarItemFrame { 0, 0, 40, 22 };
inline constexpr QRect toolbarSearchFieldFrame { 0, 0, 155, 22 };

} // namespace Appearance
