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

} // namespace JiraTimeParser
