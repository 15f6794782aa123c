#pragma once

#include <QtGlobal>

// How a field editor shows its title: above the value, left of it, or as the value's
// placeholder; in every case the line under the value may be hidden. The label's colour
// is one of the appearance's text colours.
struct CustomFieldInputStyle
{
    enum class Kind { topLabel, leftLabel, placeholder };
    enum class LabelColor { textPrimary, textSecondary, textTertiary, placeholderGray };

    static CustomFieldInputStyle topLabel(LabelColor labelColor, qreal fontSize, bool isUnderlineHidden)
    {
        return { Kind::topLabel, labelColor, fontSize, isUnderlineHidden };
    }
    static CustomFieldInputStyle leftLabel(LabelColor labelColor, qreal fontSize, bool isUnderlineHidden)
    {
        return { Kind::leftLabel, labelColor, fontSize, isUnderlineHidden };
    }
    static CustomFieldInputStyle placeholder(bool isUnderlineHidden)
    {
        return { Kind::placeholder, LabelColor::textSecondary, 14, isUnderlineHidden };
    }

    Kind kind = Kind::topLabel;
    LabelColor labelColor = LabelColor::textSecondary;
    qreal fontSize = 13;
    bool isUnderlineHidden = false;

    bool operator==(const CustomFieldInputStyle &) const = default;
};
