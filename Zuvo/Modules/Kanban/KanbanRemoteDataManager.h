#pragma once

#include "Modules/Kanban/KanbanProtocols.h"

#include <memory>

// Holds the REST client that the board hands to each column module.
class KanbanRemoteDataManager final
{
public:
    explicit KanbanRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
        : m_jiraAPIClient(std::move(jiraAPIClient))
    { }

    const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient() const { return m_jiraAPIClient; }
    std::weak_ptr<KanbanRemoteDataManagerOutputProtocol> remoteRequestHandler;

private:
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};
