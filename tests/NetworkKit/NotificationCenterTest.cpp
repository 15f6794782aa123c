/*
 * Posts four notifications through the shared NotificationCenter and uses signal spies to count
 * the general signal and the typed ones. The spies are attached before the first post, since a spy
 * records only what is emitted after its creation.
 */
#include "Support/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

TEST(NotificationCenterTest, theApplicationsNamesComeOutAsTypedSignalsToo)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QSignalSpy named(&center, &NotificationCenter::notificationPosted);
    QSignalSpy scrolled(&center, &NotificationCenter::windowDidScroll);
    QSignalSpy autoSync(&center, &NotificationCenter::autoSync);
    QSignalSpy parent(&center, &NotificationCenter::parentIssueUpdated);
    QObject sender;

    center.post(Notification::windowDidScroll);
    center.post(Notification::autoSync, &sender, {{Notification::isEnabledKey, true}});
    center.post(u"Notification.Zuvo.parent.issue.updated"_s, &sender);
    // This name raises the general count to four but none of the three typed counts.
    center.post(u"Notification.somethingElse"_s, &sender);

    EXPECT_EQ(named.count(), 4) << "every post is named";
    EXPECT_EQ(scrolled.count(), 1);
    ASSERT_EQ(autoSync.count(), 1);
    EXPECT_EQ(autoSync.at(0).at(0).value<QObject *>(), &sender);
    EXPECT_TRUE(autoSync.at(0).at(1).toBool());
    EXPECT_EQ(parent.count(), 1);
    // Index 1 is the second post, and its argument 2 is the map of user values.
    EXPECT_EQ(named.at(1).at(2).toMap().value(Notification::isEnabledKey), QVariant(true));
}

} // namespace
