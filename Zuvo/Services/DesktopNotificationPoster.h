#pragma once

#include "Services/UserNotification.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>

// Desktop notifications through the session's notification service
// (org.freedesktop.Notifications on the session bus): each one with an "Open" action, and
// a click on it or on its action reported by the notification's identifier. Without a bus
// or a service that answers, a notification goes to the fallback, when there is one.
// Main thread only.
class DesktopNotificationPoster final : public QObject, public UserNotificationPoster
{
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");

    // `desktopEntry`: the program's desktop file name, which names its icon to the service.
    explicit DesktopNotificationPoster(QString desktopEntry,
        QDBusConnection connection = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~DesktopNotificationPoster() override;

    // The user clicked the notification, or its "Open" action.
    void setActivationHandler(std::function<void(const QString &identifier)> handler)
    {
        m_activated = std::move(handler);
    }
    void setFallback(std::function<void(const UserNotification &)> fallback) { m_fallback = std::move(fallback); }

    // The service has answered which capabilities it has (until then markup is assumed).
    bool knowsCapabilities() const { return m_knowsCapabilities; }

    void post(const UserNotification &notification) override;
    void withdraw(const QString &identifier) override;

    // The body the service shows: the subtitle over the informative text, escaped when the
    // service reads markup in it.
    static QString body(const UserNotification &notification, bool markup);

private slots:
    void actionInvoked(uint id, const QString &actionKey);
    void notificationClosed(uint id, uint reason);

private:
    QString m_desktopEntry;
    QDBusConnection m_connection;
    std::function<void(const QString &)> m_activated;
    std::function<void(const UserNotification &)> m_fallback;
    // The service's ids of what it shows, and the other way round.
    QHash<uint, QString> m_identifiers;
    QHash<QString, uint> m_ids;
    // Identifiers withdrawn before the service said their id.
    QSet<QString> m_withdrawn;
    bool m_readsMarkup = true;
    bool m_knowsCapabilities = false;
};
