#pragma once

#include "Modules/Sidebar/SidebarRemoteDataManager.h"

#include <memory>

class JiraAPIClientProtocol;
class SidebarPresenter;
class SidebarViewController;

// Builds the sidebar module: the view controller, presenter, interactor and both data
// managers, wired to each other. Nothing is fetched here: the hosting window sets itself
// as the presenter's delegate, then calls synchronize().
class SidebarWireframe final
{
public:
    struct Module
    {
        std::shared_ptr<SidebarPresenter> presenter;
        // For the hosting window's split view, which then owns it; one that no widget took
        // goes with the presenter.
        SidebarViewController *viewController = nullptr;
    };

    // Without a local data manager, one on the application's store; without an operation
    // maker, the boards and projects fetch operations.
    static Module createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        std::shared_ptr<SidebarLocalDataManagerInputProtocol> localDataManager = nullptr,
        SidebarRemoteDataManager::OperationMaker makeOperation = nullptr);
};
