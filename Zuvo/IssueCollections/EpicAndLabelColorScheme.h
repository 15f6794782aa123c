#pragma once

#include "IssueCollections/EpicAndLabelColor.h"
#include "IssueCollections/EpicAndLabelStyle.h"

#include <QtGlobal>

#include <optional>

// The colours of a chip on a card, for its normal look and for the look it takes on a
// selected card. A colour that is none leaves that part unpainted.
class EpicAndLabelColorScheme
{
public:
    std::optional<EpicAndLabelColor> textColor = EpicAndLabelColor::textPrimary();
    std::optional<EpicAndLabelColor> backgroundColor = EpicAndLabelColor::clear();
    std::optional<EpicAndLabelColor> borderColor = EpicAndLabelColor::textPrimary();
    std::optional<EpicAndLabelColor> selectedTextColor = EpicAndLabelColor::white();
    std::optional<EpicAndLabelColor> selectedBackgroundColor = EpicAndLabelColor::clear();
    std::optional<EpicAndLabelColor> selectedBorderColor = EpicAndLabelColor::white();
    qreal cornerRadius = 3;

    // An outlined pill in the text colour that turns white on a selected card: the
    // scheme of label chips and of a chip not configured yet.
    static EpicAndLabelColorScheme labelScheme();

    // The text, background and border colours of a style.
    const std::optional<EpicAndLabelColor> &text(EpicAndLabelStyle style) const;
    const std::optional<EpicAndLabelColor> &background(EpicAndLabelStyle style) const;
    const std::optional<EpicAndLabelColor> &border(EpicAndLabelStyle style) const;

    bool operator==(const EpicAndLabelColorScheme &) const = default;
};
