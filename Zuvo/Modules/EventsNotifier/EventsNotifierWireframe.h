#pragma once

#include "Modules/EventsNotifier/EventsNotifierPresenter.h"

#include <memory>

class CoreDataStackService;
class JiraAPIClientProtocol;

// Builds the events notifier: presenter, interactor and the two data managers, wired to
// each other, for the program's whole run. It has no screen.
class EventsNotifierWireframe final
{
public:
    static std::shared_ptr<EventsNotifierPresenter> createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        EventsNotifierPresenter::Services services = EventsNotifierPresenter::defaultServices(),
        std::shared_ptr<CoreDataStackService> stack = nullptr);
};
