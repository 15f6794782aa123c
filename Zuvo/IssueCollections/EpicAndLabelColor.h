#pragma once

#include "Support/HexColor.h"

#include <QString>

// A colour of a chip as its view model names it: a fixed colour, or the appearance's
// primary text colour, which the view resolves for its light or dark palette.
class EpicAndLabelColor
{
public:
    enum class Kind { fixed, textPrimary };

    static EpicAndLabelColor fixed(double red, double green, double blue, double alpha = 1);
    static EpicAndLabelColor fixed(const HexColor &color);
    static EpicAndLabelColor textPrimary();
    static EpicAndLabelColor clear() { return fixed(0, 0, 0, 0); }
    static EpicAndLabelColor white() { return fixed(1, 1, 1); }
    static EpicAndLabelColor black() { return fixed(0, 0, 0); }

    // The two colours of an epic's colour key: "ghx-label-1" to "ghx-label-14", with
    // "color_1" to "color_14" as synonyms, matched exactly. Any other key gives white text
    // on black.
    static EpicAndLabelColor epicTextColor(const QString &key);
    static EpicAndLabelColor epicBackgroundColor(const QString &key);

    Kind kind() const { return m_kind; }
    // The components of a fixed colour.
    const HexColor &rgba() const { return m_rgba; }

    bool operator==(const EpicAndLabelColor &) const = default;

private:
    EpicAndLabelColor(Kind kind, HexColor rgba)
        : m_kind(kind)
        , m_rgba(rgba)
    { }

    Kind m_kind;
    HexColor m_rgba;
};
