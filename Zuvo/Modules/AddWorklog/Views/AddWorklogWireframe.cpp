/*
 * Names the concrete classes that make up the add-worklog module and hands them, with the API
 * client moved in, to the shared assembly helper, whose result is the presenter that the caller
 * holds on to.
 */
#include "Modules/AddWorklog/Views/AddWorklogWireframe.h"

#include "Modules/AddWorklog/AddWorklogInteractor.h"
#include "Modules/AddWorklog/AddWorklogLocalDataManager.h"
#include "Modules/AddWorklog/AddWorklogPresenter.h"
#include "Modules/AddWorklog/AddWorklogRemoteDataManager.h"
#include "Modules/AddWorklog/Views/AddWorklogViewController.h"
#include "UI/ModuleAssembly.h"

std::shared_ptr<AddWorklogPresenterProtocol> AddWorklogWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
{
    return ModuleAssembly::make<AddWorklogViewController, AddWorklogPresenter, AddWorklogInteractor,
        AddWorklogLocalDataManager, AddWorklogRemoteDataManager, AddWorklogWireframe>(
        std::move(jiraAPIClient));
}
