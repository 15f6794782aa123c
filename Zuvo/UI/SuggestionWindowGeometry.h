#pragma once

#include <QRect>

#include <optional>

// Sizes and places of the shared suggestion window, as pure arithmetic over what the
// fields measure. Coordinates are global, y growing downwards.
namespace SuggestionWindowGeometry {

// Vertical padding of suggestion and pick lists, added above and below their rows.
inline constexpr int suggestionListPadding = 8;
// Height of content that is not a list.
inline constexpr int defaultWindowHeight = 100;
// What the token field's window is wider than the field; also the side of its arrow button.
inline constexpr int windowWidthExtra = 15;
// Row height of a list whose rows do not say theirs.
inline constexpr int defaultRowHeight = 54;
// Lists higher than this are shown at cappedHeight.
inline constexpr int maximumListHeight = 300;
inline constexpr int cappedHeight = 315;

struct ListMetrics
{
    int rowCount = 0;
    std::optional<int> rowHeight; // none: defaultRowHeight
};

// The list's rows plus padding, at least `minimumHeight`; more than 300 becomes 315.
// Content that is no list is defaultWindowHeight high.
int tokenFieldListHeight(const std::optional<ListMetrics> &list, int minimumHeight);
// The same without a minimum.
int textFieldListHeight(const std::optional<ListMetrics> &list);

// The token field's window: `offset` below the field, `windowWidthExtra` wider. When the
// list would pass the bottom of the field's screen it ends there instead, at least
// `minimumHeight` high (covering the field if it must).
QRect tokenFieldWindowFrame(const QRect &field, int listHeight, const QRect &screen, int offset, int minimumHeight);
// The text field's window: right under the field, as wide, not held to the screen.
QRect textFieldWindowFrame(const QRect &field, int listHeight);

} // namespace SuggestionWindowGeometry
