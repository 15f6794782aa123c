#pragma once

#include "Modules/SignInWindow/SignInWindowProtocols.h"

#include <memory>

class HTTPCookieStorage;
class JiraAPIClientProtocol;
class KeychainStore;
class SignInWindowController;

// Builds the sign-in module and passes the signed-in account on to whoever asked for the
// sign-in: the application at launch when the store holds no account, or a main window
// whose session the server refused. The module never closes its own window.
class SignInWindowWireframe final : public SignInWindowWireframeProtocol
{
public:
    // The whole module; the caller keeps the window controller (which keeps the rest) until
    // its delegate is told, shows the window on its own or as a sheet, and then lets go.
    // The keychain is the one the client's account manager reads; the cookie storage is the
    // client's cookie jar (the process's shared one).
    static std::shared_ptr<SignInWindowController> createModule(
        std::weak_ptr<SignInWindowWireframeDelegate> delegate,
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<KeychainStore> keychain);
    static std::shared_ptr<SignInWindowController> createModule(
        std::weak_ptr<SignInWindowWireframeDelegate> delegate,
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<KeychainStore> keychain,
        HTTPCookieStorage &cookieStorage);

    void setDelegate(std::weak_ptr<SignInWindowWireframeDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    void didSignIn(Account *account) override;

private:
    std::weak_ptr<SignInWindowWireframeDelegate> m_delegate;
};
