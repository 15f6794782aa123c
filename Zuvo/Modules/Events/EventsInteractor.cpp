/*
 * Passes the presenter's calls on to the data managers and holds no state beyond them. Without a
 * local manager, lookups give null or no value and marking an event does nothing, so callers need
 * no check of their own.
 */
#include "Modules/Events/EventsInteractor.h"

#include "Services/LogCategories.h"

EventsInteractor::~EventsInteractor()
{
    traceDeinit("EventsInteractor");
}

ManagedObjectContext *EventsInteractor::mainManagedObjectContext() const
{
    return m_localDataManager ? m_localDataManager->mainManagedObjectContext() : nullptr;
}

std::optional<QList<Event *>> EventsInteractor::unreadEvents()
{
    return m_localDataManager ? m_localDataManager->unreadEvents() : std::nullopt;
}

void EventsInteractor::markRead(Event *event, bool includingIssueEvents)
{
    if (m_localDataManager)
        m_localDataManager->markRead(event, includingIssueEvents);
}

void EventsInteractor::markAllRead()
{
    if (m_localDataManager)
        m_localDataManager->markAllRead();
    // Sent whether or not anything was marked in the store, as the local call reports nothing
    // back.
    if (m_remoteDataManager)
        m_remoteDataManager->eventsAllRead();
}

Event *EventsInteractor::event(qint64 id)
{
    return m_localDataManager ? m_localDataManager->event(id) : nullptr;
}

Event *EventsInteractor::event(const QString &idURN)
{
    return m_localDataManager ? m_localDataManager->event(idURN) : nullptr;
}
