#pragma once

#include "Modules/CreateIssue/CreateIssueProtocols.h"

#include <QList>
#include <QUrl>

#include <memory>

class CoreDataStackService;
class CreateIssuePresenter;
class ImageLoader;

// Builds the create-issue module (presenter, interactor, data managers, view controller,
// mention list) for a draft, or a new draft when none is given, and the field editors of
// its rows.
class CreateIssueWireframe final : public CreateIssueWireframeProtocol
{
public:
    explicit CreateIssueWireframe(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, ImageLoader *images = nullptr);

    // The view controller is the presenter's (viewControllerObject); it is not shown yet.
    static std::shared_ptr<CreateIssuePresenter> createModule(Issue *issue,
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<CoreDataStackService> stack = nullptr);
    // The module's view controller (the window's content).
    static QObject *viewControllerOf(const CreateIssuePresenter &presenter);

    DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> makeFieldEditor(
        CustomField *customField, Issue *issue) override;

private:
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    ImageLoader *m_images = nullptr;
};
