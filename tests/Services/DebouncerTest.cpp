/*
 * Runs a Debouncer against real time and records each callback in a local list, which shows how
 * often it ran and with what. The waits use qWait because it keeps the event loop going.
 */
#include "Services/Debouncer.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace std::chrono_literals;

namespace {

TEST(DebouncerTest, aBurstRunsOnceWithItsLastArgument)
{
    QList<int> seen;
    // The calls come at about 0, 100 and 200 ms. The first check at 300 ms is 100 ms after the
    // last call, the second at 550 ms is 350 ms after it.
    Debouncer<int> debouncer(200ms, 0, [&seen](const int &argument) { seen.append(argument); });
    debouncer.call(1);
    QTest::qWait(100);
    debouncer.call(2);
    QTest::qWait(100);
    debouncer.call(3);
    QTest::qWait(100);
    EXPECT_TRUE(seen.isEmpty()) << "every call starts the quiet time again";
    EXPECT_TRUE(debouncer.isPending());
    QTest::qWait(250);
    EXPECT_EQ(seen, QList<int>{3});
    EXPECT_FALSE(debouncer.isPending());
    EXPECT_EQ(debouncer.argument(), 3) << "the argument stays after firing";
}

TEST(DebouncerTest, callsFurtherApartThanTheDelayEachRun)
{
    QList<int> seen;
    Debouncer<int> debouncer(50ms, 0, [&seen](const int &argument) { seen.append(argument); });
    debouncer.call(1);
    QTest::qWait(150);
    debouncer.call(2);
    QTest::qWait(150);
    EXPECT_EQ(seen, (QList<int>{1, 2}));

    auto debounced = debounce<int>(50ms, [&seen](const int &argument) { seen.append(argument * 10); });
    // No events are processed between these two calls, so 4 is replaced by 5 and the list gains
    // 50.
    debounced(4);
    debounced(5);
    QTest::qWait(150);
    EXPECT_EQ(seen, (QList<int>{1, 2, 50}));
}

TEST(DebouncerTest, aDestroyedDebouncerRunsNothing)
{
    QList<int> seen;
    {
        Debouncer<int> debouncer(20ms, 0, [&seen](const int &argument) { seen.append(argument); });
        debouncer.call(1);
    }
    // Waits past the 20 ms delay; seen outlives the debouncer, so a late run would show up.
    QTest::qWait(60);
    EXPECT_TRUE(seen.isEmpty());
}

} // namespace
