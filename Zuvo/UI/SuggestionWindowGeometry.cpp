/*
 * Works out height and frame of the suggestion window in two steps: a list height from the row
 * metrics first, then a rectangle from that height and the field.
 */
#include "UI/SuggestionWindowGeometry.h"

#include <algorithm>

namespace {

int rowsHeight(const SuggestionWindowGeometry::ListMetrics &list)
{
    using namespace SuggestionWindowGeometry;
    // Three rows without a height of their own give 54 * 3 + 2 * 8 = 178.
    return list.rowHeight.value_or(defaultRowHeight) * list.rowCount + 2 * suggestionListPadding;
}

int capped(int height)
{
    using namespace SuggestionWindowGeometry;
    // 300 stays 300, while 301 already jumps to 315.
    return height > maximumListHeight ? cappedHeight : height;
}

} // namespace

namespace SuggestionWindowGeometry {

int tokenFieldListHeight(const std::optional<ListMetrics> &list, int minimumHeight)
{
    if (!list)
        return defaultWindowHeight;
    return capped(std::max(rowsHeight(*list), minimumHeight));
}

int textFieldListHeight(const std::optional<ListMetrics> &list)
{
    if (!list)
        return defaultWindowHeight;
    return capped(rowsHeight(*list));
}

QRect tokenFieldWindowFrame(const QRect &field, int listHeight, const QRect &screen, int offset, int minimumHeight)
{
    const int fieldBottom = field.y() + field.height();
    int top = fieldBottom + offset;
    int height = listHeight;
    const int screenBottom = screen.y() + screen.height();
    if (!screen.isEmpty() && top + height > screenBottom) {
        // With the screen ending at 1000, top 985 and a minimum of 54, only 15 remain, so the
        // height is 54 and top moves up to 946.
        height = std::max(minimumHeight, screenBottom - top);
        top = screenBottom - height;
    }
    return QRect(field.x(), top, field.width() + windowWidthExtra, height);
}

QRect textFieldWindowFrame(const QRect &field, int listHeight)
{
    return QRect(field.x(), field.y() + field.height(), field.width(), listHeight);
}

} // namespace SuggestionWindowGeometry
