#pragma once

#include "Modules/ContainerWindow/ContainerWindowMode.h"

#include <memory>

class ContainerWindowController;
class ContainerWindowPresenterDelegate;
class JiraAPIClientProtocol;

// Builds a container window module; its window is made when it is first asked for.
class ContainerWindowWireframe final
{
public:
    // The controller holds the presenter; the owner holds the controller.
    static ContainerWindowController *createModule(ContainerWindowMode mode,
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, ContainerWindowPresenterDelegate *delegate);
};
