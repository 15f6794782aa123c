#pragma once

#include <functional>
#include <memory>

class CoreDataStackService;
class IssueDetailFieldEditorFactory;
class IssueDetailPickList;
class IssueDetailPresenter;
class JiraAPIClientProtocol;
class ReachabilityProvider;

// Builds the issue detail module: its presenter, interactor, data managers, view
// controller and the child modules it shows in its popover. The caller keeps the
// presenter; it keeps every other part.
class IssueDetailWireframe
{
public:
    // What tests put in place of the program's parts; an empty field takes the default.
    struct Dependencies
    {
        std::shared_ptr<CoreDataStackService> localDataManager;
        std::shared_ptr<ReachabilityProvider> reachability;
        std::shared_ptr<IssueDetailPickList> pickList;
        std::shared_ptr<IssueDetailFieldEditorFactory> fieldEditors;
        bool makeReachability = true;
    };

    static std::shared_ptr<IssueDetailPresenter> createModule(
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, bool isIssueWindowable);
    static std::shared_ptr<IssueDetailPresenter> createModule(
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, bool isIssueWindowable, Dependencies dependencies);

private:
    // The work-log and estimate dialogs and the pull-request panel, with the same client.
    static void makeChildModules(
        const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient, const std::shared_ptr<IssueDetailPresenter> &presenter);
};
