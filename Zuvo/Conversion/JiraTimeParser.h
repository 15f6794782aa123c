#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

// Jira durations such as "-1w 2d 3h 4m": the pattern that finds one between double quotes
// in a query text, and their reading as seconds (weeks of 7 days, days of 24 hours).
namespace JiraTimeParser {

enum class TimeFrame { week, day, hour, minute };

// The quoted duration, quotes included; compiled once and shared.
const std::optional<QRegularExpression> &durationRegex();

// Seconds of the first count of each unit, summed. Never negative: the sign is the
// caller's business. A count that does not read as a 64-bit integer counts 0; products
// and sums beyond 64 bits saturate at the largest value.
qint64 seconds(const QString &duration);

// A duration typed in a form, read as the site reads it: counts of any number of digits,
// each followed by its unit w, d, h or m ("1w 2d 3h 30m", "1h30m", "45m"), blanks between
// and around them, each unit at most once. Its seconds, or nothing when the text is not
// such a duration (empty, another letter, a unit twice, a count beyond 64 bits).
std::optional<qint64> readDuration(const QString &text);

} // namespace JiraTimeParser
