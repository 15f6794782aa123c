/*
 * Formats a date as a named day or a short locale date, with the short time added when the
 * formatter shows times. stringFrom rejects invalid dates and converts to local time before
 * dayText compares calendar days.
 */
#include "Services/RelativeDateFormatter.h"

#include "Support/DataKitStrings.h"

using namespace Qt::StringLiterals;

const RelativeDateFormatter &RelativeDateFormatter::relativeDate()
{
    static const RelativeDateFormatter formatter(false, QLocale());
    return formatter;
}

const RelativeDateFormatter &RelativeDateFormatter::relativeDateTime()
{
    static const RelativeDateFormatter formatter(true, QLocale());
    return formatter;
}

RelativeDateFormatter::RelativeDateFormatter(bool showsTime, QLocale locale)
    : m_showsTime(showsTime), m_locale(std::move(locale))
{
}

QString RelativeDateFormatter::dayText(const QDate &day, const QDate &today) const
{
    // Negative for past days: with today on 10 March, 9 March gives -1 and 11 March gives 1.
    const qint64 days = today.daysTo(day);
    if (days == 0) {
        //% "Today"
        return DataKitStrings::localized(QT_TRID_NOOP("RelativeDateFormatter_today"), "Today");
    }
    if (days == -1) {
        //% "Yesterday"
        return DataKitStrings::localized(QT_TRID_NOOP("RelativeDateFormatter_yesterday"), "Yesterday");
    }
    if (days == 1) {
        //% "Tomorrow"
        return DataKitStrings::localized(QT_TRID_NOOP("RelativeDateFormatter_tomorrow"), "Tomorrow");
    }
    return m_locale.toString(day, QLocale::ShortFormat);
}

QString RelativeDateFormatter::stringFrom(const QDateTime &date, const QDate &today) const
{
    // QDate::daysTo gives 0 for an invalid date, which dayText would name as today.
    if (!date.isValid())
        return {};
    // The conversion comes before the day is taken: 23:30 UTC on 9 March is already 10 March at
    // UTC+2.
    const QDateTime local = date.toLocalTime();
    const QString day = dayText(local.date(), today);
    if (!m_showsTime)
        return day;
    return day + u", "_s + m_locale.toString(local.time(), QLocale::ShortFormat);
}
