#pragma once

#include "Services/LogCategories.h"

#include <memory>

class JiraAPIClientProtocol;
class ListInteractor;

// Keeps the REST client the list was made with; the list sends nothing.
class ListRemoteDataManager final
{
public:
    explicit ListRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
        : jiraAPIClient(std::move(jiraAPIClient))
    { }
    ~ListRemoteDataManager() { traceDeinit("ListRemoteDataManager"); }

    std::weak_ptr<ListInteractor> remoteRequestHandler;
    const std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient;
};
