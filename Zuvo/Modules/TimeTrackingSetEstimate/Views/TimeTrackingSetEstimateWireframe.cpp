#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateWireframe.h"

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateInteractor.h"
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateLocalDataManager.h"
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimatePresenter.h"
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateRemoteDataManager.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateViewController.h"

std::shared_ptr<TimeTrackingSetEstimatePresenterProtocol> TimeTrackingSetEstimateWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
{
    auto *viewController = new TimeTrackingSetEstimateViewController;
    auto presenter = std::make_shared<TimeTrackingSetEstimatePresenter>();
    auto interactor = std::make_shared<TimeTrackingSetEstimateInteractor>();
    auto localDataManager = std::make_shared<TimeTrackingSetEstimateLocalDataManager>();
    auto remoteDataManager = std::make_shared<TimeTrackingSetEstimateRemoteDataManager>(std::move(jiraAPIClient));
    auto wireframe = std::make_shared<TimeTrackingSetEstimateWireframe>();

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
