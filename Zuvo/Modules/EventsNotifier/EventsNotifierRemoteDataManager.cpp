/*
 * Passes page requests to the REST client and reads the signed-in user from the client's account
 * manager. Each answer reaches the request handler with the startAt it was asked for, so the
 * receiver knows which page it holds. Without a client no request is sent and no answer follows.
 */
#include "Modules/EventsNotifier/EventsNotifierRemoteDataManager.h"

#include "Accounts/AccountManagerService.h"
#include "Model/Account.h"
#include "Model/User.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Services/LogCategories.h"

EventsNotifierRemoteDataManager::EventsNotifierRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

EventsNotifierRemoteDataManager::~EventsNotifierRemoteDataManager()
{
    traceDeinit("EventsNotifierRemoteDataManager");
}

void EventsNotifierRemoteDataManager::fetchEvents(qint64 startAt)
{
    if (!m_jiraAPIClient)
        return;
    // The callback copies the weak handler instead of capturing this, so an answer may arrive
    // after this object has gone; it is dropped once the handler has gone too.
    const auto handler = m_remoteRequestHandler;
    m_jiraAPIClient->fetchEvents(startAt,
        [handler, startAt](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
            const std::optional<ZuvoDataKitError> &error) {
            if (const auto interactor = handler.lock())
                interactor->didFetchEvents(startAt, data, error);
        });
}

std::optional<QString> EventsNotifierRemoteDataManager::currentUserKey() const
{
    const auto accounts = m_jiraAPIClient ? m_jiraAPIClient->accountManager() : nullptr;
    Account *account = accounts ? accounts->currentAccount() : nullptr;
    User *user = account ? account->user() : nullptr;
    // A null key gives none, while an empty one is returned as it is.
    if (!user || user->userKey().isNull())
        return std::nullopt;
    return user->userKey();
}

std::optional<AccountType> EventsNotifierRemoteDataManager::currentAccountType() const
{
    const auto accounts = m_jiraAPIClient ? m_jiraAPIClient->accountManager() : nullptr;
    return accounts ? accounts->currentAccountType() : std::nullopt;
}
