/*
 * Pins down the pieces of text that go into a query: quoted values, filter ids, lists of ids and
 * dates written to the minute. Dates are counted in seconds from the start of 2001 in UTC but
 * written in the local time zone. The date tests therefore share a fixture that puts the zone back
 * after each test and sets the default locale to C.
 */
#include "Operations/JqlText.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

TEST(JqlText, QuotesAndEscapesValues)
{
    struct Row
    {
        const char *name;
        QString value;
        QString expected;
    };
    // An unescaped quote would end the text early and let the rest of the value be read as part of
    // the query. The backslash needs escaping too: a value ending in one would otherwise escape
    // the closing quote.
    const QList<Row> rows = {
        { "plain key", QStringLiteral("ABC"), QStringLiteral("\"ABC\"") },
        { "quote inside", QStringLiteral("A\") OR project != (\"B"),
            QStringLiteral("\"A\\\") OR project != (\\\"B\"") },
        { "backslash", QStringLiteral("A\\"), QStringLiteral("\"A\\\\\"") },
        { "empty", QString(), QStringLiteral("\"\"") },
        { "vertical tab", QStringLiteral("A\vB"), QStringLiteral("\"A\\u000bB\"") },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JqlText::quoted(row.value), row.expected);
    }
}

TEST(JqlText, FilterIdsMustBeDecimal)
{
    EXPECT_TRUE(JqlText::isValidFilterId(QStringLiteral("10203")));
    // The last entry is 12 in Arabic-Indic digits, which a check for Unicode digits would let
    // through; only 0 to 9 count.
    for (const char *bad : { "", "12 34", "12a", "1) OR (1=1", "-5", "١٢" })
        EXPECT_FALSE(JqlText::isValidFilterId(QString::fromUtf8(bad))) << bad;
}

TEST(JqlText, IdListKeepsOrderAndDuplicates)
{
    EXPECT_EQ(JqlText::idList({ 10001, 10002, 10001 }), QStringLiteral("id IN (10001, 10002, 10001)"));
}

class SinceDate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *tz = std::getenv("TZ");
        // The text is copied because getenv() points into the environment, which useZone()
        // changes. m_hadTz tells an unset TZ from an empty one, as TearDown() must restore them
        // differently.
        m_savedTz = tz ? QByteArray(tz) : QByteArray();
        m_hadTz = tz != nullptr;
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
        QLocale::setDefault(QLocale::c());
    }
    static void useZone(const char *zone)
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it has worked out, so it must be told to read TZ again.
        tzset();
    }

private:
    QByteArray m_savedTz;
    bool m_hadTz = false;
};

TEST_F(SinceDate, WritesLocalMinutesWithAsciiDigitsWhateverTheLocale)
{
    // 736,000,000 s after 2001-01-01 is 2024-04-28 12:26:40 UTC.
    useZone("UTC");
    EXPECT_EQ(JqlText::sinceDate(736000000), QStringLiteral("2024-04-28 12:26"));
    // Etc names count the other way round: GMT-2 is two hours ahead of UTC, so 12:26 becomes
    // 14:26.
    useZone("Etc/GMT-2"); // UTC+2
    EXPECT_EQ(JqlText::sinceDate(736000000), QStringLiteral("2024-04-28 14:26"));

    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(JqlText::sinceDate(736000000), QStringLiteral("2024-04-28 14:26"));
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    EXPECT_EQ(JqlText::sinceDate(736000000), QStringLiteral("2024-04-28 14:26"));
}

// The minute a since-date names starts at or before the instant, never after it.
TEST_F(SinceDate, RoundsDownToItsMinute)
{
    useZone("UTC");
    // Rounding goes towards the past, not towards zero: -0.0004 falls in the last minute of 2000.
    // Nor may seconds be rounded first: 736000019.9999 is 12:26:59.9999 and stays in 12:26.
    const struct
    {
        double seconds;
        const char *written;
    } rows[] = {
        { -0.0004, "2000-12-31 23:59" },
        { -0.0000001, "2000-12-31 23:59" },
        { 0.0, "2001-01-01 00:00" },
        { 0.0004, "2001-01-01 00:00" },
        { 59.9996, "2001-01-01 00:00" },
        { 60.0, "2001-01-01 00:01" },
        { -60.0004, "2000-12-31 23:58" },
        { 736000019.9999, "2024-04-28 12:26" },
    };
    for (const auto &row : rows)
        EXPECT_EQ(JqlText::sinceDate(row.seconds).value_or(QString()).toStdString(), row.written) << row.seconds;
}

TEST_F(SinceDate, ValuesThatAreNoDateGiveNothing)
{
    useZone("UTC");
    // 0001-01-01 00:00 and 9999-12-31 23:59 UTC are the first and last dates written.
    EXPECT_EQ(JqlText::sinceDate(-63113904000.0), QStringLiteral("0001-01-01 00:00"));
    EXPECT_EQ(JqlText::sinceDate(252423993540.0), QStringLiteral("9999-12-31 23:59"));
    // 9.3e15 seconds make 9.3e18 milliseconds, too many for a signed 64-bit integer. The last two
    // values lie just outside the range: one second before its first minute, and 60 seconds after
    // the start of its last.
    const double bad[] = { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 9.3e15, -63113904001.0, 252423993600.0 };
    for (const double value : bad) {
        EXPECT_FALSE(JqlText::sinceDate(value).has_value()) << value;
    }
    EXPECT_FALSE(JqlText::fromReferenceSeconds(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(JqlText::fromReferenceSeconds(1e300).isValid());
}

TEST_F(SinceDate, ReferenceSecondsRoundTrip)
{
    const QDateTime instant(QDate(2024, 4, 28), QTime(12, 26, 40), QTimeZone::utc());
    EXPECT_DOUBLE_EQ(JqlText::referenceSeconds(instant), 736000000.0);
    EXPECT_EQ(JqlText::fromReferenceSeconds(736000000.0), instant);
}

} // namespace
