/*
 * Builds the parts of one issue list module, connects them and returns the presenter, through
 * which the caller reaches the rest. The caller has to keep that presenter, because the view
 * controller holds it only weakly.
 */
#include "Modules/IssueList/Views/IssueListWireframe.h"

#include "Modules/IssueList/IssueListInteractor.h"
#include "Modules/IssueList/IssueListLocalDataManager.h"
#include "Modules/IssueList/IssueListPresenter.h"
#include "Modules/IssueList/IssueListRemoteDataManager.h"
#include "Modules/IssueList/Views/IssueListViewController.h"

std::shared_ptr<IssueListPresenter> IssueListWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, IssueCardImageLoader *images,
    std::shared_ptr<CoreDataStackService> stack)
{
    // Created without a parent and not deleted here; the caller gets it from the presenter's
    // viewController().
    auto *viewController = new IssueListViewController;
    auto presenter = std::make_shared<IssueListPresenter>();
    auto interactor = std::make_shared<IssueListInteractor>();
    auto localDataManager = std::make_shared<IssueListLocalDataManager>(std::move(stack));
    auto remoteDataManager = std::make_shared<IssueListRemoteDataManager>(std::move(jiraAPIClient));

    viewController->setPresenter(presenter);
    viewController->setImageLoader(images);
    // The same object twice: as the interface to call and as the QObject whose deletion the
    // presenter's QPointer notices.
    presenter->setViewController(viewController, viewController);
    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    // Closes the circle: answers from the server reach the interactor through this weak link.
    remoteDataManager->setRemoteRequestHandler(interactor);
    return presenter;
}
