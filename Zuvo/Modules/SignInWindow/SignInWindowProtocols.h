#pragma once

#include "Accounts/AccountType.h"
#include "Modules/SignInWindow/SignInWindowState.h"
#include "NetworkKit/URLRequest.h"
#include "Services/Alertable.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class Account;
class User;

// The sign-in window as its presenter sees it; its alerts are sheets on the window, none
// while the window already shows one.
class SignInWindowControllerProtocol : public Alertable
{
public:
    virtual ~SignInWindowControllerProtocol() = default;

    virtual void show(const SignInWindowState &state) = 0;
    // The web view loads the request into its main frame.
    virtual void load(const URLRequest &request) = 0;
    virtual void stopLoadingWebView() = 0;
    // Forgets every cookie the web view's own profile holds.
    virtual void deleteWebViewCookies() = 0;
    // A question sheet with a confirming and a cancelling button; `answer` runs once with
    // the choice. When no sheet can be shown the answer is "no".
    virtual void askToConfirm(const QString &title, const QString &message, const QString &confirmTitle,
        std::function<void(bool confirmed)> answer)
        = 0;
};

// What the window controller reports to the presenter, on the main thread.
class SignInWindowPresenterProtocol
{
public:
    virtual ~SignInWindowPresenterProtocol() = default;

    virtual void viewDidLoad() = 0;
    // The web road: the sign-in button of the site address form, or Return in its field.
    virtual void didEnterDomain(const QString &webProtocol, const QString &domain) = 0;
    // The password road; called only with a non-empty address, user name and password.
    virtual void signIn(
        const QString &webProtocol, const QString &domain, const QString &username, const QString &password)
        = 0;
    // The web page starts loading an address (a link, a form).
    virtual void webViewDidStartLoading(const QUrl &url) = 0;
    // The page's main frame asks for an address: the load's first, and each redirect.
    virtual void webViewWillRequest(const QUrl &url) = 0;
    virtual void webViewDidFinishLoading(const QUrl &url) = 0;
    // The page could not be loaded (no such host, refused connection, bad certificate).
    virtual void webViewDidFailLoading(const QUrl &url, const QString &errorText) = 0;
    // The web view's cookie store gained or lost a cookie.
    virtual void webViewDidReceiveCookie(const QNetworkCookie &cookie) = 0;
    virtual void webViewDidRemoveCookie(const QNetworkCookie &cookie) = 0;
    virtual void didTapBack() = 0;
    virtual void didSelectBasicAuthentication() = 0;
    virtual void didSelectWebAuthentication() = 0;
};

// What the presenter asks of the interactor.
class SignInWindowInteractorInputProtocol
{
public:
    virtual ~SignInWindowInteractorInputProtocol() = default;

    // The current user, signed by the site's cookies in the REST client's cookie jar, then the
    // site's server information (signed the same way), which names the kind of site.
    virtual void fetchCurrentUser(const QString &webProtocol, const QString &domain) = 0;
    // The current user, signed by the user name and password.
    virtual void fetchCurrentUser(
        const QString &webProtocol, const QString &domain, const QString &username, const QString &password)
        = 0;
    // Answers of requests started before this call are dropped.
    virtual void cancelCurrentUserRequests() = 0;
    // A cookie account (its cookie value in the keychain) or a Basic account (its password
    // in the keychain), with its server, in the main context; null when it cannot be made.
    virtual Account *createAccount(User *user, const QString &webProtocol, const QString &domain,
        const QNetworkCookie &cookie, AccountType type)
        = 0;
    virtual Account *createAccount(User *user, const QString &webProtocol, const QString &domain,
        const QString &username, const QString &password, AccountType type)
        = 0;
    virtual void setCurrentAccount(Account *account) = 0;
    // Deletes what this sign-in created and has not handed on (users, servers, accounts and
    // the accounts' keychain items). Accounts that existed before are never touched.
    virtual void deleteCreatedObjects() = 0;
    // The account was handed on: what this sign-in created now belongs to the application.
    virtual void keepCreatedObjects() = 0;
};

// What the interactor tells the presenter, on the main thread.
class SignInWindowInteractorOutputProtocol
{
public:
    virtual ~SignInWindowInteractorOutputProtocol() = default;

    // `siteKind` is the kind the site names itself; none when it did not say.
    virtual void webSignInSucceeded(User *user, std::optional<AccountType> siteKind) = 0;
    virtual void webSignInFailed(const ZuvoDataKitError &error) = 0;
    virtual void basicSignInSucceeded(
        User *user, const QString &username, const QString &password, std::optional<AccountType> siteKind)
        = 0;
    virtual void basicSignInFailed(const ZuvoDataKitError &error) = 0;
};

class SignInWindowRemoteDataManagerInputProtocol
{
public:
    virtual ~SignInWindowRemoteDataManagerInputProtocol() = default;

    virtual void fetchCurrentUser(const QString &webProtocol, const QString &domain) = 0;
    virtual void fetchCurrentUser(
        const QString &webProtocol, const QString &domain, const QString &username, const QString &password)
        = 0;
    virtual void cancelCurrentUserRequests() = 0;
    virtual void setCurrentAccount(Account *account) = 0;
};

class SignInWindowRemoteDataManagerOutputProtocol
{
public:
    virtual ~SignInWindowRemoteDataManagerOutputProtocol() = default;

    // The current user's answer, and the kind of site its server information names.
    virtual void webCurrentUserReceived(const QByteArray &data, std::optional<AccountType> siteKind) = 0;
    virtual void webCurrentUserFailed(const ZuvoDataKitError &error) = 0;
    virtual void basicCurrentUserReceived(const QByteArray &data, const QString &username, const QString &password,
        std::optional<AccountType> siteKind)
        = 0;
    virtual void basicCurrentUserFailed(const ZuvoDataKitError &error) = 0;
};

class SignInWindowLocalDataManagerInputProtocol
{
public:
    virtual ~SignInWindowLocalDataManagerInputProtocol() = default;

    virtual Account *createAccount(User *user, const QString &webProtocol, const QString &domain,
        const QNetworkCookie &cookie, AccountType type)
        = 0;
    virtual Account *createAccount(User *user, const QString &webProtocol, const QString &domain,
        const QString &username, const QString &password, AccountType type)
        = 0;
    // Notes a user made from the current-user answer, so that deleteCreatedObjects can
    // remove it when the sign-in fails later on.
    virtual void noteCreatedUser(User *user) = 0;
    virtual void deleteCreatedObjects() = 0;
    virtual void keepCreatedObjects() = 0;
};

// Whoever opened the sign-in window: told once the user is signed in. The account is in
// the main context (its save is queued) and already the REST client's current account.
// The delegate closes the window and lets go of its controller.
class SignInWindowWireframeDelegate
{
public:
    virtual ~SignInWindowWireframeDelegate() = default;

    virtual void signInWindowDidSignIn(Account *account) = 0;
};

class SignInWindowWireframeProtocol
{
public:
    virtual ~SignInWindowWireframeProtocol() = default;

    // Tells the delegate, when there still is one.
    virtual void didSignIn(Account *account) = 0;
};
