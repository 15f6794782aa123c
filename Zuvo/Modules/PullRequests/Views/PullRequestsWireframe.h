#pragma once

#include "Modules/PullRequests/PullRequestsProtocols.h"

#include <memory>

// Builds the pull-request panel. The caller keeps the presenter, which keeps every other
// part.
class PullRequestsWireframe final : public PullRequestsWireframeProtocol
{
public:
    static std::shared_ptr<PullRequestsPresenterProtocol> createModule(
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
};
