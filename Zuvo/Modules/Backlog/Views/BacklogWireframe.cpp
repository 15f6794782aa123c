/*
 * Creates the parts of a backlog and links them before handing back the presenter. Calls run from
 * view controller to presenter to interactor to the data managers, and answers return through the
 * links set in the other direction.
 */
#include "Modules/Backlog/Views/BacklogWireframe.h"

#include "Modules/Backlog/BacklogInteractor.h"
#include "Modules/Backlog/BacklogLocalDataManager.h"
#include "Modules/Backlog/BacklogPresenter.h"
#include "Modules/Backlog/BacklogRemoteDataManager.h"
#include "Modules/Backlog/Views/BacklogViewController.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterProtocol.h"
#include "Store/CoreDataStackService.h"

std::shared_ptr<BacklogPresenter> BacklogWireframe::createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
    IssueCardImageLoader *images, std::shared_ptr<CoreDataStackService> stack,
    std::shared_ptr<NewIssueTableCellPresenterProtocol> newIssueRow)
{
    auto *viewController = new BacklogViewController;
    auto presenter = std::make_shared<BacklogPresenter>();
    auto interactor = std::make_shared<BacklogInteractor>();
    // A null stack is replaced by a newly made CoreDataStackService, so the local data manager
    // gets a stack either way.
    auto localDataManager
        = std::make_shared<BacklogLocalDataManager>(stack ? std::move(stack) : std::make_shared<CoreDataStackService>());
    auto remoteDataManager = std::make_shared<BacklogRemoteDataManager>(std::move(jiraAPIClient));

    // The view controller keeps just a weak reference, so the presenter lives by the local pointer
    // until the caller takes the returned one.
    viewController->setPresenter(presenter);
    viewController->setImageLoader(images);
    presenter->setViewController(viewController, viewController);
    presenter->setInteractor(interactor);
    presenter->setNewIssueTableCellPresenter(std::move(newIssueRow));
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    // Held weakly by the remote data manager, so this link back to the interactor makes no
    // ownership cycle.
    remoteDataManager->setRemoteRequestHandler(interactor);
    return presenter;
}
