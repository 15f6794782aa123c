/*
 * Runs the notifier's poll loop and turns each answer into a badge count and at most one
 * notification. start() arms a repeating timer and polls at once; each tick calls synchronize(),
 * which only asks the interactor to fetch. The answer comes back through didFetch(), which
 * refreshes the badge, picks out the events not announced yet, delivers a notification if allowed,
 * and has the interactor mark them. The interactor must be set before start(), or the first poll
 * does nothing.
 */
#include "Modules/EventsNotifier/EventsNotifierPresenter.h"

#include "Conversion/HTMLText.h"
#include "Model/Event.h"
#include "Services/ApplicationBadge.h"
#include "Services/LogCategories.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Services/UserNotificationCenter.h"
#include "Support/DataKitStrings.h"

#include <QUuid>

using DataKitStrings::localized;

namespace {

// A title or detail of the site, without its markup, for the notification's plain text.
std::optional<QString> plainText(const QString &html)
{
    // A null string gives none; an empty one that is not null is still converted.
    if (html.isNull())
        return std::nullopt;
    return HTMLText::plainText(html);
}

} // namespace

EventsNotifierPresenter::EventsNotifierPresenter(Services services)
    : m_services(std::move(services))
{ }

EventsNotifierPresenter::~EventsNotifierPresenter()
{
    // The timer has no parent, so it is deleted here; before start() the pointer is null and this
    // does nothing.
    delete m_fetchTimer.data();
    traceDeinit("EventsNotifierPresenter");
}

EventsNotifierPresenter::Services EventsNotifierPresenter::defaultServices()
{
    Services services;
    services.setBadgeCount = [](qint64 count) { ApplicationBadge::shared().setCount(count); };
    services.deliver = [](const UserNotification &notification) {
        UserNotificationCenter::defaultCenter().deliver(notification);
    };
    services.notificationsEnabled = [] { return Settings::standard().boolValue(UserDefaultKeys::notificationsEnabled); };
    services.makeIdentifier = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    return services;
}

void EventsNotifierPresenter::start()
{
    // A second start() replaces the running timer, so that two never poll side by side.
    delete m_fetchTimer.data();
    auto *timer = new QTimer;
    timer->setInterval(pollInterval);
    // The timer holds the presenter weakly and so does not keep it alive. A shared pointer must
    // already own the presenter here, or the weak one is empty and no tick polls.
    const std::weak_ptr<EventsNotifierPresenter> self = weak_from_this();
    QObject::connect(timer, &QTimer::timeout, [self] {
        if (const auto presenter = self.lock())
            presenter->synchronize();
    });
    timer->start();
    m_fetchTimer = timer;
    synchronize();
}

void EventsNotifierPresenter::synchronize()
{
    if (m_interactor)
        m_interactor->fetchEvents();
}

QString EventsNotifierPresenter::badgeText(qint64 unreadCount)
{
    return ApplicationBadge::badgeText(unreadCount);
}

void EventsNotifierPresenter::updateBadge()
{
    // None and an empty list differ: an empty list sets the count to 0.
    const auto unread = m_interactor ? m_interactor->unreadEvents() : std::nullopt;
    // A fetch that failed leaves the badge as it is.
    if (!unread || !m_services.setBadgeCount)
        return;
    m_services.setBadgeCount(unread->size());
}

std::optional<UserNotification> EventsNotifierPresenter::notification(
    const QList<Event *> &newEvents, const QString &identifier)
{
    if (newEvents.isEmpty())
        return std::nullopt;
    UserNotification notification;
    notification.identifier = identifier;
    if (newEvents.size() == 1) {
        // The pointer is used unchecked; didFetch() has already dropped null events.
        Event *event = newEvents.constFirst();
        notification.title = plainText(event->title());
        notification.subtitle = plainText(event->detail());
        notification.informativeText = event->issueKey();
        // A server event has no number: its feed id names it.
        if (!event->idURN().isEmpty())
            notification.userInfo.insert(QStringLiteral("idURN"), event->idURN());
        else
            notification.userInfo.insert(QStringLiteral("id"), QVariant::fromValue<qint64>(event->id()));
        return notification;
    }
    //% "New activity"
    notification.title = localized(QT_TRID_NOOP("EventsNotifierPresenter_notification_new_events_title"), "New activity");
    // Only ever for two or more events.
    //% "%1 new events"
    notification.subtitle = localized(QT_TRID_NOOP("EventsNotifierPresenter_notification_new_events_subtitle"),
        "%1 new events").arg(newEvents.size());
    return notification;
}

void EventsNotifierPresenter::didFetch(const QList<Event *> &events)
{
    // Done before the early return below, because the unread count can change without any new
    // event.
    updateBadge();
    QList<Event *> newEvents;
    for (Event *event : events) {
        // Of four events, one null, one deleted and one already shown, a single event is left and
        // gets the detailed notification.
        if (event && !event->isDeleted() && !event->shownInNotificationCenter())
            newEvents.append(event);
    }
    if (newEvents.isEmpty())
        return;
    // A setting that is none counts as switched off, just like false.
    const bool enabled = m_services.notificationsEnabled && m_services.notificationsEnabled() == true;
    if (enabled && m_services.deliver) {
        const QString identifier = m_services.makeIdentifier ? m_services.makeIdentifier() : QString();
        if (const auto posted = notification(newEvents, identifier))
            m_services.deliver(*posted);
    }
    // Stands outside the check above, so events that came in while notifications were off are not
    // announced in a heap once they are switched on.
    if (m_interactor)
        m_interactor->markShownInNotificationCenter(newEvents);
}
