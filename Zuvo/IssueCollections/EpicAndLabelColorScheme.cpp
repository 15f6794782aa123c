/*
 * Picks a chip's text, background or border colour for a style and builds the scheme of label
 * chips. The getters return references into the scheme, so the scheme must outlive their use.
 */
#include "IssueCollections/EpicAndLabelColorScheme.h"

EpicAndLabelColorScheme EpicAndLabelColorScheme::labelScheme()
{
    EpicAndLabelColorScheme scheme;
    // The default member colours already make the outlined look; the radius alone sets this scheme
    // apart from a default one.
    scheme.cornerRadius = 9.5;
    return scheme;
}

const std::optional<EpicAndLabelColor> &EpicAndLabelColorScheme::text(EpicAndLabelStyle style) const
{
    return style == EpicAndLabelStyle::selected ? selectedTextColor : textColor;
}

const std::optional<EpicAndLabelColor> &EpicAndLabelColorScheme::background(EpicAndLabelStyle style) const
{
    return style == EpicAndLabelStyle::selected ? selectedBackgroundColor : backgroundColor;
}

const std::optional<EpicAndLabelColor> &EpicAndLabelColorScheme::border(EpicAndLabelStyle style) const
{
    return style == EpicAndLabelStyle::selected ? selectedBorderColor : borderColor;
}
