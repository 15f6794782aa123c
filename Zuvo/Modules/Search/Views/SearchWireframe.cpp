/*
 * Creates the search's objects and links them in a chain: the view controller calls the presenter,
 * the presenter the interactor and the interactor its two data managers, with the remote one
 * answering back to the interactor.
 */
#include "Modules/Search/Views/SearchWireframe.h"

#include "Modules/Search/SearchInteractor.h"
#include "Modules/Search/SearchLocalDataManager.h"
#include "Modules/Search/SearchPresenter.h"
#include "Modules/Search/SearchRemoteDataManager.h"
#include "Modules/Search/Views/SearchViewController.h"

std::shared_ptr<SearchPresenter> SearchWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, IssueCardImageLoader *images)
{
    auto *viewController = new SearchViewController;
    auto presenter = std::make_shared<SearchPresenter>();
    auto interactor = std::make_shared<SearchInteractor>();
    auto localDataManager = std::make_shared<SearchLocalDataManager>();
    auto remoteDataManager = std::make_shared<SearchRemoteDataManager>(std::move(jiraAPIClient));

    // The view controller holds the presenter weakly, so this link does not keep it alive; the
    // returned pointer does.
    viewController->setPresenter(presenter);
    viewController->setImageLoader(images);
    presenter->setViewController(viewController, viewController);
    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    remoteDataManager->setRemoteRequestHandler(interactor);
    return presenter;
}
