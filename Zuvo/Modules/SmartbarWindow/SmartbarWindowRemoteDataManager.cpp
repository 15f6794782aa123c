/*
 * Turns a key into a JQL search, sends it through the API client and passes the answer on with the
 * number the caller gave, which it does not interpret. The handler is held weakly, since the
 * interactor that receives the answers owns this data manager.
 */
#include "Modules/SmartbarWindow/SmartbarWindowRemoteDataManager.h"

#include "IssueCollections/IssueSearchRequest.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/JqlText.h"
#include "Services/LogCategories.h"

std::optional<QString> SmartbarWindowRemoteDataManager::jql(const QString &text)
{
    // Trimmed before the test, so spaces around a pasted key neither fail it nor reach the query.
    const QString key = text.trimmed();
    if (!JqlText::isIssueKey(key))
        return std::nullopt;
    return QStringLiteral("issueKey = ") + JqlText::quoted(key);
}

SmartbarWindowRemoteDataManager::SmartbarWindowRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

SmartbarWindowRemoteDataManager::~SmartbarWindowRemoteDataManager()
{
    traceDeinit("SmartbarWindowRemoteDataManager");
}

void SmartbarWindowRemoteDataManager::search(const QString &text, quint64 search)
{
    const std::optional<QString> query = jql(text);
    if (!query)
        return;
    // Without a signed-in account there is nobody to ask; the window says so.
    auto self = shared_from_this();
    searchIssues(
        m_jiraAPIClient.get(), *query,
        [self, search](const QByteArray &data) {
            // Locked only when the answer arrives; if the handler has gone by then, the answer is
            // dropped.
            if (const auto handler = self->m_remoteRequestHandler.lock())
                handler->didFetch(data, search);
        },
        [self, search](const ZuvoDataKitError &error) {
            if (const auto handler = self->m_remoteRequestHandler.lock())
                handler->didFail(error, search);
        });
}
