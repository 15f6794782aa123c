#pragma once

#include "Modules/SignInWindow/SignInWindowProtocols.h"
#include "NetworkKit/JiraAPIClientProtocol.h"

#include <functional>
#include <memory>

class JiraAPIClientProtocol;

// Asks the REST client for the current user, by cookie or by Basic credentials, then for
// the site's server information signed the same way (the kind of site it names), and
// makes an account the client's current one.
class SignInWindowRemoteDataManager final : public SignInWindowRemoteDataManagerInputProtocol,
                                            public std::enable_shared_from_this<SignInWindowRemoteDataManager>
{
public:
    explicit SignInWindowRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);

    void setRemoteRequestHandler(std::weak_ptr<SignInWindowRemoteDataManagerOutputProtocol> handler);

    void fetchCurrentUser(const QString &webProtocol, const QString &domain) override;
    void fetchCurrentUser(const QString &webProtocol, const QString &domain, const QString &username,
        const QString &password) override;
    void cancelCurrentUserRequests() override;
    void setCurrentAccount(Account *account) override;

private:
    JiraAPICompletionBlock siteKindHandler(int generation,
        std::function<void(std::shared_ptr<SignInWindowRemoteDataManagerOutputProtocol>, std::optional<AccountType>)>
            deliver);

    std::weak_ptr<SignInWindowRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    // Bumped by cancelCurrentUserRequests; an answer of an older generation is dropped.
    int m_generation = 0;
};
