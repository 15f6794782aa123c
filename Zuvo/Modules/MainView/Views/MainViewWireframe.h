#pragma once

#include <memory>

class JiraAPIClientProtocol;
class MainViewPresenter;
class ReachabilityProvider;

// Builds the central view module of a main window: its parts, its own reachability
// monitor and the child modules it switches between.
class MainViewWireframe final
{
public:
    // The presenter holds the view controller (until a window takes it as its child), the
    // interactor and the children; the interactor holds the data managers.
    static std::shared_ptr<MainViewPresenter> createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    // The same with a given monitor, or none (then nothing is held back).
    static std::shared_ptr<MainViewPresenter> createModule(
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<ReachabilityProvider> reachability);
};
