/*
 * Builds the parts of one create-sprint dialog, links them and returns the presenter. Strong
 * pointers run from the presenter to the interactor and on to the data managers, while the links
 * back are weak, so no cycle forms.
 */
#include "Modules/CreateSprint/Views/CreateSprintWireframe.h"

#include "Modules/CreateSprint/CreateSprintInteractor.h"
#include "Modules/CreateSprint/CreateSprintLocalDataManager.h"
#include "Modules/CreateSprint/CreateSprintPresenter.h"
#include "Modules/CreateSprint/CreateSprintRemoteDataManager.h"
#include "Modules/CreateSprint/Views/CreateSprintViewController.h"

std::shared_ptr<CreateSprintPresenter> CreateSprintWireframe::createModule(
    Board *board, std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<CoreDataStackService> stack)
{
    // Made without a parent: the caller reaches it through the presenter and must give it an
    // owner.
    auto *viewController = new CreateSprintViewController;
    auto presenter = std::make_shared<CreateSprintPresenter>(board);
    auto interactor = std::make_shared<CreateSprintInteractor>();
    auto localDataManager = std::make_shared<CreateSprintLocalDataManager>(
        stack ? std::move(stack) : std::make_shared<CoreDataStackService>());
    auto remoteDataManager = std::make_shared<CreateSprintRemoteDataManager>(std::move(jiraAPIClient));
    viewController->setPresenter(presenter);
    // The same object goes in twice, as the interface and as the QObject whose lifetime is
    // watched.
    presenter->setViewController(viewController, viewController);
    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    remoteDataManager->setRemoteRequestHandler(interactor);
    // The caller must keep this pointer, as the view controller holds the presenter only weakly.
    return presenter;
}
