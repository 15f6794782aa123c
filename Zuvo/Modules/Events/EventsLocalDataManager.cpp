/*
 * Finds events in the main context and changes their read flag there. Lookups and marks ask for
 * the context on each call and go through Event's static finders; a missing context ends in null
 * or in no change instead of an error. Both marking methods change the objects first and then hand
 * the context to saveContextLater, once for the whole batch.
 */
#include "Modules/Events/EventsLocalDataManager.h"

#include "Model/Event.h"
#include "Modules/EventsNotifier/EventsNotifierLocalDataManager.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Services/LogCategories.h"

EventsLocalDataManager::EventsLocalDataManager(std::shared_ptr<CoreDataStackService> stack)
    : m_stack(std::move(stack))
{ }

EventsLocalDataManager::~EventsLocalDataManager()
{
    traceDeinit("EventsLocalDataManager");
}

ManagedObjectContext *EventsLocalDataManager::mainManagedObjectContext() const
{
    // The qualified call runs the base class's own version; a plain one would come back to this
    // override and never end.
    return m_stack ? m_stack->mainManagedObjectContext() : CoreDataStackService::mainManagedObjectContext();
}

ManagedObjectContext *EventsLocalDataManager::workerManagedObjectContext() const
{
    return m_stack ? m_stack->workerManagedObjectContext() : CoreDataStackService::workerManagedObjectContext();
}

std::optional<QList<Event *>> EventsLocalDataManager::unreadEvents()
{
    return mainContextEvents(mainManagedObjectContext(), &Event::findAllUnread);
}

void EventsLocalDataManager::markRead(Event *event, bool includingIssueEvents)
{
    ManagedObjectContext *main = mainManagedObjectContext();
    if (!main || !event || event->isDeleted())
        return;
    event->setRead(true);
    // An event without an issue key has no issue to share, so it is marked alone.
    if (includingIssueEvents && !event->issueKey().isEmpty()) {
        if (const auto issueEvents = Event::findAll(event->issueKey(), *main)) {
            for (Event *other : issueEvents.value())
                other->setRead(true);
        }
    }
    saveContextLater(main);
}

void EventsLocalDataManager::markAllRead()
{
    ManagedObjectContext *main = mainManagedObjectContext();
    if (!main)
        return;
    if (const auto unread = Event::findAllUnread(*main)) {
        for (Event *event : unread.value())
            event->setRead(true);
    }
    saveContextLater(main);
}

Event *EventsLocalDataManager::event(qint64 id)
{
    ManagedObjectContext *main = mainManagedObjectContext();
    return main ? Event::find(id, *main).valueOr(nullptr) : nullptr;
}

Event *EventsLocalDataManager::event(const QString &idURN)
{
    ManagedObjectContext *main = mainManagedObjectContext();
    if (!main || idURN.isEmpty())
        return nullptr;
    // value(0) gives null for an empty list, so a failed query and an unknown id look the same to
    // the caller.
    return Event::find(QStringList{idURN}, *main).valueOr({}).value(0);
}
