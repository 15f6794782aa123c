/*
 * Passes the REST client from the remote data manager to whoever builds the column modules. The
 * presenter is linked weakly, while both data managers are shared.
 */
#pragma once

#include "Modules/Kanban/KanbanLocalDataManager.h"
#include "Modules/Kanban/KanbanProtocols.h"
#include "Modules/Kanban/KanbanRemoteDataManager.h"

#include <memory>

// The board's interactor: its presenter and data managers.
class KanbanInteractor final : public KanbanInteractorInputProtocol,
                               public KanbanLocalDataManagerOutputProtocol,
                               public KanbanRemoteDataManagerOutputProtocol
{
public:
    std::weak_ptr<KanbanInteractorOutputProtocol> presenter;
    std::shared_ptr<KanbanLocalDataManager> localDataManager;
    std::shared_ptr<KanbanRemoteDataManager> remoteDataManager;

    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override
    {
        // Null without a remote data manager; the presenter then builds no columns.
        return remoteDataManager ? remoteDataManager->jiraAPIClient() : nullptr;
    }
};
