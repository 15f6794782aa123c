#pragma once

#include "Modules/PullRequests/PullRequestsProtocols.h"
#include "Services/LogCategories.h"

// The panel keeps nothing in the store: its local data manager only holds its link.
class PullRequestsLocalDataManager final : public PullRequestsLocalDataManagerInputProtocol
{
public:
    ~PullRequestsLocalDataManager() override { traceDeinit("PullRequestsLocalDataManager"); }

    void setLocalRequestHandler(std::weak_ptr<PullRequestsLocalDataManagerOutputProtocol> handler) override
    {
        m_localRequestHandler = std::move(handler);
    }

private:
    std::weak_ptr<PullRequestsLocalDataManagerOutputProtocol> m_localRequestHandler;
};
