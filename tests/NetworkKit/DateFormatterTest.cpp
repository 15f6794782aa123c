/*
 * Checks both directions of the date formatters: text to QDateTime and QDateTime to text. Reading
 * is driven mostly by a table of accepted and refused texts, where an invalid QDateTime stands for
 * refusal. Writing is tested with times whose offset moves them to another calendar day, so a
 * formatter that kept the local day would be caught. Round trips tie the two directions together.
 */
#include "Support/DateFormatter.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    // Impossible parts such as February 30 give an invalid QDateTime, which the table below would
    // take as "no date expected", so a typing slip in a row can turn its meaning around.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

struct DateTimeRow
{
    const char *name;
    const char *text;
    QDateTime expected; // invalid: no date
};

TEST(DateFormatterTest, readsJiraDateTimeTexts)
{
    // Offsets are subtracted to reach UTC: 10:15:30 at +0130 is 08:45:30, and 22:00 at -05:00 is
    // 03:00 the next day. Milliseconds and a zone are both required. The leap rows cover the
    // century rule: 2000 divides by 400 and has a February 29, 1900 does not.
    const DateTimeRow rows[] = {
        {"jiraOffsetWithoutColon", "2019-03-01T10:15:30.123+0000", utc(2019, 3, 1, 10, 15, 30, 123)},
        {"offsetWithColon", "2019-03-01T10:15:30.123+00:00", utc(2019, 3, 1, 10, 15, 30, 123)},
        {"zulu", "2019-03-01T10:15:30.123Z", utc(2019, 3, 1, 10, 15, 30, 123)},
        {"positiveOffset", "2019-03-01T10:15:30.000+0130", utc(2019, 3, 1, 8, 45, 30)},
        {"negativeOffsetCrossesDay", "2019-03-01T22:00:00.000-05:00", utc(2019, 3, 2, 3, 0, 0)},
        {"dateOnly", "2019-03-01", {}},
        {"noMilliseconds", "2019-03-01T10:15:30+0000", {}},
        {"noZone", "2019-03-01T10:15:30.123", {}},
        {"trailingText", "2019-03-01T10:15:30.123+0000x", {}},
        {"dayOutOfMonth", "2019-02-30T10:15:30.123+0000", {}},
        {"leapDay", "2020-02-29T23:59:59.999+0000", utc(2020, 2, 29, 23, 59, 59, 999)},
        {"leapDayOfA400thYear", "2000-02-29T00:00:00.000+0000", utc(2000, 2, 29)},
        {"noLeapDayInACenturyYear", "1900-02-29T00:00:00.000+0000", {}},
        {"firstDayOfTheCalendar", "0001-01-01T00:00:00.000+0000", utc(1, 1, 1)},
        {"noYearZero", "0000-12-31T10:15:30.123+0000", {}},
        {"lastDay", "9999-12-31T23:59:59.999Z", utc(9999, 12, 31, 23, 59, 59, 999)},
        {"beforeTheEpoch", "1969-12-31T23:59:59.500+0000", utc(1969, 12, 31, 23, 59, 59, 500)},
        {"offsetCrossesYear", "2021-01-01T00:30:00.000+01:00", utc(2020, 12, 31, 23, 30)},
        {"monthZero", "2019-00-01T10:15:30.123+0000", {}},
        {"minuteOutOfRange", "2019-03-01T10:60:30.123+0000", {}},
        {"secondOutOfRange", "2019-03-01T10:15:60.123+0000", {}},
        {"hourOutOfRange", "2019-03-01T24:15:30.123+0000", {}},
        {"nonAsciiDigits", "٢٠١٩-03-01T10:15:30.123+0000", {}},
        {"empty", "", {}},
    };
    for (const auto &row : rows) {
        // Decoded as UTF-8 because one row holds digits outside ASCII, which must be refused.
        const QDateTime parsed = DateFormatter::jiraDateTime().dateFrom(QString::fromUtf8(row.text));
        if (!row.expected.isValid()) {
            EXPECT_FALSE(parsed.isValid()) << row.name;
        } else {
            EXPECT_EQ(parsed, row.expected) << row.name;
            // QDateTime equality compares instants, so a result in another zone would pass the
            // line above; the spec needs its own check.
            EXPECT_EQ(parsed.timeSpec(), Qt::UTC) << row.name;
        }
    }
}

