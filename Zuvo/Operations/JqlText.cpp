#include "Operations/JqlText.h"

#include "Conversion/Query.h"

#include <QCalendar>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <cmath>

namespace {
const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}
} // namespace

QString JqlText::quoted(const QString &value)
{
    // One quoting function for every value that goes into JQL.
    return Query::jqlQuoted(value);
}

bool JqlText::isIssueKey(const QString &text)
{
    static const QRegularExpression key(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*-[0-9]+$"));
    return key.match(text).hasMatch();
}

bool JqlText::isValidFilterId(const QString &filterId)
{
    if (filterId.isEmpty() || filterId.size() > 18)
        return false;
    for (const QChar c : filterId) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString JqlText::idList(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    return QStringLiteral("id IN (") + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

std::optional<QString> JqlText::sinceDate(double secondsSinceReferenceDate)
{
    const QDateTime instant = fromReferenceSeconds(secondsSinceReferenceDate);
    if (!instant.isValid())
        return std::nullopt;
    const QDateTime local = instant.toLocalTime();
    const QCalendar gregorian(QCalendar::System::Gregorian);
    const int year = local.date().year(gregorian);
    if (!local.isValid() || year < 1 || year > 9999)
        return std::nullopt;
    // The C locale writes ASCII digits; the calendar is named so that a user's own
    // calendar never changes the year or month that the server reads.
    return QLocale::c().toString(local, QStringLiteral("yyyy-MM-dd HH:mm"), gregorian);
}

double JqlText::referenceSeconds(const QDateTime &dateTime)
{
    return double(referenceDate().msecsTo(dateTime)) / 1000.0;
}

QDateTime JqlText::fromReferenceSeconds(double seconds)
{
    // About 300,000 years either way: far inside what a millisecond count and a date hold.
    constexpr double limit = 1e13;
    if (!std::isfinite(seconds) || std::abs(seconds) > limit)
        return {};
    // Down to the millisecond, never up (a cast would round an instant before the
    // reference date up to it): a since-date later than the true one misses changes.
    return referenceDate().addMSecs(qint64(std::floor(seconds * 1000.0)));
}

QString JqlText::fromStoredQuery(const QString &storedQuery)
{
    return Query(storedQuery).jqlString();
}
