#pragma once

#include "Services/UserNotification.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>

class QSystemTrayIcon;

// The program's icon in the desktop's tray, where there is one: it carries the unread
// badge of the application's icon in a red disc and says the count in its tooltip; a
// click on it brings the program forward. It also shows a notification where the desktop
// has no notification service, and reports the click on it.
class TrayIcon final : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    // The program's icon with the badge's text painted on it; the plain icon for none.
    static QIcon badgedIcon(const QString &badge);
    static QString toolTip(qint64 unreadCount);

    // Shown by a click on the icon.
    void setActivationHandler(std::function<void()> handler) { m_activated = std::move(handler); }
    // A click on the notification shown last.
    void setNotificationHandler(std::function<void(const QString &identifier)> handler)
    {
        m_notificationClicked = std::move(handler);
    }
    void showNotification(const UserNotification &notification);

    bool isShown() const;
    QIcon icon() const;

private:
    void update();

    QPointer<QSystemTrayIcon> m_tray;
    std::function<void()> m_activated;
    std::function<void(const QString &)> m_notificationClicked;
    QString m_lastNotification;
};
