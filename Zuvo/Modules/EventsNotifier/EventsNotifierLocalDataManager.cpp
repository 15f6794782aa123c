/*
 * Reads watched issues and events on the main context and writes fetched events on the worker
 * context. Both store methods go through merge(), which runs their block on the worker, saves or
 * rolls back, and then queues didStoreEvents() to the main context's thread. That report also
 * comes after a failed save, because the interactor's poll waits for it before it goes on. Marking
 * events as shown bypasses merge() and changes the objects on the main context directly.
 */
#include "Modules/EventsNotifier/EventsNotifierLocalDataManager.h"

#include "Model/Event.h"
#include "Model/Issue.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Support/DateFormatter.h"
#include "Services/LogCategories.h"

#include <QPointer>
#include <QSet>

EventsNotifierLocalDataManager::EventsNotifierLocalDataManager(std::shared_ptr<CoreDataStackService> stack)
    : m_stack(std::move(stack))
{ }

EventsNotifierLocalDataManager::~EventsNotifierLocalDataManager()
{
    traceDeinit("EventsNotifierLocalDataManager");
}

ManagedObjectContext *EventsNotifierLocalDataManager::mainManagedObjectContext() const
{
    return m_stack ? m_stack->mainManagedObjectContext() : CoreDataStackService::mainManagedObjectContext();
}

ManagedObjectContext *EventsNotifierLocalDataManager::workerManagedObjectContext() const
{
    return m_stack ? m_stack->workerManagedObjectContext() : CoreDataStackService::workerManagedObjectContext();
}

QStringList EventsNotifierLocalDataManager::watchedIssueKeys()
{
    ManagedObjectContext *main = mainManagedObjectContext();
    // Without a context, or after a failed fetch, no issue counts as watched, and the interactor
    // then keeps no entry of the feed.
    if (!main)
        return {};
    FetchRequest request(Issue::entityName());
    request.setPredicate(Predicate::fromFormat(QStringLiteral("isWatching == true")));
    const auto issues = main->fetch<Issue>(request);
    if (!issues)
        return {};
    QStringList keys;
    for (Issue *issue : issues.value()) {
        // An empty key must not get into the list, or feed entries without a title would match it.
        if (!issue->key().isEmpty())
            keys.append(issue->key());
    }
    return keys;
}

// Keeps two cases apart: no value means the events could not be read, an empty list that there are
// none.
std::optional<QList<Event *>> mainContextEvents(
    ManagedObjectContext *main, ImportResult<QList<Event *>> (*finder)(ManagedObjectContext &))
{
    if (!main)
        return std::nullopt;
    auto events = finder(*main);
    return events ? std::optional<QList<Event *>>(events.value()) : std::nullopt;
}

std::optional<QList<Event *>> EventsNotifierLocalDataManager::allEvents()
{
    return mainContextEvents(mainManagedObjectContext(), &Event::findAll);
}

std::optional<QList<Event *>> EventsNotifierLocalDataManager::unreadEvents()
{
    return mainContextEvents(mainManagedObjectContext(), &Event::findAllUnread);
}

void EventsNotifierLocalDataManager::merge(std::function<void(ManagedObjectContext &)> block)
{
    ManagedObjectContext *worker = workerManagedObjectContext();
    ManagedObjectContext *main = mainManagedObjectContext();
    // The report captures a copy of the weak pointer and not this object, as it may run after the
    // manager is gone. If the interactor is gone by then, nothing is called.
    const auto handler = m_localRequestHandler;
    const auto report = [handler] {
        if (const auto interactor = handler.lock())
            interactor->didStoreEvents();
    };
    // Nothing can be stored, but the report is still made, here directly inside the call, so that
    // the poll does not stay open.
    if (!worker || !main) {
        report();
        return;
    }
    // The main context may be destroyed while the worker is busy; the pointer is then null and no
    // report is sent.
    QPointer<ManagedObjectContext> weakMain(main);
    worker->perform([worker, weakMain, block = std::move(block), report] {
        block(*worker);
        // A block that rolled back its own work leaves no changes, so the save is skipped and only
        // the report follows.
        if (worker->hasChanges()) {
            if (const auto saved = worker->save(); !saved) {
                qCWarning(lcScreens) << "Events could not be saved:" << saved.error().message;
                // Drops the unsaved changes, which would otherwise still be there at the next
                // merge and be saved along with it.
                worker->rollback();
            }
        }
        // The main context reads what was saved once the report reaches it.
        if (weakMain)
            QMetaObject::invokeMethod(weakMain.data(), report, Qt::QueuedConnection);
    });
}

