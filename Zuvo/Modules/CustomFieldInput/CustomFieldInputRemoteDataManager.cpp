/*
 * Relays suggestion requests to the REST client and turns each answer into one call on the
 * handler, a load or a failure. The issue field and the query travel through the callback
 * unchanged, so the receiver can tell which request an answer belongs to.
 */
#include "Modules/CustomFieldInput/CustomFieldInputRemoteDataManager.h"

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "NetworkKit/JiraAPIConstants.h"
#include "Services/LogCategories.h"

CustomFieldInputRemoteDataManager::CustomFieldInputRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

CustomFieldInputRemoteDataManager::~CustomFieldInputRemoteDataManager()
{
    traceDeinit("CustomFieldInputRemoteDataManager");
}

std::optional<QString> CustomFieldInputRemoteDataManager::baseURL() const
{
    const std::shared_ptr<AccountManagerService> accounts = m_jiraAPIClient ? m_jiraAPIClient->accountManager() : nullptr;
    if (!accounts)
        return std::nullopt;
    const CurrentAccountValues account = accounts->currentAccountValues();
    if (!account.hostname || account.hostname->isEmpty())
        return std::nullopt;
    const QString protocol = account.webProtocol.isEmpty() ? JiraAPI::Constants::defaultProtocol : account.webProtocol;
    return protocol + *account.hostname;
}

void CustomFieldInputRemoteDataManager::fetchAutocomplete(
    const QUrl &url, const IssueField &issueField, const std::optional<QString> &query)
{
    // Without a client the request ends here and the handler hears nothing.
    if (!m_jiraAPIClient)
        return;
    // The request keeps the data manager until its answer is in.
    m_jiraAPIClient->autocomplete(url,
        [self = shared_from_this(), issueField, query](const std::optional<QByteArray> &data,
            const std::optional<URLResponse> &, const std::optional<ZuvoDataKitError> &error) {
            // The handler is held weakly, so an answer that arrives after it has gone is dropped.
            const auto handler = self->m_remoteRequestHandler.lock();
            if (!handler)
                return;
            // An error wins over data that came with it; an answer with neither is reported as a
            // failure.
            if (error)
                handler->autocompleteDidFail(*error, issueField, query);
            else if (data)
                handler->autocompleteDidLoad(*data, issueField, query);
            else
                handler->autocompleteDidFail(ZuvoDataKitError::empty(), issueField, query);
        });
}
