#pragma once

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateProtocols.h"
#include "Services/LogCategories.h"

// The dialog keeps nothing in the store: its local data manager only holds its link.
class TimeTrackingSetEstimateLocalDataManager final
    : public TimeTrackingSetEstimateLocalDataManagerInputProtocol
{
public:
    ~TimeTrackingSetEstimateLocalDataManager() override
    {
        traceDeinit("TimeTrackingSetEstimateLocalDataManager");
    }

    void setLocalRequestHandler(
        std::weak_ptr<TimeTrackingSetEstimateLocalDataManagerOutputProtocol> handler) override
    {
        m_localRequestHandler = std::move(handler);
    }

private:
    std::weak_ptr<TimeTrackingSetEstimateLocalDataManagerOutputProtocol> m_localRequestHandler;
};
