#include "Modules/AddWorklog/Views/AddWorklogWireframe.h"

#include "Modules/AddWorklog/AddWorklogInteractor.h"
#include "Modules/AddWorklog/AddWorklogLocalDataManager.h"
#include "Modules/AddWorklog/AddWorklogPresenter.h"
#include "Modules/AddWorklog/AddWorklogRemoteDataManager.h"
#include "Modules/AddWorklog/Views/AddWorklogViewController.h"

std::shared_ptr<AddWorklogPresenterProtocol> AddWorklogWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
{
    auto *viewController = new AddWorklogViewController;
    auto presenter = std::make_shared<AddWorklogPresenter>();
    auto interactor = std::make_shared<AddWorklogInteractor>();
    auto localDataManager = std::make_shared<AddWorklogLocalDataManager>();
    auto remoteDataManager = std::make_shared<AddWorklogRemoteDataManager>(std::move(jiraAPIClient));
    auto wireframe = std::make_shared<AddWorklogWireframe>();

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
