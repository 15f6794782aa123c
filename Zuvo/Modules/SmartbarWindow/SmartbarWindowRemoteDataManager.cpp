#include "Modules/SmartbarWindow/SmartbarWindowRemoteDataManager.h"

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/JqlText.h"
#include "Services/LogCategories.h"

std::optional<QString> SmartbarWindowRemoteDataManager::jql(const QString &text)
{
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
    if (!m_jiraAPIClient) {
        // Without a signed-in account there is nobody to ask; the window says so.
        if (const auto handler = m_remoteRequestHandler.lock())
            handler->didFail(ZuvoDataKitError::noAccount(), search);
        return;
    }
    auto self = shared_from_this();
    m_jiraAPIClient->search(*query, 0,
        [self, search](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
            const std::optional<ZuvoDataKitError> &error) {
            const auto handler = self->m_remoteRequestHandler.lock();
            if (!handler)
                return;
            if (error)
                handler->didFail(*error, search);
            else if (!data)
                handler->didFail(ZuvoDataKitError::empty(), search);
            else
                handler->didFetch(*data, search);
        });
}
