/*
 * Names the concrete types of the pull-request module and leaves creating and joining them to
 * ModuleAssembly, which gives back the presenter.
 */
#include "Modules/PullRequests/Views/PullRequestsWireframe.h"

#include "Modules/PullRequests/PullRequestsInteractor.h"
#include "Modules/PullRequests/PullRequestsLocalDataManager.h"
#include "Modules/PullRequests/PullRequestsPresenter.h"
#include "Modules/PullRequests/PullRequestsRemoteDataManager.h"
#include "Modules/PullRequests/Views/PullRequestsViewController.h"
#include "UI/ModuleAssembly.h"

// The client is taken by value and moved on, so this function keeps no share of it.
std::shared_ptr<PullRequestsPresenterProtocol> PullRequestsWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
{
    return ModuleAssembly::make<PullRequestsViewController, PullRequestsPresenter, PullRequestsInteractor,
        PullRequestsLocalDataManager, PullRequestsRemoteDataManager, PullRequestsWireframe>(
        std::move(jiraAPIClient));
}
