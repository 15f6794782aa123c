#pragma once

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateProtocols.h"

#include <QJsonObject>

// Sends the estimates to the site as an update of the issue's "timetracking" field.
class TimeTrackingSetEstimateRemoteDataManager final
    : public TimeTrackingSetEstimateRemoteDataManagerInputProtocol,
      public std::enable_shared_from_this<TimeTrackingSetEstimateRemoteDataManager>
{
public:
    explicit TimeTrackingSetEstimateRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~TimeTrackingSetEstimateRemoteDataManager() override;

    // {"timetracking": {"originalEstimate": …, "remainingEstimate": …}}, with each estimate
    // that is given (an empty text too).
    static QJsonObject updatedFields(
        const std::optional<QString> &originalEstimate, const std::optional<QString> &remainingEstimate);

    void setRemoteRequestHandler(
        std::weak_ptr<TimeTrackingSetEstimateRemoteDataManagerOutputProtocol> handler) override
    {
        m_remoteRequestHandler = std::move(handler);
    }
    void setEstimate(qint64 issueId, const std::optional<QString> &originalEstimate,
        const std::optional<QString> &remainingEstimate) override;

private:
    std::weak_ptr<TimeTrackingSetEstimateRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    const std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};