TEST(DateFormatterTest, readsJiraDatesAsMidnightUtc)
{
    EXPECT_EQ(DateFormatter::jiraDate().dateFrom(QStringLiteral("2019-03-01")), utc(2019, 3, 1));
    // Month and day need two digits, and a full date-time is not cut down to its date either.
    EXPECT_FALSE(DateFormatter::jiraDate().dateFrom(QStringLiteral("2019-3-1")).isValid());
    EXPECT_EQ(DateFormatter::jiraDate().dateFrom(QStringLiteral("2024-02-29")), utc(2024, 2, 29));
    EXPECT_FALSE(DateFormatter::jiraDate().dateFrom(QStringLiteral("2023-02-29")).isValid());
    EXPECT_FALSE(DateFormatter::jiraDate().dateFrom(QStringLiteral("2019-03-01T00:00:00.000Z")).isValid());
}

TEST(DateFormatterTest, writesUtcWithMillisecondsWhateverTheLocale)
{
    // Holds the default locale so that it can be put back below. The checks in between are
    // non-fatal, so a failure there still reaches the restoring line and other tests don't inherit
    // the Arabic locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    // 23:30 at one hour behind UTC is 00:30 on the 6th, so both the time and the day change. The 7
    // milliseconds show the padding to three digits.
    const QDateTime date(QDate(2020, 1, 5), QTime(23, 30, 0, 7), Qt::OffsetFromUTC, -3600);
    EXPECT_EQ(DateFormatter::jiraDateTime().stringFrom(date), QStringLiteral("2020-01-06T00:30:00.007Z"));
    EXPECT_EQ(DateFormatter::jiraDate().stringFrom(date), QStringLiteral("2020-01-06"));
    QLocale::setDefault(previous);

    // What is written reads back to the same instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Exact equality holds because the current time has millisecond resolution, which the three
    // written decimals keep.
    EXPECT_EQ(DateFormatter::jiraDateTime().dateFrom(DateFormatter::jiraDateTime().stringFrom(now)), now);
    // An invalid date gives an empty text, and the table above shows an empty text reading back as
    // no date.
    EXPECT_TRUE(DateFormatter::jiraDateTime().stringFrom(QDateTime()).isEmpty());
}

TEST(DateFormatterTest, iso8601WritesPlusZeroAndReadsAnyOffset)
{
    const DateFormatter &iso = DateFormatter::iso8601();
    EXPECT_EQ(iso.stringFrom(utc(2019, 5, 21, 10)), QStringLiteral("2019-05-21T10:00:00.000+0000"));
    // Any zone is written as the same instant at GMT.
    const QDateTime berlin(QDate(2019, 5, 21), QTime(12, 0, 0, 250), Qt::OffsetFromUTC, 7200);
    // 12:00 at two hours ahead becomes 10:00, with the 250 milliseconds kept.
    EXPECT_EQ(iso.stringFrom(berlin), QStringLiteral("2019-05-21T10:00:00.250+0000"));
    EXPECT_EQ(iso.dateFrom(QStringLiteral("2019-05-21T12:00:00.000+0200")), utc(2019, 5, 21, 10));
    EXPECT_EQ(iso.dateFrom(QStringLiteral("2019-05-21T10:00:00.000+0000")), utc(2019, 5, 21, 10));
    EXPECT_FALSE(iso.dateFrom(QStringLiteral("2019-05-21 10:00")).isValid());
    // The text no longer holds the +2 hour offset; the two are equal as instants.
    EXPECT_EQ(iso.dateFrom(iso.stringFrom(berlin)), berlin);

    // The day form is the GMT calendar day.
    const QDateTime lateInAuckland(QDate(2019, 5, 22), QTime(8, 0), Qt::OffsetFromUTC, 12 * 3600);
    // 08:00 on the 22nd, twelve hours ahead, is 20:00 GMT on the 21st.
    EXPECT_EQ(DateFormatter::yearMonthDay().stringFrom(lateInAuckland), QStringLiteral("2019-05-21"));
}

} // namespace
