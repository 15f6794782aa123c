#pragma once

#include <memory>

class Board;
class CoreDataStackService;
class CreateSprintPresenter;
class JiraAPIClientProtocol;

// Builds the create-sprint dialog for a board: view controller (without a parent),
// presenter, interactor and data managers, wired together. The caller sets the
// presenter's delegate and hosts the view controller.
class CreateSprintWireframe final
{
public:
    static std::shared_ptr<CreateSprintPresenter> createModule(Board *board,
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<CoreDataStackService> stack = nullptr);
};
