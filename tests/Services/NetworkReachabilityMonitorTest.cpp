/*
 * Checks how Qt's reachability states map to a connection and when a monitor announces its state.
 * The notifications go through the shared NotificationCenter, where one listener records the
 * sender of each. They are posted from the event loop, so the order of start, stop and waiting
 * decides what is seen.
 */
#include "Services/NetworkReachabilityMonitor.h"
#include "Support/NotificationCenter.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = QNetworkInformation::Reachability;

TEST(NetworkReachabilityMonitor, OnlyADisconnectedNetworkIsUnreachable)
{
    EXPECT_EQ(NetworkReachabilityMonitor::connectionFor(R::Disconnected), NetworkConnection::none);
    // A Jira Server may stand on the local network; a state not known yet holds nothing back.
    for (R reachable : { R::Unknown, R::Local, R::Site, R::Online })
        EXPECT_EQ(NetworkReachabilityMonitor::connectionFor(reachable), NetworkConnection::wifi) << int(reachable);
}

// Right after start one notification carries the state at that moment; after stop none.
TEST(NetworkReachabilityMonitor, PostsOnceRightAfterStartAndNothingOnceStopped)
{
    // Yields null where Qt has no backend to ask, which skips the test rather than failing it.
    auto monitor = NetworkReachabilityMonitor::create();
    if (!monitor)
        GTEST_SKIP() << "no network information backend on this machine";
    QList<QObject *> posted;
    QObject::connect(&NotificationCenter::defaultCenter(), &NotificationCenter::notificationPosted,
        monitor.get(), [&](const QString &name, QObject *object) {
            // Other names may pass through the shared center, so they are filtered out.
            if (name == ReachabilityProvider::changedNotification)
                posted.append(object);
        });
    ASSERT_TRUE(monitor->startMonitoring());
    EXPECT_TRUE(posted.isEmpty()) << "posted from the event loop, not from inside start";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !posted.isEmpty(); }, 2000));
    // Leaves time for a second post, which would break the exact comparison below.
    QTest::qWait(20);
    EXPECT_EQ(posted, QList<QObject *> { monitor.get() });

    auto other = NetworkReachabilityMonitor::create();
    ASSERT_TRUE(other);
    other->startMonitoring();
    // No events run between start and stop, so the first post is still waiting and must be
    // dropped. The listener hears every monitor, so a post from this one would make the size 2.
    other->stopMonitoring();
    QTest::qWait(20);
    EXPECT_EQ(posted.size(), 1) << "a monitor stopped before its first notification posts nothing";
}

} // namespace
