/*
 * Converts colour tags to and from raw values and looks up their colours by position in one table.
 * The table must therefore keep the order of the enum.
 */
#include "Model/ColorTag.h"

#include <array>

namespace {
constexpr std::array<const char *, 7> kHexTexts = {"#FF3A30", "#FF9500", "#F1BA00", "#34c759",
                                                   "#29B0F8", "#CE7AE2", "#939396"};
}

namespace ColorTags {

std::optional<ColorTag> fromRawValue(qint32 rawValue)
{
    if (rawValue < 0 || rawValue >= qint32(kHexTexts.size()))
        return std::nullopt;
    return static_cast<ColorTag>(rawValue);
}

QString hexText(ColorTag tag)
{
    return QString::fromLatin1(kHexTexts[size_t(rawValue(tag))]);
}

HexColor color(ColorTag tag)
{
    // The seven texts are valid colours.
    return HexColor::fromHexString(hexText(tag), 1.0).value_or(HexColor{});
}

ColorTag next(ColorTag tag)
{
    // The remainder closes the circle: grey is 6, and (6 + 1) % 7 gives 0, which is red.
    return static_cast<ColorTag>((rawValue(tag) + 1) % qint32(kHexTexts.size()));
}

} // namespace ColorTags
