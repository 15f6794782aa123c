#pragma once

#include <QString>
#include <QVariantMap>

// Hears that the user clicked a desktop notification that the program delivered.
class UserNotificationCenterDelegate
{
public:
    virtual ~UserNotificationCenterDelegate() = default;

    virtual void userNotificationCenterDidActivate(const QString &notificationId, const QVariantMap &userInfo) = 0;
};
