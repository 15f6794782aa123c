#pragma once

#include <QColor>
#include <QPalette>

// How a quick filter button draws its title and its image in each of its states, in the
// light and the dark appearance: an off button that is not pressed shows only a dimmed
// title and image, which come up to full strength under the pointer; an on or pressed
// button sits on a filled bezel.
class QuickFilterButtonCell
{
public:
    enum class State { off, on, mixed };

    explicit QuickFilterButtonCell(bool isDarkMode) : isDarkMode(isDarkMode) { }

    bool isMouseOver = false;
    bool isDarkMode;
    State state = State::off;
    bool isHighlighted = false;
    bool isEnabled = true;

    // The system's label colour, from the palette the button paints with.
    QColor labelColor = QPalette().color(QPalette::WindowText);

    QColor titleColor() const;
    QColor imageColor() const;
    // Whether the bezel is drawn: only while on or pressed.
    bool drawsBezel() const { return state == State::on || isHighlighted; }
    QColor bezelColor() const;
};
