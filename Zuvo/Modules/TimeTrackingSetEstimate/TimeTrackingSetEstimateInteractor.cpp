/*
 * Passes the estimates down to the remote data manager and its answer up to the presenter, without
 * changing either. The presenter is locked anew for each answer, so one that arrives after the
 * presenter is gone is dropped.
 */
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateInteractor.h"

#include "Services/LogCategories.h"

TimeTrackingSetEstimateInteractor::~TimeTrackingSetEstimateInteractor()
{
    traceDeinit("TimeTrackingSetEstimateInteractor");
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
