/*
 * Assembles the set-estimate module from its six concrete classes and returns only the presenter,
 * as its protocol, so callers need none of the concrete headers.
 */
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateWireframe.h"

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateInteractor.h"
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateLocalDataManager.h"
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimatePresenter.h"
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateRemoteDataManager.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateViewController.h"
#include "UI/ModuleAssembly.h"

std::shared_ptr<TimeTrackingSetEstimatePresenterProtocol> TimeTrackingSetEstimateWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
{
    // The classes are matched by position, so their order matters. The client is moved on, and the
    // remote data manager is the part shown to need it.
    return ModuleAssembly::make<TimeTrackingSetEstimateViewController, TimeTrackingSetEstimatePresenter,
        TimeTrackingSetEstimateInteractor, TimeTrackingSetEstimateLocalDataManager,
        TimeTrackingSetEstimateRemoteDataManager, TimeTrackingSetEstimateWireframe>(std::move(jiraAPIClient));
}
