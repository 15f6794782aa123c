#include "Support/DateFormatter.h"

#include <optional>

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

// The days from 1970-01-01 to a day of the (proleptic) Gregorian calendar, as QDate
// counts them; none for a day that does not exist, the year 0 included, which QDate has
// not either.
std::optional<qint64> daysSinceEpoch(int year, int month, int day)
{
    static constexpr int monthLengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (year <= 0 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > monthLengths[month - 1] + (month == 2 && leap ? 1 : 0))
        return std::nullopt;
    // Counted in eras of 400 years from 0000-03-01, so that a leap day ends its year.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

// "yyyy-MM-dd" at `pos`: its days since 1970-01-01.
std::optional<qint64> readDate(QStringView text, qsizetype &pos)
{
    const int year = readDigits(text, pos, 4);
    if (year < 0 || !readChar(text, pos, u'-'))
        return std::nullopt;
    const int month = readDigits(text, pos, 2);
    if (month < 0 || !readChar(text, pos, u'-'))
        return std::nullopt;
    const int day = readDigits(text, pos, 2);
    if (day < 0)
        return std::nullopt;
    return daysSinceEpoch(year, month, day);
}

// The instant in UTC, made from its milliseconds: a date-time with an offset and its
// conversion would each allocate, and an import reads several dates per object.
QDateTime utcAt(qint64 days, qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(days * 86'400'000 + milliseconds, Qt::UTC);
}

QDateTime parseDateTime(QStringView text)
{
    qsizetype pos = 0;
    const auto days = readDate(text, pos);
    if (!days || !readChar(text, pos, u'T'))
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
    if (hour > 23 || minute > 59 || second > 59)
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
    const qint64 secondOfDay = hour * 3600 + minute * 60 + second - offsetSeconds;
    return utcAt(*days, secondOfDay * 1000 + millisecond);
}

QDateTime parseDate(QStringView text)
{
    qsizetype pos = 0;
    const auto days = readDate(text, pos);
    if (!days || pos != text.size())
        return {};
    return utcAt(*days, 0);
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
