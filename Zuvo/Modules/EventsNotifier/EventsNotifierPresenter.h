#pragma once

#include "Modules/EventsNotifier/EventsNotifierProtocols.h"
#include "Services/EventsNotifierPresenterProtocol.h"
#include "Services/UserNotification.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

// The events notifier's presenter: it polls every 180 seconds and once at the start, puts
// the unread count on the application's badge, and announces the events not announced
// before in one desktop notification per poll (a detailed one for a single event, a
// counted one for several). Announced events are marked so, also while notifications are
// switched off.
class EventsNotifierPresenter final : public EventsNotifierPresenterProtocol,
                                      public EventsNotifierInteractorOutputProtocol,
                                      public std::enable_shared_from_this<EventsNotifierPresenter>
{
public:
    static constexpr int pollInterval = 180 * 1000;

    // What the presenter reaches outside the module; each has the program's own default.
    struct Services
    {
        // Puts the unread count on the application's badge.
        std::function<void(qint64 unreadCount)> setBadgeCount;
        // Shows a desktop notification.
        std::function<void(const UserNotification &)> deliver;
        // The "UserDefaultKeys.notifications.enabled" setting; none when it is no Boolean.
        std::function<std::optional<bool>()> notificationsEnabled;
        // A fresh identifier for a notification.
        std::function<QString()> makeIdentifier;
    };

    explicit EventsNotifierPresenter(Services services = defaultServices());
    ~EventsNotifierPresenter() override;

    static Services defaultServices();

    void setInteractor(std::shared_ptr<EventsNotifierInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    EventsNotifierInteractorInputProtocol *interactor() const { return m_interactor.get(); }
    const QTimer *fetchTimer() const { return m_fetchTimer; }

    // EventsNotifierPresenterProtocol
    void start() override;
    void fetchLatestEvents() override { synchronize(); }
    // One poll now.
    void synchronize();

    // EventsNotifierInteractorOutputProtocol
    void didFetch(const QList<Event *> &events) override;

    void updateBadge();
    static QString badgeText(qint64 unreadCount);
    // The notification for the new events (two or more: counted); none for no event.
    static std::optional<UserNotification> notification(const QList<Event *> &newEvents, const QString &identifier);

private:
    Services m_services;
    std::shared_ptr<EventsNotifierInteractorInputProtocol> m_interactor;
    QPointer<QTimer> m_fetchTimer;
};
