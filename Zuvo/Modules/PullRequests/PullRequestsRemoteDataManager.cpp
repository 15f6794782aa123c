/*
 * Turns a request into a call of the API client and reports the result to the handler as either
 * data or a failure. The request is captured with the callback, so each answer goes back with the
 * request it belongs to.
 */
#include "Modules/PullRequests/PullRequestsRemoteDataManager.h"

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Services/LogCategories.h"

PullRequestsRemoteDataManager::PullRequestsRemoteDataManager(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

PullRequestsRemoteDataManager::~PullRequestsRemoteDataManager()
{
    traceDeinit("PullRequestsRemoteDataManager");
}

void PullRequestsRemoteDataManager::fetchPullRequests(const PullRequestsRequest &request)
{
    if (!m_jiraAPIClient)
        return;
    // Keeps this object alive for as long as the client holds the callback. It has to be owned by
    // a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    m_jiraAPIClient->developmentStatus(request.issueId, request.applicationType,
        DevelopmentStatus::DataType::pullRequest,
        [self, request](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
            const std::optional<ZuvoDataKitError> &error) {
            // Locked only when the answer arrives; if the handler is gone by then, the answer is
            // dropped.
            const auto handler = self->m_remoteRequestHandler.lock();
            if (!handler)
                return;
            // A failure counts as a host without pull requests.
            if (error || !data)
                handler->didFail(request);
            else
                handler->didReceive(*data, request);
        });
}
