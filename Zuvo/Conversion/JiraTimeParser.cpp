/*
 * Reads durations as seconds in two ways that share one table of units. The lenient reading
 * searches the text once per unit, ignores what it does not know and saturates; the strict one
 * walks the groups from left to right and gives up at the first thing out of place. A separate
 * pattern finds a quoted duration in a longer text.
 */
#include "Conversion/JiraTimeParser.h"

#include <algorithm>
#include <iterator>
#include <limits>

using namespace Qt::StringLiterals;

namespace JiraTimeParser {

namespace {

struct Unit
{
    const char16_t *pattern;
    QChar letter;
    qint64 seconds;
};

constexpr Unit units[] = {
    {u"\\d+?w", u'w', 604800},
    {u"\\d+?d", u'd', 86400},
    {u"\\d+?h", u'h', 3600},
    {u"\\d+?m", u'm', 60},
};

constexpr qint64 maxSeconds = std::numeric_limits<qint64>::max();

} // namespace

const std::optional<QRegularExpression> &durationRegex()
{
    static const std::optional<QRegularExpression> regex = []() -> std::optional<QRegularExpression> {
        // Each count is optional but their order is fixed, with at most one white space character
        // after each; so a bare pair of quotes matches, and "2d 1w" in quotes does not.
        QRegularExpression re(u"\"-?(\\d+?w)?\\s?(\\d+?d)?\\s?(\\d+?h)?\\s?(\\d+?m)?\\s?\""_s);
        if (!re.isValid())
            return std::nullopt;
        return re;
    }();
    return regex;
}

qint64 seconds(const QString &duration)
{
    qint64 total = 0;
    // Each unit searches the whole text, so order is free and a repeated unit counts once: "2d 1w
    // 5w" gives 604800 + 172800 = 777600.
    for (const Unit &unit : units) {
        const QRegularExpression re(QString::fromUtf16(unit.pattern));
        if (!re.isValid())
            continue;
        const QRegularExpressionMatch match = re.match(duration);
        if (!match.hasMatch())
            continue;
        QString digits = match.captured();
        digits.remove(u'w').remove(u'd').remove(u'h').remove(u'm');
        // A count that does not read as a 64-bit integer counts nothing; a product or a
        // sum beyond 64 bits stops at the largest value.
        bool ok = false;
        const qint64 count = digits.toLongLong(&ok);
        if (!ok)
            continue;
        // Dividing the limit first tests for overflow without causing it, since signed overflow is
        // undefined. The sum below is tested the same way, by subtraction.
        const qint64 contribution = count > maxSeconds / unit.seconds ? maxSeconds : count * unit.seconds;
        total = contribution > maxSeconds - total ? maxSeconds : total + contribution;
    }
    return total;
}

std::optional<qint64> readDuration(const QString &text)
{
    static const QRegularExpression group(u"(\\d+)([wdhm])"_s);
    qint64 total = 0;
    QString seen;
    qsizetype end = 0;
    QRegularExpressionMatchIterator groups = group.globalMatch(text);
    while (groups.hasNext()) {
        // As `end` starts at 0, this also checks the text before the first group: "x1h" is
        // refused.
        const QRegularExpressionMatch match = groups.next();
        // Only blanks may stand between two groups.
        if (!QStringView(text).sliced(end, match.capturedStart() - end).trimmed().isEmpty())
            return std::nullopt;
        end = match.capturedEnd();
        const QChar letter = match.captured(2).at(0);
        if (seen.contains(letter))
            return std::nullopt;
        seen.append(letter);
        bool ok = false;
        const qint64 count = match.captured(1).toLongLong(&ok);
        // The pattern admits only the four letters of the table, so the search always finds a
        // unit.
        const Unit *unit = std::find_if(std::begin(units), std::end(units), [letter](const Unit &u) { return u.letter == letter; });
        // The room left by the groups already read bounds this one, so a sum that is too large
        // gives nothing instead of saturating.
        if (!ok || count > (maxSeconds - total) / unit->seconds)
            return std::nullopt;
        total += count * unit->seconds;
    }
    // Refuses text without any group, and a tail such as the "30" of "1h 30". "1h30m" passes with
    // 3600 + 1800 = 5400.
    if (seen.isEmpty() || !QStringView(text).sliced(end).trimmed().isEmpty())
        return std::nullopt;
    return total;
}

} // namespace JiraTimeParser
