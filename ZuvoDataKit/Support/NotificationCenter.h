#pragma once

#include <QObject>
#include <QString>

// Process-wide notifications between parts that do not know each other: a sender posts a
// name with itself as the object, observers connect to notificationPosted and filter by
// name. Posting emits on the posting thread; the REST client posts on the main thread.
class NotificationCenter final : public QObject
{
    Q_OBJECT

public:
    static NotificationCenter &defaultCenter();

    void post(const QString &name, QObject *object = nullptr);

signals:
    void notificationPosted(const QString &name, QObject *object);

private:
    NotificationCenter() = default;
};

namespace Notification {
// Posted by the REST client, before the request's completion, when the server refused a
// request with 401 and an answer that is not a Jira error object.
inline const QString unauthorised = QStringLiteral("Notification.jiraAPI.unauthorised");
} // namespace Notification
