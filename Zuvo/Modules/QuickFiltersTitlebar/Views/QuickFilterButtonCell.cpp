/*
 * Chooses colours from the cell's public fields alone, so the caller must bring those up to date
 * first. The order of the tests is the precedence: on beats pressed, and pressed beats hover.
 */
#include "Modules/QuickFiltersTitlebar/Views/QuickFilterButtonCell.h"

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

QColor QuickFilterButtonCell::titleColor() const
{
    if (state == State::on)
        return isDarkMode ? QColor(Qt::black) : QColor(Qt::white);
    if (isHighlighted)
        return Qt::white;
    if (state == State::off && isMouseOver)
        return labelColor;
    // The alpha replaces the label colour's own and is not multiplied with it.
    return withAlpha(labelColor, 0.65);
}

QColor QuickFilterButtonCell::imageColor() const
{
    static const QColor lightGray(0x9E, 0x9E, 0x9E);
    static const QColor darkGray(0x64, 0x65, 0x66);
    if (!isEnabled)
        return isDarkMode ? darkGray : lightGray;
    // On a bezel the image takes the title's colour, so both stand out alike.
    if (state == State::on || isHighlighted)
        return titleColor();
    if (state == State::off && isMouseOver)
        return isDarkMode ? QColor(Qt::white) : QColor(Qt::black);
    return isDarkMode ? lightGray : darkGray;
}

QColor QuickFilterButtonCell::bezelColor() const
{
    if (state == State::on)
        return isDarkMode ? QColor(225, 225, 228) : QColor(100, 101, 104);
    // Reached for an off button held down: a translucent bezel.
    return isDarkMode ? QColor(255, 255, 255, 90) : QColor(0, 0, 0, 110);
}
