#pragma once

#include "Support/HexColor.h"

#include <QString>

#include <optional>

// The colour tag of a sidebar project node, stored as its raw value in
// SidebarTreeNode.color.
enum class ColorTag : qint32 { red = 0, orange = 1, yellow = 2, green = 3, blue = 4, purple = 5, grey = 6 };

namespace ColorTags {

std::optional<ColorTag> fromRawValue(qint32 rawValue);
inline qint32 rawValue(ColorTag tag) { return static_cast<qint32>(tag); }
// The tag's colour as a hex text ("#FF3A30").
QString hexText(ColorTag tag);
HexColor color(ColorTag tag);
// The following tag: red, orange, yellow, green, blue, purple, grey, then red again.
ColorTag next(ColorTag tag);

} // namespace ColorTags