// The array is captured by value because the block runs later on the worker. If parsing fails, the
// rollback discards the whole page, including events already created from it.
void EventsNotifierLocalDataManager::storeCloudEvents(const QJsonArray &values)
{
    merge([values](ManagedObjectContext &worker) {
        if (!Event::parseJSON(values, worker))
            worker.rollback();
    });
}

// With "a" stored, a feed of "a", "b", "b", one without an id and "c" gives "b" and "c".
QList<ActivityEvent> EventsNotifierLocalDataManager::newEntries(
    const QList<ActivityEvent> &entries, const QStringList &storedIds)
{
    QSet<QString> seen(storedIds.begin(), storedIds.end());
    QList<ActivityEvent> kept;
    for (const ActivityEvent &entry : entries) {
        if (!entry.id || entry.id->isEmpty() || seen.contains(*entry.id))
            continue;
        // Added at once, so that of several entries with the same id the first is kept.
        seen.insert(*entry.id);
        kept.append(entry);
    }
    return kept;
}

void EventsNotifierLocalDataManager::storeActivityEvents(const QList<ActivityEvent> &entries)
{
    merge([entries](ManagedObjectContext &worker) {
        // Only the ids in this feed are looked up, which is enough to tell which of its entries
        // are stored already.
        QStringList ids;
        for (const ActivityEvent &entry : entries) {
            if (entry.id && !entry.id->isEmpty())
                ids.append(*entry.id);
        }
        QStringList stored;
        if (const auto existing = Event::find(ids, worker)) {
            for (Event *event : existing.value()) {
                if (!event->idURN().isEmpty())
                    stored.append(event->idURN());
            }
        }
        for (const ActivityEvent &entry : newEntries(entries, stored)) {
            Event *event = Event::insertNew(worker);
            // newEntries() has dropped entries without an id, so this one has a value. It is
            // stored because the next merge recognises the event by it.
            event->setIdURN(*entry.id);
            event->setRead(false);
            event->setShownInNotificationCenter(false);
            // From here on a field the entry lacks is not set on the event.
            if (entry.authorAvatar)
                event->setIcon(*entry.authorAvatar);
            if (entry.objectTitle)
                event->setIssueKey(*entry.objectTitle);
            if (entry.title)
                event->setTitle(*entry.title);
            if (entry.activity)
                event->setType(*entry.activity);
            if (entry.authorName)
                event->setAuthorName(*entry.authorName);
            if (entry.published) {
                // The text is kept as published even when it cannot be parsed; the date is set
                // only when it can.
                event->setTimestamp(*entry.published);
                const QDateTime date = DateFormatter::iso8601().dateFrom(*entry.published);
                if (date.isValid())
                    event->setDate(date);
            }
        }
    });
}

void EventsNotifierLocalDataManager::markShownInNotificationCenter(const QList<Event *> &events)
{
    ManagedObjectContext *main = mainManagedObjectContext();
    if (!main)
        return;
    for (Event *event : events) {
        // The list comes from the caller and may hold null pointers or events deleted since it was
        // read; both are skipped.
        if (event && !event->isDeleted())
            event->setShownInNotificationCenter(true);
    }
    // One save is requested for the whole list, after the loop.
    saveContextLater(main);
}
