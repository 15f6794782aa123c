#include "Support/DateFormatter.h"

using namespace Qt::StringLiterals;

namespace {

// Reads exactly `count` ASCII digits at `pos`; -1 when they are not all there.
int readDigits(QStringView text, qsizetype &pos, int count)
{
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    pos += count;
    return value;
}

bool readChar(QStringView text, qsizetype &pos, char16_t expected)
{
    if (pos >= text.size() || text[pos].unicode() != expected)
        return false;
    ++pos;
    return true;
}

// "yyyy-MM-dd" at `pos`.
QDate readDate(QStringView text, qsizetype &pos)
{
    const int year = readDigits(text, pos, 4);
    if (year < 0 || !readChar(text, pos, u'-'))
        return {};
    const int month = readDigits(text, pos, 2);
    if (month < 0 || !readChar(text, pos, u'-'))
        return {};
    const int day = readDigits(text, pos, 2);
    if (day < 0)
        return {};
    return QDate(year, month, day); // invalid for a day the month does not have
}

QDateTime parseDateTime(QStringView text)
{
    qsizetype pos = 0;
    const QDate date = readDate(text, pos);
    if (!date.isValid() || !readChar(text, pos, u'T'))
        return {};
    const int hour = readDigits(text, pos, 2);
    if (hour < 0 || !readChar(text, pos, u':'))
        return {};
    const int minute = readDigits(text, pos, 2);
    if (minute < 0 || !readChar(text, pos, u':'))
        return {};
    const int second = readDigits(text, pos, 2);
    if (second < 0 || !readChar(text, pos, u'.'))
        return {};
    // Milliseconds: Jira writes three digits; more are accepted and cut to milliseconds.
    int millisecond = 0;
    int fractionDigits = 0;
    while (pos < text.size() && text[pos].unicode() >= u'0' && text[pos].unicode() <= u'9') {
        if (fractionDigits < 3)
            millisecond = millisecond * 10 + (text[pos].unicode() - u'0');
        ++fractionDigits;
        ++pos;
    }
    if (fractionDigits == 0 || fractionDigits > 9)
        return {};
    for (int i = fractionDigits; i < 3; ++i)
        millisecond *= 10;
    const QTime time(hour, minute, second, millisecond);
    if (!time.isValid())
        return {};

    int offsetSeconds = 0;
    if (readChar(text, pos, u'Z')) {
        offsetSeconds = 0;
    } else {
        int sign = 0;
        if (readChar(text, pos, u'+'))
            sign = 1;
        else if (readChar(text, pos, u'-'))
            sign = -1;
        else
            return {};
        const int offsetHours = readDigits(text, pos, 2);
        if (offsetHours < 0)
            return {};
        readChar(text, pos, u':'); // "+hh:mm" and "+hhmm" are both accepted
        const int offsetMinutes = readDigits(text, pos, 2);
        if (offsetMinutes < 0 || offsetHours > 18 || offsetMinutes > 59)
            return {};
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    }
    if (pos != text.size())
        return {};
    // The instant in UTC, shifted by the offset: a date-time with an offset and its
    // conversion would each allocate, and an import reads several dates per object.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QDateTime parseDate(QStringView text)
{
    qsizetype pos = 0;
    const QDate date = readDate(text, pos);
    if (!date.isValid() || pos != text.size())
        return {};
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString writeDate(const QDate &date)
{
    return padded(date.year(), 4) + u'-' + padded(date.month(), 2) + u'-' + padded(date.day(), 2);
}

} // namespace

const DateFormatter &DateFormatter::jiraDateTime()
{
    static const DateFormatter formatter(Format::JiraDateTime);
    return formatter;
}

const DateFormatter &DateFormatter::iso8601()
{
    static const DateFormatter formatter(Format::ISO8601);
    return formatter;
}

const DateFormatter &DateFormatter::jiraDate()
{
    static const DateFormatter formatter(Format::JiraDate);
    return formatter;
}

QDateTime DateFormatter::dateFrom(const QString &text) const
{
    return m_format == Format::JiraDate ? parseDate(text) : parseDateTime(text);
}

QString DateFormatter::stringFrom(const QDateTime &date) const
{
    if (!date.isValid())
        return {};
    const QDateTime utc = date.toUTC();
    if (m_format == Format::JiraDate)
        return writeDate(utc.date());
    const QTime time = utc.time();
    return writeDate(utc.date()) + u'T' + padded(time.hour(), 2) + u':' + padded(time.minute(), 2)
        + u':' + padded(time.second(), 2) + u'.' + padded(time.msec(), 3)
        + (m_format == Format::ISO8601 ? u"+0000"_s : u"Z"_s);
}
