/*
 * Links the presenter to the data managers for one kind of request, setting estimates. Ownership
 * runs one way, from the presenter to this object and on to the managers, while answers travel
 * back over weak links.
 */
#pragma once

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateProtocols.h"

// The set-estimate dialog's interactor: hands the estimates to the remote data manager
// and its answer back to the presenter.
class TimeTrackingSetEstimateInteractor final : public TimeTrackingSetEstimateInteractorInputProtocol,
                                                public TimeTrackingSetEstimateRemoteDataManagerOutputProtocol,
                                                public TimeTrackingSetEstimateLocalDataManagerOutputProtocol
{
public:
    ~TimeTrackingSetEstimateInteractor() override;

    // TimeTrackingSetEstimateInteractorInputProtocol
    void setPresenter(std::weak_ptr<TimeTrackingSetEstimateInteractorOutputProtocol> presenter) override
    {
        m_presenter = std::move(presenter);
    }
    void setLocalDataManager(
        std::shared_ptr<TimeTrackingSetEstimateLocalDataManagerInputProtocol> manager) override
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(
        std::shared_ptr<TimeTrackingSetEstimateRemoteDataManagerInputProtocol> manager) override
    {
        m_remoteDataManager = std::move(manager);
    }
    // An estimate without a value is passed on as such, which differs from an empty string: the
    // remote data manager updates only the estimates that are given.
    void setEstimate(qint64 issueId, const std::optional<QString> &originalEstimate,
        const std::optional<QString> &remainingEstimate) override;

    // TimeTrackingSetEstimateRemoteDataManagerOutputProtocol
    void didSetEstimate() override;
    void didFailToSetEstimate(const ZuvoDataKitError &error) override;

private:
    // Weak because the presenter holds this interactor by shared pointer; a strong link back would
    // form a cycle and keep both alive.
    std::weak_ptr<TimeTrackingSetEstimateInteractorOutputProtocol> m_presenter;
    std::shared_ptr<TimeTrackingSetEstimateLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<TimeTrackingSetEstimateRemoteDataManagerInputProtocol> m_remoteDataManager;
};
