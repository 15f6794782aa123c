/*
 * Makes the sidebar's presenter, interactor, view controller and remote data manager and links
 * them to each other before returning. Only the presenter and the view controller are handed back;
 * the local references to the rest end with the call, so the links made here are what keep them
 * alive.
 */
#include "Modules/Sidebar/Views/SidebarWireframe.h"

#include "Modules/Sidebar/SidebarInteractor.h"
#include "Modules/Sidebar/SidebarLocalDataManager.h"
#include "Modules/Sidebar/SidebarPresenter.h"
#include "Modules/Sidebar/Views/SidebarViewController.h"

SidebarWireframe::Module SidebarWireframe::createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
    std::shared_ptr<SidebarLocalDataManagerInputProtocol> localDataManager,
    SidebarRemoteDataManager::OperationMaker makeOperation)
{
    auto *viewController = new SidebarViewController;
    auto presenter = std::make_shared<SidebarPresenter>();
    auto interactor = std::make_shared<SidebarInteractor>();
    if (!localDataManager)
        localDataManager = std::make_shared<SidebarLocalDataManager>();
    // Both arguments are moved from, so neither the client nor the operation maker may be used
    // below this statement.
    auto remoteDataManager = std::make_shared<SidebarRemoteDataManager>(std::move(jiraAPIClient),
        makeOperation ? std::move(makeOperation) : SidebarRemoteDataManager::fetchOperationMaker());

    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController, true);
    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    // The answers' way back: both managers report to the same interactor.
    localDataManager->setLocalRequestHandler(interactor);
    remoteDataManager->setRemoteRequestHandler(interactor);
    return { presenter, viewController };
}
