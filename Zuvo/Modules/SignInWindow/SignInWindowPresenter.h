#pragma once

#include "Modules/SignInWindow/SignInWindowProtocols.h"

#include <QStringList>

#include <memory>
#include <optional>

class HTTPCookieStorage;

// Drives the sign-in: decides from the typed address whether the site is a cloud site or
// a server installation, runs the web road (the site's own sign-in page, then the session
// cookie it left) or the password road (a Basic current-user request), stores the account
// and hands it to the module's delegate. After any failure it goes back to a clean slate:
// what this sign-in created is deleted, the site's cookies are dropped, and accounts that
// existed before (the one in use, when the main window asks for a new sign-in) stay.
class SignInWindowPresenter final : public SignInWindowPresenterProtocol,
                                    public SignInWindowInteractorOutputProtocol,
                                    public std::enable_shared_from_this<SignInWindowPresenter>
{
public:
    enum class LoginType { cloud, server };

    // The setting "SignInWindowPresenter.cloudHostSuffixes" (a list of host suffixes) of the
    // program's settings; its registered default is the two hosts of the cloud service's sites.
    static QStringList cloudHostSuffixes();

    // The cookie storage is the REST client's cookie jar: the web road copies the site's
    // cookies from the web view into it, and the current-user request is signed from it.
    explicit SignInWindowPresenter(
        HTTPCookieStorage &cookieStorage, QStringList cloudSuffixes = cloudHostSuffixes());

    void setWindowController(std::weak_ptr<SignInWindowControllerProtocol> windowController);
    void setInteractor(std::shared_ptr<SignInWindowInteractorInputProtocol> interactor);
    void setWireframe(std::shared_ptr<SignInWindowWireframeProtocol> wireframe);

    std::optional<LoginType> loginType() const { return m_loginType; }
    const std::optional<QString> &webProtocol() const { return m_webProtocol; }
    const std::optional<QString> &domain() const { return m_domain; }

    // SignInWindowPresenterProtocol
    void viewDidLoad() override;
    void didEnterDomain(const QString &webProtocol, const QString &domain) override;
    void signIn(const QString &webProtocol, const QString &domain, const QString &username,
        const QString &password) override;
    void webViewDidStartLoading(const QUrl &url) override;
    void webViewWillRequest(const QUrl &url) override;
    void webViewDidFinishLoading(const QUrl &url) override;
    void webViewDidFailLoading(const QUrl &url, const QString &errorText) override;
    void webViewDidReceiveCookie(const QNetworkCookie &cookie) override;
    void webViewDidRemoveCookie(const QNetworkCookie &cookie) override;
    void didTapBack() override;
    void didSelectBasicAuthentication() override;
    void didSelectWebAuthentication() override;

    // SignInWindowInteractorOutputProtocol
    // The kind the site names itself decides the account's kind; the host name guessed it
    // only for the road's start (which sign-in page to open).
    void webSignInSucceeded(User *user, std::optional<AccountType> siteKind) override;
    void webSignInFailed(const ZuvoDataKitError &error) override;
    void basicSignInSucceeded(User *user, const QString &username, const QString &password,
        std::optional<AccountType> siteKind) override;
    void basicSignInFailed(const ZuvoDataKitError &error) override;

    // The message of a failed current-user request: the first paragraph of the error's
    // description, or of its title when the description is empty (Jira's own error texts),
    // since the client puts the request's address after a blank line; then a line break and
    // the hint of "SignInWindowView_errorTextField".
    static QString failureMessage(const ZuvoDataKitError &error);

private:
    void show(const SignInWindowState &state);
    bool isCloud(const QUrl &siteURL) const;
    // What the site says it is replaces the guess from its host name.
    void takeSiteKind(std::optional<AccountType> siteKind);
    // The view shows a page that only a finished sign-in leads to: on a server site, a page
    // of the typed site's own origin, below its context path, other than the sign-in page;
    // on a cloud site, a page of the identity service's own "complete" addresses.
    bool isCompletePage(const QUrl &url) const;
    // Whether a cookie the web view reports now is one the typed site set: on a server
    // site the view must be on the site's own origin; either way the cookie's domain must
    // be the site's host or above it.
    bool takesCookieNow(const QNetworkCookie &cookie) const;
    void sendBasicSignIn(const QString &username, const QString &password);
    // Gives the site's cookies in the jar an expiry one year ahead, so that they outlive the
    // session; cookies of other origins are left alone.
    void makeSiteCookiesPersistent();
    std::optional<QNetworkCookie> siteSessionCookie() const;
    void removeSiteCookies(const QUrl &siteURL);
    void didSignIn(Account *account, User *user, bool isServer);
    void back();

    std::weak_ptr<SignInWindowControllerProtocol> m_windowController;
    std::shared_ptr<SignInWindowInteractorInputProtocol> m_interactor;
    std::shared_ptr<SignInWindowWireframeProtocol> m_wireframe;
    std::optional<LoginType> m_loginType;
    std::optional<QString> m_webProtocol;
    std::optional<QString> m_domain;
    // The parsed address of the road under way; only its cookies reach the jar.
    std::optional<QUrl> m_siteURL;
    // The origin of the address the view's main frame is on, or on its way to.
    QString m_pageOrigin;
    // A current-user request is under way; further complete markers start none.
    bool m_awaitingUser = false;
    bool m_signedIn = false;
    // Counts password roads, so that a confirmation answered after the road was left
    // changes nothing.
    int m_attempt = 0;

    HTTPCookieStorage &m_cookieStorage;
    QStringList m_cloudSuffixes;
};
