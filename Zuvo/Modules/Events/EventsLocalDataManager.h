/*
 * Finds events and marks them read for the list, using the contexts of an injected stack or,
 * without one, those of the base class.
 */
#pragma once

#include "Modules/Events/EventsProtocols.h"

#include <memory>

// The list's part of the store, all on the main context.
class EventsLocalDataManager final : public EventsLocalDataManagerInputProtocol
{
public:
    // A null stack is a valid argument and selects the base class's contexts.
    explicit EventsLocalDataManager(std::shared_ptr<CoreDataStackService> stack = nullptr);
    ~EventsLocalDataManager() override;

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;

    std::optional<QList<Event *>> unreadEvents() override;
    void markRead(Event *event, bool includingIssueEvents) override;
    void markAllRead() override;
    Event *event(qint64 id) override;
    Event *event(const QString &idURN) override;

private:
    std::shared_ptr<CoreDataStackService> m_stack;
};
