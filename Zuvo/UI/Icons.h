#pragma once

#include <QIcon>
#include <QPalette>

// The small images of the shared controls, drawn in the palette's secondary text colour.
namespace Icons {

// The magnifier of search headers ("search-icon").
QIcon search(const QPalette &palette);
// The down arrow of suggestion fields ("suggestions-arrow-icon").
QIcon suggestionsArrow(const QPalette &palette);
// The cross in a circle that empties a date ("clear-time-icon").
QIcon clearTime(const QPalette &palette);
// The plus of add buttons.
QIcon add(const QPalette &palette);

} // namespace Icons
