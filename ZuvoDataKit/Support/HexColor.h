#pragma once

#include <QString>

#include <optional>

// A colour read from a hexadecimal text ("#FF3A30", "F0A"). The framework links no GUI
// module, so the colour is its four components in 0...1; the application turns it into a
// QColor with QColor::fromRgbF.
struct HexColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // One leading "#" is dropped; then six hex digits (RRGGBB) or three (RGB, each digit
    // doubled). Anything else gives none.
    static std::optional<HexColor> fromHexString(const QString &text, double alpha = 1.0);
    // A 24-bit 0xRRGGBB; none when negative or above 0xFFFFFF.
    static std::optional<HexColor> fromHex(qint64 value, double alpha = 1.0);

    bool operator==(const HexColor &) const = default;
};
