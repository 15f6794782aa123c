#pragma once

#include "Modules/PullRequests/PullRequestsProtocols.h"

// Asks the site's development information for an issue's pull requests, one kind of host
// per request; the three requests of an issue run side by side.
class PullRequestsRemoteDataManager final : public PullRequestsRemoteDataManagerInputProtocol,
                                            public std::enable_shared_from_this<PullRequestsRemoteDataManager>
{
public:
    explicit PullRequestsRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~PullRequestsRemoteDataManager() override;

    void setRemoteRequestHandler(std::weak_ptr<PullRequestsRemoteDataManagerOutputProtocol> handler) override
    {
        m_remoteRequestHandler = std::move(handler);
    }
    void fetchPullRequests(const PullRequestsRequest &request) override;

private:
    std::weak_ptr<PullRequestsRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    const std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};
