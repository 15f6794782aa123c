#pragma once

#include <memory>

class JiraAPIClientProtocol;
class SmartbarWindowController;

// Builds the Smartbar: its window controller, which holds the presenter, the interactor and
// the data managers, wired. The caller keeps the controller and sets the presenter's
// delegate.
class SmartbarWindowWireframe
{
public:
    static std::unique_ptr<SmartbarWindowController> createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
};
