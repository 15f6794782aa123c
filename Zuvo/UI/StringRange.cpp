/*
 * Validates a range in two steps, the bounds first and then the character boundaries at both ends,
 * so that the second step only gets positions inside the text.
 */
#include "UI/StringRange.h"

#include <QTextBoundaryFinder>

namespace {

bool isCharacterBoundary(const QString &text, qsizetype position)
{
    // Both ends of the text count as boundaries, which also covers an empty text. In an "e"
    // followed by a combining accent, position 1 is refused.
    if (position == 0 || position == text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

} // namespace

std::optional<StringRange> stringRangeFromUTF16Offsets(const QString &text, qsizetype offset, qsizetype length)
{
    // The length is compared with what is left instead of being added to the offset, so a huge
    // value cannot overflow. With size 5 and offset 3, a length of 2 passes and 3 fails.
    if (offset < 0 || length < 0 || offset > text.size() || length > text.size() - offset)
        return std::nullopt;
    const StringRange range{offset, offset + length};
    if (!isCharacterBoundary(text, range.start) || !isCharacterBoundary(text, range.end))
        return std::nullopt;
    return range;
}
