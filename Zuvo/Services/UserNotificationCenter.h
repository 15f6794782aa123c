#pragma once

#include "Services/UserNotification.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class UserNotificationCenterDelegate;

// The program's delivered desktop notifications and who hears their clicks. Every main
// window makes itself a delegate at its set-up; a click goes to the one set up last that
// is still alive, so closing any window leaves the clicks with the others. A notification
// is shown by the poster, when one is set (the desktop's notification service). Main
// thread only.
class UserNotificationCenter final
{
public:
    static UserNotificationCenter &defaultCenter();

    // Puts the delegate last (the one that hears clicks); it is dropped when it is gone.
    void addDelegate(const std::weak_ptr<UserNotificationCenterDelegate> &delegate);
    void removeDelegate(const UserNotificationCenterDelegate *delegate);
    // The delegate that hears clicks now, or null.
    std::shared_ptr<UserNotificationCenterDelegate> delegate();

    void setPoster(std::shared_ptr<UserNotificationPoster> poster) { m_poster = std::move(poster); }
    const std::shared_ptr<UserNotificationPoster> &poster() const { return m_poster; }

    // Shows the notification through the poster and keeps it, with its user info, until it
    // is removed.
    void deliver(const UserNotification &notification);
    void deliver(const QString &notificationId);
    void removeDeliveredNotification(const QString &notificationId);
    const QStringList &deliveredNotifications() const { return m_delivered; }

    // The user clicked the notification: its delegate hears it.
    void activate(const QString &notificationId, const QVariantMap &userInfo);
    // With the user info it was delivered with.
    void activate(const QString &notificationId);

private:
    UserNotificationCenter() = default;

    QList<std::weak_ptr<UserNotificationCenterDelegate>> m_delegates;
    QStringList m_delivered;
    QHash<QString, QVariantMap> m_userInfo;
    std::shared_ptr<UserNotificationPoster> m_poster;
};
