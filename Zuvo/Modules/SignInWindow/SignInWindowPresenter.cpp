/*
 * Drives a sign-in from the entered address to the stored account, either through the site's page
 * in a web view or with a user name and password. Both ways fix the site and login type, ask the
 * interactor for the current user once, then create the account and end in didSignIn(). Failures
 * after a request lead to back(), which forgets the attempt and undoes what it made.
 * m_awaitingUser lets one answer through, m_signedIn stops further requests after success, and
 * m_attempt tells a late confirmation from the current one.
 */
#include "Modules/SignInWindow/SignInWindowPresenter.h"

#include "Model/User.h"
#include "Modules/SignInWindow/SignInWindowSiteAddress.h"
#include "NetworkKit/HTTPCookieStorage.h"
#include "NetworkKit/JiraAPIConstants.h"
#include "NetworkKit/Request.h"
#include "Services/Analytics.h"
#include "Services/LogCategories.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Support/DataKitStrings.h"

#include <QDateTime>

using DataKitStrings::localized;

namespace {

// In these text functions the percent-marked comment gives the translation tools the source text
// for the id, and the same words are passed in the call. Change both together.
QString invalidURLText()
{
    //% "This is not the address of a site. Enter your Jira site's address, such as jira.example.com."
    return localized(QT_TRID_NOOP("SignInWindowPresenter_invalidURL"),
        "This is not the address of a site. Enter your Jira site's address, such as jira.example.com.");
}

QString domainErrorText()
{
    //% "The sign-in could not be finished. Please try again."
    return localized(QT_TRID_NOOP("SignInWindowPresenter_error_domain"),
        "The sign-in could not be finished. Please try again.");
}

QString cookieErrorText()
{
    //% "The site did not start a session after the sign-in. Please try again."
    return localized(QT_TRID_NOOP("SignInWindowPresenter_error_cookie"),
        "The site did not start a session after the sign-in. Please try again.");
}

QString accountErrorText()
{
    //% "Your account could not be saved. Please try again."
    return localized(QT_TRID_NOOP("SignInWindowPresenter_error_account"),
        "Your account could not be saved. Please try again.");
}

QString checkRememberTitle()
{
    //% "Stay signed in"
    return localized(QT_TRID_NOOP("SignInWindowPresenter_checkRemember_title"), "Stay signed in");
}

QString checkRememberText()
{
    //% "On your site's sign-in page, tick \"Remember my login on this computer\", so that you stay "
    //% "signed in."
    return localized(QT_TRID_NOOP("SignInWindowPresenter_checkRemember_text"),
        "On your site's sign-in page, tick \"Remember my login on this computer\", so that you stay "
        "signed in.");
}

QString plainHTTPTitle()
{
    //% "Send your password unencrypted?"
    return localized(
        QT_TRID_NOOP("SignInWindowPresenter_plainHTTP_title"), "Send your password unencrypted?");
}

QString plainHTTPText()
{
    //% "The address starts with http://, so your user name and password would travel over the network "
    //% "unencrypted, readable by anyone on the way. Use https:// when your site offers it."
    return localized(QT_TRID_NOOP("SignInWindowPresenter_plainHTTP_text"),
        "The address starts with http://, so your user name and password would travel over the "
        "network unencrypted, readable by anyone on the way. Use https:// when your site offers it.");
}

QString plainHTTPConfirmTitle()
{
    //% "Send Unencrypted"
    return localized(QT_TRID_NOOP("SignInWindowPresenter_plainHTTP_confirm"), "Send Unencrypted");
}

QString errorHintText()
{
    //% "Check the site address and your sign-in details, then try again."
    return localized(QT_TRID_NOOP("SignInWindowView_errorTextField"),
        "Check the site address and your sign-in details, then try again.");
}

// Lets a missing e-mail address or name reach analytics as no value instead of as an empty one.
std::optional<QString> optionalText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString originOf(const QUrl &url)
{
    return HTTPCookieStorage::origin(url);
}

// The site's path without its trailing "/" ("" for a site at the root, "/jira" for one
// under a context path).
QString contextPath(const QUrl &siteURL)
{
    // The slash is taken off so that a path starting with one can be appended; the loop also
    // handles several, turning "/jira//" into "/jira".
    QString path = siteURL.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

QStringList SignInWindowPresenter::cloudHostSuffixes()
{
    // An unset value gives an empty list.
    return Settings::standard().value(UserDefaultKeys::cloudHostSuffixes).toStringList();
}

SignInWindowPresenter::SignInWindowPresenter(HTTPCookieStorage &cookieStorage, QStringList cloudSuffixes)
    : m_cookieStorage(cookieStorage)
    , m_cloudSuffixes(std::move(cloudSuffixes))
{ }

void SignInWindowPresenter::setWindowController(
    std::weak_ptr<SignInWindowControllerProtocol> windowController)
{
    m_windowController = std::move(windowController);
}

void SignInWindowPresenter::setInteractor(std::shared_ptr<SignInWindowInteractorInputProtocol> interactor)
{
    m_interactor = std::move(interactor);
}

void SignInWindowPresenter::setWireframe(std::shared_ptr<SignInWindowWireframeProtocol> wireframe)
{
    m_wireframe = std::move(wireframe);
}

// Keeps the first paragraph of the error and puts the general hint on the line below. For "No
// access.\n\nAsk an admin." the blank line is at index 10, so "No access." stays; text without a
// blank line is kept whole.
QString SignInWindowPresenter::failureMessage(const ZuvoDataKitError &error)
{
    // Jira's own error texts arrive as the title with an empty description.
    const QString description = error.description().isEmpty() ? error.title() : error.description();
    const qsizetype blankLine = description.indexOf(QStringLiteral("\n\n"));
    const QString firstParagraph = blankLine < 0 ? description : description.left(blankLine);
    return firstParagraph + u'\n' + errorHintText();
}

void SignInWindowPresenter::show(const SignInWindowState &state)
{
    if (const auto controller = m_windowController.lock())
        controller->show(state);
}

bool SignInWindowPresenter::isCloud(const QUrl &siteURL) const
{
    return SignInWindowSiteAddress::isCloudHost(siteURL.host(), m_cloudSuffixes);
}

// The kind the site reported replaces the one guessed from its host name. Without a report the
// guess stands.
void SignInWindowPresenter::takeSiteKind(std::optional<AccountType> siteKind)
{
    if (siteKind)
        m_loginType = *siteKind == AccountType::cloud ? LoginType::cloud : LoginType::server;
}

// Needs m_loginType and m_siteURL to be set; webViewDidFinishLoading() checks both before it calls
// this.
bool SignInWindowPresenter::isCompletePage(const QUrl &url) const
{
    const QString path = url.path();
    if (*m_loginType == LoginType::cloud) {
        const QStringList &markers = JiraAPI::Constants::jiraCloudSignInCompleteURLs();
        // Cloud markers are whole addresses, so the origin and the start of the path must both
        // match. The test for an empty origin keeps a marker without one from matching a page that
        // has none either.
        return std::any_of(markers.cbegin(), markers.cend(), [&](const QString &marker) {
            const QUrl markerURL(marker);
            return !originOf(markerURL).isEmpty() && originOf(url) == originOf(markerURL)
                && path.startsWith(markerURL.path());
        });
    }
    // A page of another origin completes nothing, however it is named; nor does the
    // sign-in page itself, which a site under the context path "/secure" names "/secure/…".
    if (originOf(url) != originOf(*m_siteURL))
        return false;
    const QString below = contextPath(*m_siteURL);
    if (path == below + Request(Request::ServerSignIn {}).path())
        return false;
    const QStringList &markers = JiraAPI::Constants::jiraServerSignInCompleteURLs();
    // Server markers are paths below the context path, compared as prefixes: for a site under
    // "/jira", a marker "/m" matches "/jira/m" and also "/jira/more", but not "/m".
    return std::any_of(
        markers.cbegin(), markers.cend(), [&](const QString &marker) { return path.startsWith(below + marker); });
}

bool SignInWindowPresenter::takesCookieNow(const QNetworkCookie &cookie) const
{
    // The cookie handlers dereference m_siteURL right after a true result, so this test for a
    // missing site protects them too.
    if (!m_siteURL || !m_loginType || !SignInWindowSiteAddress::cookieBelongsToHost(cookie, m_siteURL->host()))
        return false;
    // A cloud site's session comes by way of the identity service's own hosts.
    if (*m_loginType == LoginType::cloud)
        return true;
    if (m_pageOrigin == originOf(*m_siteURL))
        return true;
    qCInfo(lcSignIn) << "A cookie reported while the sign-in page was on another origin is not taken";
    return false;
}

// MARK: - Window controller

void SignInWindowPresenter::viewDidLoad()
{
    show(SignInWindowState::webAuthentication());
}

void SignInWindowPresenter::didEnterDomain(const QString &webProtocol, const QString &domain)
{
    m_domain = SignInWindowSiteAddress::normalizedDomain(domain);
    m_webProtocol = webProtocol;
    const std::optional<QUrl> siteURL = SignInWindowSiteAddress::siteURL(webProtocol, *m_domain);
    // An address that gives no URL ends here, before the web view loads anything.
    if (!siteURL) {
        show(SignInWindowState::webAuthentication(invalidURLText()));
        return;
    }

    show(SignInWindowState::loading());
    m_siteURL = siteURL;
    // Starts on the site's own origin, before the web view has reported any page; the web view's
    // callbacks replace it from then on.
    m_pageOrigin = originOf(*siteURL);
    m_awaitingUser = false;
    m_signedIn = false;
    // Makes the answer to a plain-http question still open from signIn() count for nothing.
    ++m_attempt;
    const auto controller = m_windowController.lock();
    if (isCloud(*siteURL)) {
        m_loginType = LoginType::cloud;
        // The cloud sign-in page is not on the customer's site, so the request takes the default
        // protocol and no domain. The entered domain stays in m_domain for the current-user
        // request and the account.
        const auto request
            = Request(Request::CloudSignIn {}).asURLRequest(JiraAPI::Constants::defaultProtocol, {});
        if (request && controller)
            controller->load(request.value());
        return;
    }

    m_loginType = LoginType::server;
    // Shown for server sites only, as the cloud branch has returned by now.
    if (controller)
        controller->showAlert(checkRememberTitle(), checkRememberText());
    const auto request = Request(Request::ServerSignIn { *m_domain }).asURLRequest(*m_webProtocol, *m_domain);
    if (request && controller)
        controller->load(request.value());
}

void SignInWindowPresenter::signIn(
    const QString &webProtocol, const QString &domain, const QString &username, const QString &password)
{
    m_domain = SignInWindowSiteAddress::normalizedDomain(domain);
    m_webProtocol = webProtocol;
    const std::optional<QUrl> siteURL = SignInWindowSiteAddress::siteURL(webProtocol, *m_domain);
    if (!siteURL) {
        show(SignInWindowState::basicAuthentication(invalidURLText()));
        return;
    }
    m_siteURL = siteURL;
    // A first guess from the host name; takeSiteKind() may correct it once the site has answered.
    m_loginType = isCloud(*siteURL) ? LoginType::cloud : LoginType::server;
    m_awaitingUser = false;
    m_signedIn = false;
    const int attempt = ++m_attempt;

    // QUrl keeps schemes in lower case, so an address typed with HTTPS passes as well.
    if (siteURL->scheme() == u"https") {
        sendBasicSignIn(username, password);
        return;
    }
    // Over plain http the password would cross the network readable by anyone on the way.
    const auto controller = m_windowController.lock();
    // With no window to ask in there is no consent, so the password is not sent.
    if (!controller)
        return;
    // The question may be answered after the presenter is gone, so the callback holds it weakly
    // and locks it first.
    std::weak_ptr<SignInWindowPresenter> weakSelf = weak_from_this();
    controller->askToConfirm(plainHTTPTitle(), plainHTTPText(), plainHTTPConfirmTitle(),
        [weakSelf, attempt, username, password](bool confirmed) {
            const auto self = weakSelf.lock();
            // Only the attempt that asked may use the answer. If attempt 3 asked and back() has
            // since made it 4, a late yes sends nothing.
            if (!self || self->m_attempt != attempt || !self->m_siteURL)
                return;
            if (confirmed) {
                self->sendBasicSignIn(username, password);
                return;
            }
            // After a refusal, the web view's page and cookie callbacks find no login type and do
            // nothing. The form returns without an error, since refusing is not a failure.
            self->m_loginType.reset();
            self->m_siteURL.reset();
            self->show(SignInWindowState::basicAuthentication());
        });
}

// Relies on m_webProtocol and m_domain being set by signIn(). The confirmed path keeps to this
// because back(), which resets m_domain, also raises m_attempt and so makes the callback return
// early.
void SignInWindowPresenter::sendBasicSignIn(const QString &username, const QString &password)
{
    show(SignInWindowState::loading());
    // Set before the request goes out, because an answer that arrives while it is false is
    // ignored.
    m_awaitingUser = true;
    if (m_interactor)
        m_interactor->fetchCurrentUser(*m_webProtocol, *m_domain, username, password);
}

void SignInWindowPresenter::webViewWillRequest(const QUrl &url)
{
    // Updated when the request is made, not only when the page loads, so that a cookie coming with
    // the response is judged by the requested origin and not by the previous page's.
    m_pageOrigin = originOf(url);
}

void SignInWindowPresenter::webViewDidStartLoading(const QUrl &url)
{
    m_pageOrigin = originOf(url);
    if (!m_loginType)
        return;
    const QString address = url.toString();
    const QString marker = *m_loginType == LoginType::server
        ? JiraAPI::Constants::jiraServerSignInLoadingURL
        : JiraAPI::Constants::jiraCloudSignInLoadingURL();
    // Covers the page with the loading state while the site is handling the sign-in, so that the
    // user does not see the steps in between.
    if (address.contains(marker))
        show(SignInWindowState::loading());
}

void SignInWindowPresenter::webViewDidFinishLoading(const QUrl &url)
{
    m_pageOrigin = originOf(url);
    if (!m_domain || !m_loginType || !m_webProtocol || !m_siteURL)
        return;
    const QString address = url.toString();
    const bool isServer = *m_loginType == LoginType::server;
    // A server site's pages are shown whenever one finishes. In a cloud sign-in only the sign-in
    // page itself brings the web page into view; other pages leave the window's state as it is.
    if (isServer || address.contains(Request(Request::CloudSignIn {}).path()))
        show(SignInWindowState::webPage());

    // One request per sign-in: later loads of a complete page (the site redirecting on,
    // a second frame) would otherwise create a second account.
    if (!isCompletePage(url) || m_awaitingUser || m_signedIn)
        return;
    // No name or password is passed on this path; the request depends on the session cookie
    // collected from the web view.
    m_awaitingUser = true;
    if (m_interactor)
        m_interactor->fetchCurrentUser(*m_webProtocol, *m_domain);
}

void SignInWindowPresenter::webViewDidFailLoading(const QUrl &, const QString &errorText)
{
    // Failures before an attempt, after back() or after a finished sign-in are not reported, since
    // there is nothing left to give up.
    if (!m_loginType || m_signedIn)
        return;
    show(
        SignInWindowState::webAuthentication(failureMessage(ZuvoDataKitError::custom(QString(), errorText))));
    back();
}

// The web view's cookie store tells no ports apart: a cookie another port of the host set
// replaces the site's own there. Only what the view reports while it is on the site's own
// origin reaches the jar, filed under that origin.
void SignInWindowPresenter::webViewDidReceiveCookie(const QNetworkCookie &cookie)
{
    if (takesCookieNow(cookie))
        m_cookieStorage.setCookie(cookie, *m_siteURL);
}

void SignInWindowPresenter::webViewDidRemoveCookie(const QNetworkCookie &cookie)
{
    if (takesCookieNow(cookie))
        m_cookieStorage.deleteCookie(cookie, *m_siteURL);
}

void SignInWindowPresenter::didTapBack()
{
    show(SignInWindowState::webAuthentication());
    back();
}

void SignInWindowPresenter::didSelectBasicAuthentication()
{
    show(SignInWindowState::basicAuthentication());
}

void SignInWindowPresenter::didSelectWebAuthentication()
{
    show(SignInWindowState::webAuthentication());
}

// MARK: - Interactor

void SignInWindowPresenter::webSignInSucceeded(User *user, std::optional<AccountType> siteKind)
{
    // back() clears the flag, so an answer to a given-up attempt ends here, as does a second
    // answer.
    if (!m_awaitingUser)
        return;
    m_awaitingUser = false;
    if (!m_domain || !m_loginType || !m_webProtocol || !m_siteURL || !user) {
        show(SignInWindowState::webAuthentication(domainErrorText()));
        back();
        return;
    }
    // Must come before the cookie lookup and the account: the cookie's name and the account's type
    // both follow from m_loginType.
    takeSiteKind(siteKind);

    // Done before the session cookie is read, so that the account is created with the copy that
    // has the new expiry date.
    makeSiteCookiesPersistent();
    const std::optional<QNetworkCookie> sessionCookie = siteSessionCookie();
    if (!sessionCookie) {
        show(SignInWindowState::webAuthentication(cookieErrorText()));
        back();
        return;
    }

    const bool isServer = *m_loginType == LoginType::server;
    Account *account = m_interactor ? m_interactor->createAccount(user, *m_webProtocol, *m_domain,
                           *sessionCookie, isServer ? AccountType::server : AccountType::cloud)
                                    : nullptr;
    // Null stands for a missing interactor or a failed creation. Calling back() then deletes the
    // user, and the server if one was already made.
    if (!account) {
        show(SignInWindowState::webAuthentication(accountErrorText()));
        back();
        return;
    }
    didSignIn(account, user, isServer);
}

void SignInWindowPresenter::webSignInFailed(const ZuvoDataKitError &error)
{
    if (!m_awaitingUser)
        return;
    m_awaitingUser = false;
    show(SignInWindowState::webAuthentication(failureMessage(error)));
    back();
}

void SignInWindowPresenter::basicSignInSucceeded(
    User *user, const QString &username, const QString &password, std::optional<AccountType> siteKind)
{
    if (!m_awaitingUser)
        return;
    m_awaitingUser = false;
    // Unlike the web path this does not test m_siteURL, because no cookie is looked up: the
    // account is made from the name and password.
    if (!m_domain || !m_loginType || !m_webProtocol || !user) {
        show(SignInWindowState::basicAuthentication(domainErrorText()));
        back();
        return;
    }
    takeSiteKind(siteKind);
    const bool isServer = *m_loginType == LoginType::server;
    Account *account = m_interactor ? m_interactor->createAccount(user, *m_webProtocol, *m_domain, username,
                           password, isServer ? AccountType::server : AccountType::cloud)
                                    : nullptr;
    if (!account) {
        show(SignInWindowState::basicAuthentication(accountErrorText()));
        back();
        return;
    }
    didSignIn(account, user, isServer);
}

void SignInWindowPresenter::basicSignInFailed(const ZuvoDataKitError &error)
{
    if (!m_awaitingUser)
        return;
    m_awaitingUser = false;
    show(SignInWindowState::basicAuthentication(failureMessage(error)));
    back();
}

// MARK: - Cookies

void SignInWindowPresenter::makeSiteCookiesPersistent()
{
    // A cookie without an expiry date lasts only for the session, so each one of the site gets a
    // date a year ahead. Dates the site set itself are replaced too.
    const QDateTime expiry = QDateTime::currentDateTime().addYears(1);
    // The loop runs over its own list, so writing to the storage does not disturb it. The same
    // holds in removeSiteCookies().
    const QList<QNetworkCookie> cookies = m_cookieStorage.cookiesOfOrigin(*m_siteURL);
    for (const QNetworkCookie &cookie : cookies) {
        QNetworkCookie kept = cookie;
        kept.setExpirationDate(expiry);
        m_cookieStorage.setCookie(kept, *m_siteURL);
    }
}

// The session cookie that went with the current-user request: of the site's own origin,
// the one that the site's address gets (the longest path first).
std::optional<QNetworkCookie> SignInWindowPresenter::siteSessionCookie() const
{
    const QByteArray name = (*m_loginType == LoginType::server ? JiraAPI::Constants::serverCookieName
                                                               : JiraAPI::Constants::cloudCookieName)
                                .toUtf8();
    QUrl request = *m_siteURL;
    // The lookup uses the address of the current-user request because cookies are limited by path:
    // one set for "/jira" would not be found by asking for the bare host.
    request.setPath(contextPath(*m_siteURL) + Request(Request::CurrentUser {}).path());
    const QList<QNetworkCookie> cookies = m_cookieStorage.cookiesForURL(request);
    for (const QNetworkCookie &cookie : cookies) {
        // Only the name is compared, so the order of the list decides between cookies of the same
        // name.
        if (cookie.name() == name)
            return cookie;
    }
    return std::nullopt;
}

void SignInWindowPresenter::removeSiteCookies(const QUrl &siteURL)
{
    const QList<QNetworkCookie> cookies = m_cookieStorage.cookiesOfOrigin(siteURL);
    for (const QNetworkCookie &cookie : cookies)
        m_cookieStorage.deleteCookie(cookie, siteURL);
}

// MARK: - Finishing and going back

void SignInWindowPresenter::didSignIn(Account *account, User *user, bool isServer)
{
    Analytics::setPlatform(isServer);
    if (m_interactor)
        m_interactor->setCurrentAccount(account);
    Analytics::identify(optionalText(user->emailAddress()), optionalText(user->displayName()));
    if (const auto controller = m_windowController.lock())
        controller->stopLoadingWebView();
    // From here on a finished page asks for no second user, and a failed load no longer undoes the
    // sign-in.
    m_signedIn = true;
    // Done before the wireframe is told, so that nothing that follows from it can delete the new
    // account through back().
    if (m_interactor)
        m_interactor->keepCreatedObjects();
    if (m_wireframe)
        m_wireframe->didSignIn(account);
}

void SignInWindowPresenter::back()
{
    // Copied because the member is reset next, while the cookies can only be removed with the
    // site's address.
    const std::optional<QUrl> siteURL = m_siteURL;
    // The state is cleared before anything is stopped, so that a callback set off by the stopping
    // finds no attempt, and a load failure does not lead back into this method.
    m_loginType.reset();
    m_domain.reset();
    m_siteURL.reset();
    m_pageOrigin.clear();
    m_awaitingUser = false;
    m_signedIn = false;
    ++m_attempt;
    if (m_interactor) {
        // Requests are cancelled before the deletion, so that an answer still on its way does not
        // add a user after the clean-up.
        m_interactor->cancelCurrentUserRequests();
        m_interactor->deleteCreatedObjects();
    }
    if (siteURL)
        removeSiteCookies(*siteURL);
    if (const auto controller = m_windowController.lock()) {
        // The web view keeps cookies of its own, apart from the storage cleaned above. Both are
        // emptied, or the next attempt could find the old session still signed in.
        controller->stopLoadingWebView();
        controller->deleteWebViewCookies();
    }
}
