#pragma once

#include "Modules/NewIssueTableCell/NewIssueTableCellProtocols.h"

#include <memory>

class CoreDataStackService;
class ImageLoader;
class JiraAPIClientProtocol;
class NewIssueTableCellPresenter;

// Builds the inline new-issue row module (its presenter, interactor, data managers, view
// controller) and the field editors the row shows. The caller sets the presenter's delegate
// and shows its view controller as a row.
class NewIssueTableCellWireframe final : public NewIssueTableCellWireframeProtocol
{
public:
    explicit NewIssueTableCellWireframe(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, ImageLoader *images = nullptr);

    // A card of a board column (isCard) or a row of the backlog.
    static std::shared_ptr<NewIssueTableCellPresenter> createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        bool isCard, std::shared_ptr<CoreDataStackService> stack = nullptr, ImageLoader *images = nullptr);

    DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> makeFieldEditor(
        CustomField *customField, Issue *issue) override;

private:
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    ImageLoader *m_images = nullptr;
};
