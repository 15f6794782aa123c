#include "Operations/JqlText.h"

#include "Conversion/Query.h"

#include <QCalendar>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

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

QString JqlText::sinceDate(double secondsSinceReferenceDate)
{
    const QDateTime local = fromReferenceSeconds(secondsSinceReferenceDate).toLocalTime();
    // The C locale writes ASCII digits; the calendar is named so that a user's own
    // calendar never changes the year or month that the server reads.
    return QLocale::c().toString(
        local, QStringLiteral("yyyy-MM-dd HH:mm"), QCalendar(QCalendar::System::Gregorian));
}

double JqlText::referenceSeconds(const QDateTime &dateTime)
{
    return double(referenceDate().msecsTo(dateTime)) / 1000.0;
}

QDateTime JqlText::fromReferenceSeconds(double seconds)
{
    return referenceDate().addMSecs(qint64(seconds * 1000.0));
}

QString JqlText::fromStoredQuery(const QString &storedQuery)
{
    return Query(storedQuery).jqlString();
}
