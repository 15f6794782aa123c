/*
 * Checks that a day is worded by its distance from a given today, and written in the locale's
 * short format once it lies two days off.
 */
#include "Services/RelativeDateFormatter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(RelativeDateFormatterTest, namesTheDaysAroundTodayAndWritesOthersInTheLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const RelativeDateFormatter dates(false, english);
    const RelativeDateFormatter dateTimes(true, english);
    const QDate today(2024, 3, 10);
    const auto at = [](QDate day, int hour) { return QDateTime(day, QTime(hour, 5)); };

    EXPECT_EQ(dates.stringFrom(at(today, 9), today), u"Today"_s);
    // 23:05 on 9 March and 00:05 on 11 March are judged by calendar day, so the hours between the
    // two times do not count.
    EXPECT_EQ(dates.stringFrom(at(today.addDays(-1), 23), today), u"Yesterday"_s);
    EXPECT_EQ(dates.stringFrom(at(today.addDays(1), 0), today), u"Tomorrow"_s);
    EXPECT_EQ(dates.stringFrom(at(today.addDays(2), 9), today), english.toString(today.addDays(2), QLocale::ShortFormat));
    EXPECT_EQ(dateTimes.stringFrom(at(today, 9), today), u"Today, "_s + english.toString(QTime(9, 5), QLocale::ShortFormat));
    EXPECT_TRUE(dates.stringFrom(QDateTime(), today).isEmpty());
}

} // namespace
