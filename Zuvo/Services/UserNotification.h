#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// One desktop notification as the program posts it: a title, a line under it, a short
// text (an issue key, say) and what a click on it hands back to the program.
struct UserNotification
{
    QString identifier;
    std::optional<QString> title;
    std::optional<QString> subtitle;
    QString informativeText;
    QVariantMap userInfo;
};

// Shows notifications on the desktop and says when the user clicked one. Main thread only.
class UserNotificationPoster
{
public:
    virtual ~UserNotificationPoster() = default;

    virtual void post(const UserNotification &notification) = 0;
    // The notification is no longer wanted on the desktop.
    virtual void withdraw(const QString &identifier) = 0;
};
