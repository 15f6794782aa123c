/*
 * Sends the search's query and deletion requests through the API client and hands each answer to
 * the request handler. The handler is held weakly and locked only when an answer is delivered, so
 * an answer that comes after it is gone is dropped. The search number passes through the callbacks
 * unchanged, which lets the handler match an answer to the search that asked.
 */
#include "Modules/Search/SearchRemoteDataManager.h"

#include "IssueCollections/IssueSearchRequest.h"
#include "Model/Issue.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/ObjectsOfRequest.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"

SearchRemoteDataManager::SearchRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

SearchRemoteDataManager::~SearchRemoteDataManager()
{
    traceDeinit("SearchRemoteDataManager");
}

void SearchRemoteDataManager::search(const QString &jql, quint64 search)
{
    // shared_from_this needs an instance already owned by a shared_ptr; both callbacks capture the
    // result, so `self` stays valid whichever of them runs.
    auto self = shared_from_this();
    searchIssues(
        m_jiraAPIClient.get(), jql,
        [self, search](const QByteArray &data) {
            if (const auto handler = self->m_remoteRequestHandler.lock())
                handler->remoteSearchDidSucceed(data, search);
        },
        [self, search](const ZuvoDataKitError &error) {
            if (const auto handler = self->m_remoteRequestHandler.lock())
                handler->remoteSearchDidFail(error, search);
        });
}

void SearchRemoteDataManager::deleteIssue(Issue *issue)
{
    if (!m_jiraAPIClient || !issue)
        return;
    // This failure is reported inside the call itself, so the handler can be entered before
    // deleteIssue returns.
    if (issue->id() <= 0) {
        // An issue without an id is one the site does not know: no request names it.
        if (const auto handler = m_remoteRequestHandler.lock())
            //% "The issue is not on the site yet."
            handler->remoteDeleteDidFail(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                DataKitStrings::localized(
                    QT_TRID_NOOP("SearchRemoteDataManager_issue_without_id"), "The issue is not on the site yet.")));
        return;
    }
    auto self = shared_from_this();
    // The callback carries this reference rather than the raw pointer, since the issue may leave
    // the store before the answer comes; first() is then null.
    const ObjectsOfRequest deleted = ObjectsOfRequest::of(QList<Issue *> { issue });
    m_jiraAPIClient->deleteIssue(QString::number(issue->id()),
        [self, deleted](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
            const std::optional<ZuvoDataKitError> &error) {
            const auto handler = self->m_remoteRequestHandler.lock();
            if (!handler)
                return;
            if (const auto failed = actionAnswerError(data, error))
                handler->remoteDeleteDidFail(*failed);
            else
                handler->remoteDeleteDidSucceed(deleted.first<Issue>());
        });
}
