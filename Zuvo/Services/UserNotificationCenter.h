#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class UserNotificationCenterDelegate;

// The program's delivered desktop notifications and who hears their clicks. Every main
// window makes itself a delegate at its set-up; a click goes to the one set up last that
// is still alive, so closing any window leaves the clicks with the others. Main thread
// only.
class UserNotificationCenter final
{
public:
    static UserNotificationCenter &defaultCenter();

    // Puts the delegate last (the one that hears clicks); it is dropped when it is gone.
    void addDelegate(const std::weak_ptr<UserNotificationCenterDelegate> &delegate);
    void removeDelegate(const UserNotificationCenterDelegate *delegate);
    // The delegate that hears clicks now, or null.
    std::shared_ptr<UserNotificationCenterDelegate> delegate();

    void deliver(const QString &notificationId);
    void removeDeliveredNotification(const QString &notificationId);
    const QStringList &deliveredNotifications() const { return m_delivered; }

    // The user clicked the notification: its delegate hears it.
    void activate(const QString &notificationId, const QVariantMap &userInfo);

private:
    UserNotificationCenter() = default;

    QList<std::weak_ptr<UserNotificationCenterDelegate>> m_delegates;
    QStringList m_delivered;
};
