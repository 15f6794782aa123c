#pragma once

#include <QString>

#include <optional>

// A range of a text in UTF-16 units, the unit of QString and of text-edit positions.
struct StringRange
{
    qsizetype start = 0;
    qsizetype end = 0;

    qsizetype length() const { return end - start; }
    bool operator==(const StringRange &) const = default;
};

// The range `offset`, `length` of the text when it lies inside the text and both ends fall
// between whole characters (not inside a surrogate pair or a combined sequence); none
// otherwise.
std::optional<StringRange> stringRangeFromUTF16Offsets(const QString &text, qsizetype offset, qsizetype length);
