#pragma once

#include <QDateTime>
#include <QString>

// The two shared formatters of Jira's date texts. Both read and write ASCII digits in the
// ISO calendar at GMT, whatever the user's locale.
//
// jiraDateTime: "yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX". Reading accepts the zone as "Z", "+hh:mm"
// or "+hhmm" (Jira itself sends "+0000"); writing always gives UTC with "Z".
// iso8601: "yyyy-MM-dd'T'HH:mm:ss.SSSxx", read as jiraDateTime; writing gives UTC with
// "+0000", the form the application sends in field values.
// jiraDate: "yyyy-MM-dd", read as midnight UTC of that day; writing gives the UTC day.
class DateFormatter
{
public:
    enum class Format { JiraDateTime, ISO8601, JiraDate };

    static const DateFormatter &jiraDateTime();
    static const DateFormatter &iso8601();
    static const DateFormatter &jiraDate();
    // The day-only form of the application's custom fields: the same as jiraDate.
    static const DateFormatter &yearMonthDay() { return jiraDate(); }

    // The date of a text in this format, in UTC; an invalid QDateTime when the text does
    // not match the format exactly.
    QDateTime dateFrom(const QString &text) const;
    // The text of a date in this format. An invalid date gives the empty text.
    QString stringFrom(const QDateTime &date) const;

    Format format() const { return m_format; }

private:
    explicit DateFormatter(Format format) : m_format(format) {}

    Format m_format;
};
