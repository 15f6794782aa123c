#pragma once

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateProtocols.h"

#include <memory>

// Builds the set-estimate dialog. The caller keeps the presenter, which keeps every other
// part, and sets its delegate.
class TimeTrackingSetEstimateWireframe final : public TimeTrackingSetEstimateWireframeProtocol
{
public:
    static std::shared_ptr<TimeTrackingSetEstimatePresenterProtocol> createModule(
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
};
