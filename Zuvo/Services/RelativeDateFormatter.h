#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The dates shown to the user: the short date of the user's locale, with today, yesterday
// and tomorrow named, and in the date-and-time form the short time after it. The locale is
// the one current when the formatter is first used.
class RelativeDateFormatter
{
public:
    // Due dates, activity events.
    static const RelativeDateFormatter &relativeDate();
    // Issue detail: date and time.
    static const RelativeDateFormatter &relativeDateTime();

    // The text of the date in local time; `today` decides which days are named.
    QString stringFrom(const QDateTime &date, const QDate &today = QDate::currentDate()) const;

    RelativeDateFormatter(bool showsTime, QLocale locale);

private:
    QString dayText(const QDate &day, const QDate &today) const;

    bool m_showsTime = false;
    QLocale m_locale;
};

// What a date editor reports: a date, or the marker that the field was emptied.
enum class DateValue { some, empty };
