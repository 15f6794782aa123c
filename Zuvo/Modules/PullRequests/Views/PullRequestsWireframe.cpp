#include "Modules/PullRequests/Views/PullRequestsWireframe.h"

#include "Modules/PullRequests/PullRequestsInteractor.h"
#include "Modules/PullRequests/PullRequestsLocalDataManager.h"
#include "Modules/PullRequests/PullRequestsPresenter.h"
#include "Modules/PullRequests/PullRequestsRemoteDataManager.h"
#include "Modules/PullRequests/Views/PullRequestsViewController.h"

std::shared_ptr<PullRequestsPresenterProtocol> PullRequestsWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
{
    auto *viewController = new PullRequestsViewController;
    auto presenter = std::make_shared<PullRequestsPresenter>();
    auto interactor = std::make_shared<PullRequestsInteractor>();
    auto localDataManager = std::make_shared<PullRequestsLocalDataManager>();
    auto remoteDataManager = std::make_shared<PullRequestsRemoteDataManager>(std::move(jiraAPIClient));
    auto wireframe = std::make_shared<PullRequestsWireframe>();

    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController);
    presenter->setWireframe(wireframe);
    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    remoteDataManager->setRemoteRequestHandler(interactor);
    localDataManager->setLocalRequestHandler(interactor);
    return presenter;
}
