#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateInteractor.h"

#include <cstdio>

TimeTrackingSetEstimateInteractor::~TimeTrackingSetEstimateInteractor()
{
    std::printf("Deinit TimeTrackingSetEstimateInteractor\n");
}

void TimeTrackingSetEstimateInteractor::setEstimate(qint64 issueId,
    const std::optional<QString> &originalEstimate, const std::optional<QString> &remainingEstimate)
{
    if (m_remoteDataManager)
        m_remoteDataManager->setEstimate(issueId, originalEstimate, remainingEstimate);
}

void TimeTrackingSetEstimateInteractor::didSetEstimate()
{
    if (const auto presenter = m_presenter.lock())
        presenter->didSetEstimate();
}

void TimeTrackingSetEstimateInteractor::didFailToSetEstimate(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFailToSetEstimate(error);
}
