/*
 * Turns up to two estimates into one issue update and passes the outcome on. setEstimate() has
 * updatedFields() build the body and hands it to the client; the answer then leads to one of the
 * handler's two methods, didSetEstimate() or didFailToSetEstimate(). The handler is looked up when
 * the answer comes, not when the request is sent.
 */
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateRemoteDataManager.h"

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/ClientAnswer.h"
#include "Services/LogCategories.h"

TimeTrackingSetEstimateRemoteDataManager::TimeTrackingSetEstimateRemoteDataManager(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

TimeTrackingSetEstimateRemoteDataManager::~TimeTrackingSetEstimateRemoteDataManager()
{
    traceDeinit("TimeTrackingSetEstimateRemoteDataManager");
}

QJsonObject TimeTrackingSetEstimateRemoteDataManager::updatedFields(
    const std::optional<QString> &originalEstimate, const std::optional<QString> &remainingEstimate)
{
    QJsonObject timeTracking;
    // A missing estimate leaves its key out: "1w 2d" with no remaining estimate gives
    // {"timetracking": {"originalEstimate": "1w 2d"}}. With neither, the inner object is empty but
    // still there.
    if (originalEstimate)
        timeTracking.insert(QStringLiteral("originalEstimate"), *originalEstimate);
    if (remainingEstimate)
        timeTracking.insert(QStringLiteral("remainingEstimate"), *remainingEstimate);
    return QJsonObject { { QStringLiteral("timetracking"), timeTracking } };
}

// Call this only on a manager that a shared_ptr owns: shared_from_this() throws std::bad_weak_ptr
// otherwise.
void TimeTrackingSetEstimateRemoteDataManager::setEstimate(qint64 issueId,
    const std::optional<QString> &originalEstimate, const std::optional<QString> &remainingEstimate)
{
    if (!m_jiraAPIClient)
        return;
    // The request holds this manager until it is answered; the answer reaches the
    // interactor only while it is still there. The site answers an update "204 No
    // Content".
    auto self = shared_from_this();
    m_jiraAPIClient->updateIssue(issueId, updatedFields(originalEstimate, remainingEstimate),
        ClientAnswer::block([self](const ClientAnswer &answer) {
            // The locked pointer keeps the handler alive until this block returns.
            const auto handler = self->m_remoteRequestHandler.lock();
            if (!handler)
                return;
            if (const auto failure = answer.bodilessWriteFailure())
                handler->didFailToSetEstimate(*failure);
            else
                handler->didSetEstimate();
        }));
}
