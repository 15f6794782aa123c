/*
 * Records delivered notifications, passes them to the poster when there is one, and sends clicks
 * to a single delegate. Delegates are held weakly in the order they were added and looked up from
 * the end. The user info stored at delivery is what activate() by identifier hands back, until
 * removal clears it.
 */
#include "Services/UserNotificationCenter.h"

#include "Services/UserNotificationCenterDelegate.h"

UserNotificationCenter &UserNotificationCenter::defaultCenter()
{
    static UserNotificationCenter center;
    return center;
}

void UserNotificationCenter::addDelegate(const std::weak_ptr<UserNotificationCenterDelegate> &delegate)
{
    const auto added = delegate.lock();
    if (!added)
        return;
    // Removing it first moves a delegate added again to the end instead of listing it twice.
    removeDelegate(added.get());
    m_delegates.append(delegate);
}

void UserNotificationCenter::removeDelegate(const UserNotificationCenterDelegate *delegate)
{
    // Dead entries are swept out along with the one asked for.
    m_delegates.removeIf([delegate](const std::weak_ptr<UserNotificationCenterDelegate> &entry) {
        const auto alive = entry.lock();
        return !alive || alive.get() == delegate;
    });
}

std::shared_ptr<UserNotificationCenterDelegate> UserNotificationCenter::delegate()
{
    while (!m_delegates.isEmpty()) {
        if (auto last = m_delegates.constLast().lock())
            return last;
        // A dead last entry is dropped for good, and the one added before it takes its place.
        m_delegates.removeLast();
    }
    return nullptr;
}

void UserNotificationCenter::deliver(const UserNotification &notification)
{
    deliver(notification.identifier);
    // Delivering an identifier again replaces its user info, while the identifier stays listed
    // once.
    m_userInfo.insert(notification.identifier, notification.userInfo);
    if (m_poster)
        m_poster->post(notification);
}

void UserNotificationCenter::deliver(const QString &notificationId)
{
    if (!m_delivered.contains(notificationId))
        m_delivered.append(notificationId);
}

void UserNotificationCenter::removeDeliveredNotification(const QString &notificationId)
{
    if (!m_delivered.contains(notificationId))
        return;
    m_delivered.removeAll(notificationId);
    m_userInfo.remove(notificationId);
    if (m_poster)
        m_poster->withdraw(notificationId);
}

void UserNotificationCenter::activate(const QString &notificationId, const QVariantMap &userInfo)
{
    // The shared pointer keeps the delegate alive until the call returns.
    if (const auto heard = delegate())
        heard->userNotificationCenterDidActivate(notificationId, userInfo);
}

void UserNotificationCenter::activate(const QString &notificationId)
{
    // An identifier without stored user info gives an empty map, and the click is still passed on.
    activate(notificationId, m_userInfo.value(notificationId));
}
