#pragma once

#include "Modules/Events/EventsProtocols.h"

#include <memory>

class JiraAPIClientProtocol;

// The list's one request: the site marks every event read.
class EventsRemoteDataManager final : public EventsRemoteDataManagerInputProtocol
{
public:
    explicit EventsRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~EventsRemoteDataManager() override;

    void eventsAllRead() override;

private:
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};
