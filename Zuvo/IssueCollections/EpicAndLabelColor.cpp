/*
 * Turns an epic's colour key into the text and background colours of its chip. A key is first
 * parsed to a number, and that number then picks a row of a fixed table; the public functions wrap
 * the row's colour in an EpicAndLabelColor. Text and background are looked up by separate calls
 * that share the parser and the table, so both come from the same row. A key that does not parse
 * falls back to white text and a black background.
 */
#include "IssueCollections/EpicAndLabelColor.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace {

struct EpicColors
{
    std::optional<HexColor> text; // none: the system white
    HexColor background;
};

constexpr HexColor rgb(double red, double green, double blue)
{
    return HexColor { red, green, blue, 1 };
}

const std::array<EpicColors, 14> &epicColors()
{
    // The order is the mapping: key n reads entry n - 1, so a row moved or inserted recolours the
    // keys after it. "color_4" reads index 3, which has no text colour and so gives white on
    // (0.30, 0.60, 1.00).
    static const std::array<EpicColors, 14> colors { {
        { rgb(1, 1, 1), rgb(0.26, 0.32, 0.43) },
        { rgb(0.09, 0.17, 0.30), rgb(1.00, 0.77, 0.00) },
        { rgb(0.26, 0.32, 0.43), rgb(1.00, 0.89, 0.50) },
        { std::nullopt, rgb(0.30, 0.60, 1.00) },
        { rgb(0.09, 0.17, 0.30), rgb(0.00, 0.78, 0.90) },
        { rgb(0.00, 0.40, 0.27), rgb(0.47, 0.95, 0.75) },
        { rgb(0.25, 0.20, 0.58), rgb(0.75, 0.71, 0.95) },
        { rgb(0.09, 0.17, 0.30), rgb(0.60, 0.55, 0.85) },
        { rgb(0.26, 0.32, 0.43), rgb(1.00, 0.74, 0.68) },
        { rgb(0.00, 0.29, 0.69), rgb(0.70, 0.83, 1.00) },
        { rgb(0.26, 0.32, 0.43), rgb(0.47, 0.89, 0.95) },
        { rgb(0.26, 0.32, 0.43), rgb(0.92, 0.93, 0.94) },
        { rgb(0.09, 0.17, 0.25), rgb(0.34, 0.85, 0.64) },
        { rgb(0.09, 0.17, 0.30), rgb(1.00, 0.56, 0.45) },
    } };
    return colors;
}

// 1 to 14 for a known key, else none.
std::optional<int> epicColorNumber(const QString &key)
{
    // Leading zeros do not match, so "color_01" is no key, while numbers up to 99 do match and
    // need the range check below.
    static const QRegularExpression pattern(QStringLiteral("^(?:ghx-label-|color_)([1-9][0-9]?)$"));
    const QRegularExpressionMatch match = pattern.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    const int number = match.captured(1).toInt();
    // Keeps the table index within 0 to 13: "color_15" matches the pattern and is turned away
    // here.
    if (number < 1 || number > 14)
        return std::nullopt;
    return number;
}

} // namespace

EpicAndLabelColor EpicAndLabelColor::fixed(double red, double green, double blue, double alpha)
{
    return EpicAndLabelColor(Kind::fixed, HexColor { red, green, blue, alpha });
}

EpicAndLabelColor EpicAndLabelColor::fixed(const HexColor &color)
{
    return EpicAndLabelColor(Kind::fixed, color);
}

EpicAndLabelColor EpicAndLabelColor::textPrimary()
{
    // Equality compares the components as well as the kind, so every primary text colour carries
    // the same default HexColor.
    return EpicAndLabelColor(Kind::textPrimary, HexColor {});
}

EpicAndLabelColor EpicAndLabelColor::epicTextColor(const QString &key)
{
    const std::optional<int> number = epicColorNumber(key);
    if (!number)
        return white();
    const std::optional<HexColor> &text = epicColors()[*number - 1].text;
    return text ? fixed(*text) : white();
}

EpicAndLabelColor EpicAndLabelColor::epicBackgroundColor(const QString &key)
{
    const std::optional<int> number = epicColorNumber(key);
    if (!number)
        return black();
    return fixed(epicColors()[*number - 1].background);
}
