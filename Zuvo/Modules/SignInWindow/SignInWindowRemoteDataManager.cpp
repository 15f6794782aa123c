/*
 * Turns a sign-in check into two chained requests: the current user first and, only when that
 * brought data, the server information signed the same way. The completions hold the data manager
 * strongly, so it lives until they have run, but they hold the handler weakly and give up when it
 * is gone. Each completion also compares the generation it captured with m_generation, so a cancel
 * at either stage silences the rest of the chain. A failed current user ends the chain as a
 * failure, while failed server information still ends in success, with no kind.
 */
#include "Modules/SignInWindow/SignInWindowRemoteDataManager.h"

#include "Accounts/AccountManagerService.h"
#include "Modules/SignInWindow/SignInWindowSiteAddress.h"
#include "NetworkKit/JiraAPIClientProtocol.h"

SignInWindowRemoteDataManager::SignInWindowRemoteDataManager(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

void SignInWindowRemoteDataManager::setRemoteRequestHandler(
    std::weak_ptr<SignInWindowRemoteDataManagerOutputProtocol> handler)
{
    // Held weakly: until a handler is set, or once it is gone, answers are dropped without a
    // report.
    m_remoteRequestHandler = std::move(handler);
}

void SignInWindowRemoteDataManager::fetchCurrentUser(const QString &webProtocol, const QString &domain)
{
    // The completion keeps the data manager until it has run.
    auto self = shared_from_this();
    // Captured by value: a request started at generation 0 finds 1 after a cancel, and its
    // completion returns without calling the handler.
    const int generation = m_generation;
    m_jiraAPIClient->currentUser(webProtocol, domain,
        [self, generation, webProtocol, domain](const std::optional<QByteArray> &data,
            const std::optional<URLResponse> &, const std::optional<ZuvoDataKitError> &error) {
            const auto handler = self->m_remoteRequestHandler.lock();
            if (!handler || generation != self->m_generation)
                return;
            // The error is tested before the data, so an answer that brings both counts as a
            // failure.
            if (error)
                handler->webCurrentUserFailed(*error);
            else if (!data)
                handler->webCurrentUserFailed(ZuvoDataKitError::empty());
            else
                self->m_jiraAPIClient->serverInfo(
                    webProtocol, domain, self->siteKindHandler(generation, [user = *data](auto handler, auto kind) {
                        handler->webCurrentUserReceived(user, kind);
                    }));
        });
}

// The user name and password are captured in the completion because they also sign the second
// request and go back to the handler with the answer; no member keeps them.
void SignInWindowRemoteDataManager::fetchCurrentUser(
    const QString &webProtocol, const QString &domain, const QString &username, const QString &password)
{
    auto self = shared_from_this();
    // Starting a request does not raise the generation, so two requests with no cancel between
    // them would both deliver.
    const int generation = m_generation;
    m_jiraAPIClient->currentUser(webProtocol, domain, username, password,
        [self, generation, webProtocol, domain, username, password](const std::optional<QByteArray> &data,
            const std::optional<URLResponse> &, const std::optional<ZuvoDataKitError> &error) {
            const auto handler = self->m_remoteRequestHandler.lock();
            if (!handler || generation != self->m_generation)
                return;
            if (error)
                handler->basicCurrentUserFailed(*error);
            else if (!data)
                handler->basicCurrentUserFailed(ZuvoDataKitError::empty());
            else
                self->m_jiraAPIClient->serverInfo(webProtocol, domain, username, password,
                    self->siteKindHandler(generation, [user = *data, username, password](auto handler, auto kind) {
                        handler->basicCurrentUserReceived(user, username, password, kind);
                    }));
        });
}

// The answer of the server information asked after the current user: the kind it names, or
// none when the site did not answer it (an older site, a refusal), for the presenter to
// fall back on the host name.
JiraAPICompletionBlock SignInWindowRemoteDataManager::siteKindHandler(int generation,
    std::function<void(std::shared_ptr<SignInWindowRemoteDataManagerOutputProtocol>, std::optional<AccountType>)> deliver)
{
    auto self = shared_from_this();
    return [self, generation, deliver = std::move(deliver)](const std::optional<QByteArray> &data,
               const std::optional<URLResponse> &, const std::optional<ZuvoDataKitError> &error) {
        const auto handler = self->m_remoteRequestHandler.lock();
        // Checked a second time, since a cancel may have come after the first check passed, while
        // the server information was under way.
        if (!handler || generation != self->m_generation)
            return;
        deliver(handler, !error && data ? SignInWindowSiteAddress::kindOfSite(*data) : std::nullopt);
    };
}

void SignInWindowRemoteDataManager::cancelCurrentUserRequests()
{
    // Aborts nothing: requests under way run on, and only their answers are ignored. The counter
    // is a plain int, so this call and the completions must share a thread.
    ++m_generation;
}

void SignInWindowRemoteDataManager::setCurrentAccount(Account *account)
{
    // Without an account manager the call does nothing.
    if (const std::shared_ptr<AccountManagerService> manager = m_jiraAPIClient->accountManager())
        manager->setCurrentAccount(account);
}
