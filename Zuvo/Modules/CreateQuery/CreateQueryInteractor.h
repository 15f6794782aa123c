/*
 * Forwards the request for the main context to the local data manager. Until that manager is set
 * the answer is null, which the presenter takes as having no values to offer.
 */
#pragma once

#include "Modules/CreateQuery/CreateQueryProtocols.h"

// A declaration is enough here, since a shared_ptr member does not need the complete type.
class CreateQueryRemoteDataManager;

// Gives the presenter the store's main context, through the local data manager.
class CreateQueryInteractor final : public CreateQueryInteractorInputProtocol
{
public:
    CreateQueryInteractor() = default;
    ~CreateQueryInteractor() override;

    void setLocalDataManager(std::shared_ptr<CreateQueryLocalDataManagerInputProtocol> manager)
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<CreateQueryRemoteDataManager> manager)
    {
        m_remoteDataManager = std::move(manager);
    }

    ManagedObjectContext *mainManagedObjectContext() const override
    {
        return m_localDataManager ? m_localDataManager->mainManagedObjectContext() : nullptr;
    }

private:
    std::shared_ptr<CreateQueryLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<CreateQueryRemoteDataManager> m_remoteDataManager;
};
