#pragma once

#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"

#include <memory>

class ImageLoader;

// Builds field editors: one per field shown, kept by its owner, which places the view
// controller's widget (viewControllerObject) in its own form.
class CustomFieldInputWireframe final : public CustomFieldInputWireframeProtocol
{
public:
    // The editor of a field of the issue for the client's signed-in account, or the reason
    // the field cannot be edited (nothing is made then). The pick list's icons come through
    // `images` when given.
    static DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> createModule(CustomField *customField,
        Issue *issue, const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient, ImageLoader *images = nullptr);
    // An editor that shows a title and a value and edits nothing.
    static std::shared_ptr<CustomFieldInputPresenterProtocol> createPlainModule(const QString &title,
        const QString &value, const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient, ImageLoader *images = nullptr);
};
