/*
 * Joins the store and the site behind one interface: reads and single marks go to the local
 * manager, while marking all read goes to both. The managers are handed in after construction and
 * shared with whoever else holds them.
 */
#pragma once

#include "Modules/Events/EventsProtocols.h"

#include <memory>

// The list's logic between the presenter and the two data managers.
class EventsInteractor final : public EventsInteractorInputProtocol
{
public:
    EventsInteractor() = default;
    ~EventsInteractor() override;

    // Until this is called the reads find nothing; a later call replaces the manager.
    void setLocalDataManager(std::shared_ptr<EventsLocalDataManagerInputProtocol> manager)
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<EventsRemoteDataManagerInputProtocol> manager)
    {
        m_remoteDataManager = std::move(manager);
    }

    ManagedObjectContext *mainManagedObjectContext() const override;
    std::optional<QList<Event *>> unreadEvents() override;
    void markRead(Event *event, bool includingIssueEvents) override;
    void markAllRead() override;
    Event *event(qint64 id) override;
    Event *event(const QString &idURN) override;

private:
    std::shared_ptr<EventsLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<EventsRemoteDataManagerInputProtocol> m_remoteDataManager;
};
