#pragma once

#include <memory>

class IssueCardImageLoader;
class JiraAPIClientProtocol;
class SearchPresenter;

// Builds the search module: view controller, presenter, interactor and data managers,
// wired; the central view keeps the presenter and makes itself its delegate.
class SearchWireframe
{
public:
    static std::shared_ptr<SearchPresenter> createModule(
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, IssueCardImageLoader *images = nullptr);
};
