#pragma once

#include <memory>

class CoreDataStackService;
class IssueCardImageLoader;
class IssueListPresenter;
class JiraAPIClientProtocol;

// Builds the issue list module of a central view; the caller sets its delegate.
class IssueListWireframe
{
public:
    // The rows' icons and avatars come through the image loader, when one is given; the
    // store is the application's when none is given.
    static std::shared_ptr<IssueListPresenter> createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        IssueCardImageLoader *images = nullptr, std::shared_ptr<CoreDataStackService> stack = nullptr);
};
