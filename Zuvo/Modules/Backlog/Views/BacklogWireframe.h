#pragma once

#include <memory>

class BacklogPresenter;
class CoreDataStackService;
class IssueCardImageLoader;
class JiraAPIClientProtocol;
class NewIssueTableCellPresenterProtocol;

// Builds the backlog module: its view controller (not shown yet, without a parent),
// presenter, interactor and data managers, wired together. The owner sets the presenter's
// delegate.
class BacklogWireframe final
{
public:
    // The stack gives the data managers the store's contexts (the program's by default);
    // the image loader serves the rows' icons and avatars; the row presenter, when there is
    // one, hosts the inline new-issue row.
    static std::shared_ptr<BacklogPresenter> createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        IssueCardImageLoader *images = nullptr, std::shared_ptr<CoreDataStackService> stack = nullptr,
        std::shared_ptr<NewIssueTableCellPresenterProtocol> newIssueRow = nullptr);
};
