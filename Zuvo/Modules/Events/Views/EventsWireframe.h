#pragma once

#include <memory>

class CoreDataStackService;
class EventsPresenter;
class JiraAPIClientProtocol;

// Builds the activity list of one main window: view controller, presenter, interactor and
// the two data managers, wired to each other. The avatars load through the client's own
// session.
class EventsWireframe final
{
public:
    static std::shared_ptr<EventsPresenter> createModule(
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<CoreDataStackService> stack = nullptr);
};
