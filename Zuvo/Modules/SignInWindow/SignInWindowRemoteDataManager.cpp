#include "Modules/SignInWindow/SignInWindowRemoteDataManager.h"

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/JiraAPIClientProtocol.h"

SignInWindowRemoteDataManager::SignInWindowRemoteDataManager(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

void SignInWindowRemoteDataManager::setRemoteRequestHandler(
    std::weak_ptr<SignInWindowRemoteDataManagerOutputProtocol> handler)
{
    m_remoteRequestHandler = std::move(handler);
}

void SignInWindowRemoteDataManager::fetchCurrentUser(const QString &webProtocol, const QString &domain)
{
    // The completion keeps the data manager until it has run.
    auto self = shared_from_this();
    const int generation = m_generation;
    m_jiraAPIClient->currentUser(webProtocol, domain,
        [self, generation](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
            const std::optional<ZuvoDataKitError> &error) {
            const auto handler = self->m_remoteRequestHandler.lock();
            if (!handler || generation != self->m_generation)
                return;
            if (error)
                handler->webCurrentUserFailed(*error);
            else if (data)
                handler->webCurrentUserReceived(*data);
            else
                handler->webCurrentUserFailed(ZuvoDataKitError::empty());
        });
}

void SignInWindowRemoteDataManager::fetchCurrentUser(
    const QString &webProtocol, const QString &domain, const QString &username, const QString &password)
{
    auto self = shared_from_this();
    const int generation = m_generation;
    m_jiraAPIClient->currentUser(webProtocol, domain, username, password,
        [self, generation, username, password](const std::optional<QByteArray> &data,
            const std::optional<URLResponse> &, const std::optional<ZuvoDataKitError> &error) {
            const auto handler = self->m_remoteRequestHandler.lock();
            if (!handler || generation != self->m_generation)
                return;
            if (error)
                handler->basicCurrentUserFailed(*error);
            else if (data)
                handler->basicCurrentUserReceived(*data, username, password);
            else
                handler->basicCurrentUserFailed(ZuvoDataKitError::empty());
        });
}

void SignInWindowRemoteDataManager::cancelCurrentUserRequests()
{
    ++m_generation;
}

void SignInWindowRemoteDataManager::setCurrentAccount(Account *account)
{
    if (const std::shared_ptr<AccountManagerService> manager = m_jiraAPIClient->accountManager())
        manager->setCurrentAccount(account);
}
