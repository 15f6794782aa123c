#pragma once

#include "Modules/AddWorklog/AddWorklogProtocols.h"

#include <memory>

// Builds the add-worklog dialog. The caller keeps the presenter, which keeps every other
// part, and sets its delegate.
class AddWorklogWireframe final : public AddWorklogWireframeProtocol
{
public:
    static std::shared_ptr<AddWorklogPresenterProtocol> createModule(
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
};
