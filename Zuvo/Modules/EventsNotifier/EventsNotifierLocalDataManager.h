#pragma once

#include "Modules/EventsNotifier/EventsNotifierProtocols.h"

#include "Model/ImportError.h"

#include <memory>

class ManagedObjectContext;

// The events a finder gives on the main context; none without it or when the fetch fails.
std::optional<QList<Event *>> mainContextEvents(
    ManagedObjectContext *main, ImportResult<QList<Event *>> (*finder)(ManagedObjectContext &));

// The notifier's part of the store: the watched issues and the events on the main context,
// the merges of fetched events on the worker context. A merge reports on the main thread
// once it has saved (or failed to).
class EventsNotifierLocalDataManager final : public EventsNotifierLocalDataManagerInputProtocol
{
public:
    explicit EventsNotifierLocalDataManager(std::shared_ptr<CoreDataStackService> stack = nullptr);
    ~EventsNotifierLocalDataManager() override;

    void setLocalRequestHandler(const std::weak_ptr<EventsNotifierLocalDataManagerOutputProtocol> &handler)
    {
        m_localRequestHandler = handler;
    }

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;

    QStringList watchedIssueKeys() override;
    std::optional<QList<Event *>> allEvents() override;
    std::optional<QList<Event *>> unreadEvents() override;
    void storeCloudEvents(const QJsonArray &values) override;
    void storeActivityEvents(const QList<ActivityEvent> &entries) override;
    void markShownInNotificationCenter(const QList<Event *> &events) override;

    // Of the feed's entries, those to store, in feed order: an entry with an id that is
    // neither stored yet nor met earlier in the feed. An entry without an id is never kept.
    static QList<ActivityEvent> newEntries(const QList<ActivityEvent> &entries, const QStringList &storedIds);

private:
    // Runs the merge on the worker context, then reports on the main thread.
    void merge(std::function<void(ManagedObjectContext &)> block);

    std::shared_ptr<CoreDataStackService> m_stack;
    std::weak_ptr<EventsNotifierLocalDataManagerOutputProtocol> m_localRequestHandler;
};
