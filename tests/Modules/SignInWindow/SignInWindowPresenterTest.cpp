#include "SignInTestSupport.h"

#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/Server.h"
#include "Model/User.h"
#include "Modules/SignInWindow/SignInWindowInteractor.h"
#include "Modules/SignInWindow/SignInWindowLocalDataManager.h"
#include "Modules/SignInWindow/SignInWindowPresenter.h"
#include "Modules/SignInWindow/SignInWindowSiteAddress.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/DefaultSettings.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = SignInWindowState::Kind;
using LoginType = SignInWindowPresenter::LoginType;

namespace {

// Shown as it stands, without hint(), since the text already says what to enter.
QString invalidURLMessage()
{
    return QStringLiteral(
        "This is not the address of a site. Enter your Jira site's address, such as jira.example.com.");
}

// Appended to failures that a different address or other credentials might cure. It begins with a
// line break, so the cause keeps a line of its own. The messages about a session that did not
// start and an account that could not be saved come without it.
QString hint()
{
    return QStringLiteral("\nCheck the site address and your sign-in details, then try again.");
}

// One address with its expected outcome on both roads.
struct AddressCase
{
    const char *name;
    QString typed;
    // Not the same as the host in `site`: "jira.example.com//" keeps one slash here but has none
    // in the base address, and "ACME.Atlassian.NET" keeps its capitals here while the base address
    // is in lower case.
    QString domain; // after normalisation
    std::optional<LoginType> loginType; // none: the address is refused
    QString site = {}; // the site's base address, when accepted
};

// The address as typed, what it becomes, and which road it takes.
const AddressCase addressCases[] = {
    { "SchemeAndOneSlashGo", QStringLiteral("https://jira.example.com/"), QStringLiteral("jira.example.com"),
        LoginType::server, QStringLiteral("https://jira.example.com") },
    { "OnlyOneTrailingSlashGoes", QStringLiteral("jira.example.com//"), QStringLiteral("jira.example.com/"),
        LoginType::server, QStringLiteral("https://jira.example.com") },
    { "PlainHttpSchemeGoes", QStringLiteral("http://jira.example.com"), QStringLiteral("jira.example.com"),
        LoginType::server, QStringLiteral("https://jira.example.com") },
    { "PortAndContextPathStay", QStringLiteral("jira.example.com:8080/jira"),
        QStringLiteral("jira.example.com:8080/jira"), LoginType::server,
        QStringLiteral("https://jira.example.com:8080/jira") },
    { "JoinerAfterDotGoes", QStringLiteral("jira.\u200Dexample.com"), QStringLiteral("jira.example.com"),
        LoginType::server, QStringLiteral("https://jira.example.com") },
    { "LoneSchemeIsRefused", QStringLiteral("https://"), QString(), std::nullopt },
    { "EmptyIsRefused", QString(), QString(), std::nullopt },
    { "SpaceIsRefused", QStringLiteral("jira example.com"), QStringLiteral("jira example.com"),
        std::nullopt },
    { "SurroundingWhiteSpaceGoes", QStringLiteral(" jira.example.com\t"), QStringLiteral("jira.example.com"),
        LoginType::server, QStringLiteral("https://jira.example.com") },
    { "PastedWithSchemeSlashAndLineBreak", QStringLiteral("https://jira.example.com/\n"),
        QStringLiteral("jira.example.com"), LoginType::server, QStringLiteral("https://jira.example.com") },
    { "InnerLineBreakIsRefused", QStringLiteral("jira.example\n.com"), QStringLiteral("jira.example\n.com"),
        std::nullopt },
    { "SchemeWithOneSlashIsRefused", QStringLiteral("https:/jira.example.com"),
        QStringLiteral("https:/jira.example.com"), std::nullopt },
    { "EmptyUserInfoIsRefused", QStringLiteral("@evil.example"), QStringLiteral("@evil.example"), std::nullopt },
    { "PortZeroIsRefused", QStringLiteral("jira.example.com:0"), QStringLiteral("jira.example.com:0"),
        std::nullopt },
    { "EmptyPortIsRefused", QStringLiteral("jira.example.com:/jira"), QStringLiteral("jira.example.com:/jira"),
        std::nullopt },
    { "PortOutOfRangeIsRefused", QStringLiteral("jira.example.com:65536"),
        QStringLiteral("jira.example.com:65536"), std::nullopt },
    { "BracketedAddressWithPort", QStringLiteral("[::1]:8443"), QStringLiteral("[::1]:8443"), LoginType::server,
        QStringLiteral("https://[::1]:8443") },
    { "CapitalSchemeIsRefused", QStringLiteral("HTTPS://jira.example.com"),
        QStringLiteral("HTTPS://jira.example.com"), std::nullopt },
    { "UserInfoIsRefused", QStringLiteral("acme.atlassian.net@evil.example"),
        QStringLiteral("acme.atlassian.net@evil.example"), std::nullopt },
    { "QueryIsRefused", QStringLiteral("jira.example.com?next=x"), QStringLiteral("jira.example.com?next=x"),
        std::nullopt },
    { "CloudSite", QStringLiteral("acme.atlassian.net"), QStringLiteral("acme.atlassian.net"),
        LoginType::cloud, QStringLiteral("https://acme.atlassian.net") },
    { "CloudSiteWithSchemeAndSlash", QStringLiteral("https://acme.atlassian.net/"),
        QStringLiteral("acme.atlassian.net"), LoginType::cloud,
        QStringLiteral("https://acme.atlassian.net") },
    { "CloudSiteInCapitals", QStringLiteral("ACME.Atlassian.NET"), QStringLiteral("ACME.Atlassian.NET"),
        LoginType::cloud, QStringLiteral("https://acme.atlassian.net") },
    { "SecondCloudSuffix", QStringLiteral("acme.jira.com"), QStringLiteral("acme.jira.com"), LoginType::cloud,
        QStringLiteral("https://acme.jira.com") },
    { "SuffixInsideTheHostIsServer", QStringLiteral("atlassian.net.evil.example"),
        QStringLiteral("atlassian.net.evil.example"), LoginType::server,
        QStringLiteral("https://atlassian.net.evil.example") },
    { "SuffixWithoutDotBoundaryIsServer", QStringLiteral("evilatlassian.net"),
        QStringLiteral("evilatlassian.net"), LoginType::server, QStringLiteral("https://evilatlassian.net") },
    { "SuffixInThePathIsServer", QStringLiteral("jira.example.com/atlassian.net"),
        QStringLiteral("jira.example.com/atlassian.net"), LoginType::server,
        QStringLiteral("https://jira.example.com/atlassian.net") },
};

// Two tests use this table, so a row runs once for each road, with a new fixture each time.
class AddressTable : public SignInModuleTest, public ::testing::WithParamInterface<AddressCase>
{
};

} // namespace

TEST_P(AddressTable, WebRoad)
{
    const AddressCase &row = GetParam();
    presenter->didEnterDomain(QStringLiteral("https://"), row.typed);

    // The tidied text is kept even when the address is refused, so "jira example.com" is expected
    // here although nothing is loaded.
    EXPECT_EQ(presenter->domain(), row.domain);
    EXPECT_EQ(presenter->webProtocol(), QStringLiteral("https://"));
    EXPECT_EQ(presenter->loginType(), row.loginType);
    if (!row.loginType) {
        EXPECT_EQ(lastState(), SignInWindowState::webAuthentication(invalidURLMessage()));
        EXPECT_TRUE(controller->loads.isEmpty());
        return;
    }
    // The state stays at loading until the web view reports a finished page, and none is reported
    // here.
    EXPECT_EQ(lastState(), SignInWindowState::loading());
    ASSERT_EQ(controller->loads.size(), 1);
    if (*row.loginType == LoginType::cloud) {
        // Cloud sites share one sign-in page, so the typed host does not appear in the address
        // that is loaded.
        EXPECT_EQ(controller->loads.first(), QUrl(QStringLiteral("https://id.atlassian.com/login")));
        EXPECT_TRUE(controller->alerts.isEmpty());
    } else {
        EXPECT_EQ(controller->loads.first().toString(), row.site + QStringLiteral("/login.jsp"));
        // The web road to a server site raises one notice; the cloud branch above expects none.
        EXPECT_EQ(controller->alerts.size(), 1);
    }
}

TEST_P(AddressTable, PasswordRoad)
{
    const AddressCase &row = GetParam();
    presenter->signIn(QStringLiteral("https://"), row.typed, QStringLiteral("anna"), QStringLiteral("pw"));
    // Nothing is queued, so the session replies 200 with "{}". Refused rows wait for no request.
    waitForRequests(row.loginType ? 1 : 0);

    // The two outcomes differ: an accepted address has by now failed at the "{}" answer, which
    // clears the domain, while a refused one keeps its tidied text. value_or() lets a missing and
    // an empty domain compare equal.
    EXPECT_EQ(presenter->domain().value_or(QString()), row.loginType ? QString() : row.domain);
    if (!row.loginType) {
        EXPECT_EQ(lastState(), SignInWindowState::basicAuthentication(invalidURLMessage()));
        EXPECT_TRUE(session->requests().isEmpty());
        return;
    }
    // The canned "{}" is no user: the road fails, but the request went to the right place.
    ASSERT_GE(session->requests().size(), 1);
    // The REST path follows the context path too, so "jira.example.com:8080/jira" is asked at
    // /jira/rest/api/2/myself.
    EXPECT_EQ(session->requests().first().url.toString(), row.site + QStringLiteral("/rest/api/2/myself"));
    EXPECT_TRUE(controller->alerts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SignInWindowPresenter, AddressTable, ::testing::ValuesIn(addressCases),
    [](const auto &info) { return std::string(info.param.name); });

// The cloud hosts come from the program's settings: their registered default, or what a
// build for another site stored.
TEST(SignInWindowPresenterSettings, CloudHostSuffixesAreProgramSettingsWithRegisteredDefaults)
{
    QTemporaryDir dir;
    auto settings = std::make_shared<Settings>(dir.filePath(QStringLiteral("settings.ini")));
    // The standard settings are shared by the whole process, so the last line has to take them
    // back before the temporary directory goes.
    Settings::setStandard(settings);
    registerDefaultSettings(*settings, false);
    EXPECT_EQ(SignInWindowPresenter::cloudHostSuffixes(),
        (QStringList { QStringLiteral("atlassian.net"), QStringLiteral("jira.com") }));
    // Reading the default must not store it; otherwise a later change of the default would not
    // reach a user who had once run the program.
    EXPECT_FALSE(settings->contains(UserDefaultKeys::cloudHostSuffixes)) << "a default is not written";

    // A stored list replaces the default as a whole; the two built-in hosts are not added to it.
    settings->setValue(UserDefaultKeys::cloudHostSuffixes, QStringList { QStringLiteral("cloud.example") });
    EXPECT_EQ(SignInWindowPresenter::cloudHostSuffixes(), QStringList { QStringLiteral("cloud.example") });
    // The checks above are EXPECTs, so this reset is reached even when one of them fails.
    Settings::setStandard(nullptr);
}

// MARK: - States

TEST_F(SignInModuleTest, OpensOnTheSiteAddressFormAndSwitchesForms)
{
    // Compares the whole list, so opening must show the address form once and nothing before or
    // after it.
    EXPECT_EQ(controller->states, QList<SignInWindowState> { SignInWindowState::webAuthentication() });
    presenter->didSelectBasicAuthentication();
    EXPECT_EQ(lastState(), SignInWindowState::basicAuthentication());
    presenter->didSelectWebAuthentication();
    EXPECT_EQ(lastState(), SignInWindowState::webAuthentication());
}

// Walks one presenter through a server site and then a cloud site, because the two react to
// different pages.
TEST_F(SignInModuleTest, WebPageNoticesFollowTheLoginType)
{
    // Before any address was accepted, nothing reacts.
    presenter->webViewDidStartLoading(QUrl(QStringLiteral("https://x.example/plugins/servlet/gadgets")));
    presenter->webViewDidFinishLoading(QUrl(QStringLiteral("https://x.example/secure/")));
    // The one state is the form shown on opening.
    EXPECT_EQ(controller->states.size(), 1);

    presenter->didEnterDomain(QStringLiteral("https://"), QStringLiteral("jira.example.com"));
    // The finished sign-in page is what replaces the spinner with the web page.
    presenter->webViewDidFinishLoading(QUrl(QStringLiteral("https://jira.example.com/login.jsp")));
    EXPECT_EQ(lastState(), SignInWindowState::webPage());
    // The start of an ordinary page changes nothing, so the user keeps seeing the site while
    // moving about in it.
    presenter->webViewDidStartLoading(QUrl(QStringLiteral("https://jira.example.com/other")));
    EXPECT_EQ(lastState(), SignInWindowState::webPage());
    // A page starting under /plugins/servlet/gadgets brings the spinner back, but asks the server
    // for nothing yet: that waits for a finished page.
    presenter->webViewDidStartLoading(
        QUrl(QStringLiteral("https://jira.example.com/plugins/servlet/gadgets/x")));
    EXPECT_EQ(lastState(), SignInWindowState::loading());
    EXPECT_TRUE(session->requests().isEmpty());

    presenter->didTapBack();
    EXPECT_EQ(lastState(), SignInWindowState::webAuthentication());
    presenter->didEnterDomain(QStringLiteral("https://"), QStringLiteral("acme.atlassian.net"));
    // Counts the states because showing loading a second time would leave lastState() looking the
    // same.
    const qsizetype shown = controller->states.size();
    presenter->webViewDidFinishLoading(QUrl(QStringLiteral("https://id.atlassian.com/other")));
    EXPECT_EQ(controller->states.size(), shown);
    // The query is ignored when the cloud sign-in page is recognised, while /other on the same
    // host does not count.
    presenter->webViewDidFinishLoading(QUrl(QStringLiteral("https://id.atlassian.com/login?continue=x")));
    EXPECT_EQ(lastState(), SignInWindowState::webPage());
}

TEST_F(SignInModuleTest, RepeatedCompletePagesAskForTheUserOnceAndMakeOneAccount)
{
    // Holding keeps the first request open, so the page notices below arrive while the sign-in is
    // still under way.
    session->setHolding(true);
    session->enqueue(SignInTestSession::http(200, myself()));
    webRoadToCompletePage();
    presenter->webViewDidFinishLoading(
        QUrl(QStringLiteral("https://jira.example.com/secure/Dashboard.jspa")));
    presenter->webViewDidFinishLoading(QUrl(QStringLiteral("https://jira.example.com/issues/")));
    EXPECT_EQ(session->requests().size(), 1);
    // A finished load of the complete page shows it; the state does not change after that.
    EXPECT_EQ(lastState(), SignInWindowState::webPage());

    // Holding stays on, so this lets through the user's answer alone. The request for the server
    // information that follows is held in turn until the second release.
    session->releaseHeld();
    settle();
    // Reported between the two answers, when the user is known but no account has been handed on;
    // this moment must not start a second sign-in either.
    presenter->webViewDidFinishLoading(
        QUrl(QStringLiteral("https://jira.example.com/secure/Dashboard.jspa")));
    settle();
    // The server information follows the current user; no second user is asked for.
    EXPECT_EQ(session->requests().size(), 2);
    session->releaseHeld();
    settle();
    // One hand-over and one stored account, after four reports of a complete page in all.
    EXPECT_EQ(wireframe->accounts.size(), 1);
    EXPECT_EQ(storedAccounts().size(), 1);
}

// A page completes the sign-in only on the typed site's own origin, below its context path,
// and not the sign-in page itself (which a site under "/secure" names "/secure/login.jsp").
TEST_F(SignInModuleTest, OnlyAPageOfTheTypedSiteBelowItsContextPathCompletesTheSignIn)
{
    // One typed site, one page the web view finishes, and whether that page ends the sign-in.
    struct Row
    {
        const char *name;
        QString typed;
        QString page;
        bool complete;
    };
    // The page is compared by origin and then by path below the context path. Port 443 equals the
    // https default, so naming it changes nothing, while 8443 is another origin. With the context
    // path /secure, the page /secure/Dashboard.jspa is still before the sign-in, and
    // /secure/secure/Dashboard.jspa completes it.
    const Row rows[] = {
        { "the site", u"jira.example.com"_qs, u"https://jira.example.com/secure/Dashboard.jspa"_qs, true },
        { "the site's issues", u"jira.example.com"_qs, u"https://jira.example.com/issues/?jql="_qs, true },
        { "the default port named", u"jira.example.com"_qs, u"https://jira.example.com:443/secure/"_qs, true },
        { "another port", u"jira.example.com"_qs, u"https://jira.example.com:8443/secure/"_qs, false },
        { "plain http", u"jira.example.com"_qs, u"http://jira.example.com/secure/"_qs, false },
        { "another host", u"jira.example.com"_qs, u"https://evil.example/secure/"_qs, false },
        { "the marker in the query", u"jira.example.com"_qs,
            u"https://evil.example/?next=https://jira.example.com/secure/"_qs, false },
        { "the marker further down", u"jira.example.com"_qs, u"https://jira.example.com/x/secure/"_qs, false },
        { "the sign-in page", u"jira.example.com"_qs, u"https://jira.example.com/login.jsp"_qs, false },
        { "context path /secure: its sign-in page", u"jira.example.com/secure"_qs,
            u"https://jira.example.com/secure/login.jsp"_qs, false },
        { "context path /secure: a page before signing in", u"jira.example.com/secure"_qs,
            u"https://jira.example.com/secure/Dashboard.jspa"_qs, false },
        { "context path /secure: the site's own /secure/", u"jira.example.com/secure"_qs,
            u"https://jira.example.com/secure/secure/Dashboard.jspa"_qs, true },
        { "context path /jira: outside it", u"jira.example.com/jira"_qs, u"https://jira.example.com/secure/"_qs,
            false },
        { "context path /jira: inside it", u"jira.example.com/jira"_qs,
            u"https://jira.example.com/jira/issues/"_qs, true },
        { "cloud: the start page", u"acme.atlassian.net"_qs, u"https://start.atlassian.com/"_qs, true },
        { "cloud: the profile page", u"acme.atlassian.net"_qs, u"https://id.atlassian.com/manage-profile/profile"_qs,
            true },
        { "cloud: the marker in the query", u"acme.atlassian.net"_qs,
            u"https://evil.example/?to=https://start.atlassian.com"_qs, false },
        { "cloud: the marker as a host prefix", u"acme.atlassian.net"_qs,
            u"https://start.atlassian.com.evil.example/"_qs, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture and its list of requests, so each counts from where the last
        // one stopped.
        const qsizetype before = session->requests().size();
        presenter->didEnterDomain(QStringLiteral("https://"), row.typed);
        presenter->webViewDidFinishLoading(QUrl(row.page));
        // No answer is queued, so the requests get "{}", which is enough for the server
        // information to be asked after the user.
        settle(0);
        // The current user, then the server information that names the kind of site.
        EXPECT_EQ(session->requests().size(), before + (row.complete ? 2 : 0));
        // Going back ends this row's attempt, and settling lets late work finish, so the next row
        // does not inherit a sign-in or a request.
        presenter->didTapBack();
        settle();
    }
}

// The web view keeps one cookie of a name for all ports of a host: a cookie another origin
// sets while the view is there is not the site's, even when its domain is the site's host.
TEST_F(SignInModuleTest, CookiesReportedWhileTheViewIsOnAnotherOriginAreNotTaken)
{
    // The user's answer is queued first, because the finished page at the end sends the request at
    // once.
    session->enqueue(SignInTestSession::http(200, myself()));
    presenter->didEnterDomain(QStringLiteral("https://"), QStringLiteral("jira.example.com"));
    presenter->webViewDidReceiveCookie(cookie("JSESSIONID", "own", QStringLiteral("jira.example.com")));
    // This notice tells the presenter where the view is heading. The host is the same, but port
    // 9443 makes it another origin, so the cookie reports that follow are not the site's.
    presenter->webViewWillRequest(QUrl(QStringLiteral("https://jira.example.com:9443/login")));
    // Removals are ignored as well: the foreign page replacing the cookie is reported as a removal
    // and an addition, and obeying the first half would lose the site's own session.
    presenter->webViewDidRemoveCookie(cookie("JSESSIONID", "own", QStringLiteral("jira.example.com")));
    presenter->webViewDidReceiveCookie(cookie("JSESSIONID", "foreign", QStringLiteral("jira.example.com")));
    presenter->webViewDidReceiveCookie(cookie("tracker", "t", QStringLiteral("jira.example.com")));
    // The view has to be back on the site's origin before the page can complete the sign-in.
    presenter->webViewWillRequest(QUrl(QStringLiteral("https://jira.example.com/secure/Dashboard.jspa")));
    presenter->webViewDidFinishLoading(QUrl(QStringLiteral("https://jira.example.com/secure/Dashboard.jspa")));
    waitForRequests(1);
    ASSERT_EQ(wireframe->accounts.size(), 1);
    // The key is built from the cookie's name and host, so a foreign value of the same name would
    // have landed in this very item.
    EXPECT_EQ(keychain->items().value(Accounts::cookieKey(QStringLiteral("JSESSIONID"), QStringLiteral("jira.example.com"))),
        QStringLiteral("own"));
    QStringList names;
    for (const QNetworkCookie &kept : cookies.cookies())
        names.append(QString::fromUtf8(kept.name() + '=' + kept.value()));
    // One cookie with its old value shows that the removal, the replacement and the tracker all
    // went unheeded.
    EXPECT_EQ(names, QStringList { QStringLiteral("JSESSIONID=own") });
}

// MARK: - The web road

TEST_F(SignInModuleTest, WebRoadStoresACookieAccountWithItsValueInTheKeychain)
{
    // The server information gets the default "{}", which names no kind, so the host decides that
    // this is a server account.
    session->enqueue(SignInTestSession::http(200, myself()));
    webRoadToCompletePage(QStringLiteral("https://jira.example.com/"));
    waitForRequests(1);

    const URLRequest request = session->requests().first();
    EXPECT_EQ(request.url.toString(), QStringLiteral("https://jira.example.com/rest/api/2/myself"));
    // On this road the session cookie signs the request, so no password header may be sent along.
    EXPECT_FALSE(request.value(QByteArrayLiteral("Authorization")));

    // The hand-over may follow some time after the first request was answered, so it is waited for
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wireframe->accounts.isEmpty(); }, 5000));
    ASSERT_EQ(wireframe->accounts.size(), 1);
    Account *account = wireframe->accounts.first();
    EXPECT_EQ(account->type(), QStringLiteral("SERVER"));
    EXPECT_EQ(account->authenticationType(), QStringLiteral("COOKIE"));
    EXPECT_EQ(account->server()->hostname(), QStringLiteral("jira.example.com"));
    EXPECT_EQ(account->server()->webProtocol(), QStringLiteral("https://"));
    EXPECT_EQ(account->user()->displayName(), QStringLiteral("Anna Example"));
    // The stored account may describe the cookie but not contain its value, which belongs in the
    // keychain alone.
    EXPECT_FALSE(account->cookie().contains("session-value"));
    EXPECT_EQ(keychain->items().value(
                  Accounts::cookieKey(QStringLiteral("JSESSIONID"), QStringLiteral("jira.example.com"))),
        QStringLiteral("session-value"));
    EXPECT_EQ(accountManager->currentAccount(), account);
    // The manager must return the full cookie although the account's own data lacks the value.
    EXPECT_EQ(accountManager->currentAccountSessionCookie()->value(), QByteArrayLiteral("session-value"));
    EXPECT_GE(controller->stopCount, 1);

    // The save was queued behind the hand-over and runs once it is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !account->isInserted(); }, 5000));
    // Counted after the wait above, since the account is saved later than it is handed on.
    EXPECT_EQ(storedAccounts().size(), 1);
}

TEST_F(SignInModuleTest, OnlyTheSiteCookiesReachTheJarAndOnlyTheyAreMadePersistent)
{
    // A session cookie of an unrelated site, in the jar before the sign-in begins; it has to come
    // out unchanged.
    const QNetworkCookie other = cookie("other", "keep-as-is", QStringLiteral("elsewhere.example"));
    cookies.setCookie(other, QUrl(QStringLiteral("https://elsewhere.example")));
    session->enqueue(SignInTestSession::http(200, myself()));
    presenter->didEnterDomain(QStringLiteral("https://"), QStringLiteral("jira.example.com"));
    // Four cookies test the domain match against jira.example.com. Those for .ads.example and
    // sub.jira.example.com do not apply to that host and are dropped. The one for .example.com
    // covers it and is kept, like the host's own.
    presenter->webViewDidReceiveCookie(cookie("tracker", "x", QStringLiteral(".ads.example")));
    presenter->webViewDidReceiveCookie(cookie("atl.xsrf.token", "t", QStringLiteral(".example.com")));
    presenter->webViewDidReceiveCookie(cookie("sub", "s", QStringLiteral("sub.jira.example.com")));
    presenter->webViewDidReceiveCookie(
        cookie("JSESSIONID", "session-value", QStringLiteral("jira.example.com")));
    presenter->webViewDidFinishLoading(QUrl(QStringLiteral("https://jira.example.com/secure/")));
    waitForRequests(1);
    ASSERT_EQ(wireframe->accounts.size(), 1);

    QStringList names;
    // The expiry is expected to be a year from the sign-in. This moment is taken slightly later,
    // so the check allows 60 seconds either way.
    const QDateTime inAYear = QDateTime::currentDateTime().addYears(1);
    for (const QNetworkCookie &kept : cookies.cookies()) {
        names.append(QString::fromUtf8(kept.name()));
        // Being left a session cookie shows that the step which extends lifetimes skips what it
        // did not bring in.
        if (kept.name() == "other") {
            EXPECT_TRUE(kept.isSessionCookie());
            continue;
        }
        EXPECT_FALSE(kept.isSessionCookie()) << kept.name().constData();
        EXPECT_LE(qAbs(kept.expirationDate().secsTo(inAYear)), 60) << kept.name().constData();
    }
    // The jar's order is not part of the test. Sorting goes by character code, which puts the
    // capital J before the lower case names.
    names.sort();
    EXPECT_EQ(names,
        (QStringList {
            QStringLiteral("JSESSIONID"), QStringLiteral("atl.xsrf.token"), QStringLiteral("other") }));
}

TEST_F(SignInModuleTest, ASiteThatDropsACookieDropsItFromTheJar)
{
    // The address must be accepted first, because cookies are matched against the site.
    presenter->didEnterDomain(QStringLiteral("https://"), QStringLiteral("jira.example.com"));
    // This local hides the fixture's member of the same name for the rest of the test.
    const QNetworkCookie session = cookie("JSESSIONID", "v", QStringLiteral("jira.example.com"));
    presenter->webViewDidReceiveCookie(session);
    // Without this check the test would also pass if the cookie had never been taken.
    ASSERT_EQ(cookies.cookies().size(), 1);
    presenter->webViewDidRemoveCookie(session);
    EXPECT_TRUE(cookies.cookies().isEmpty());
}

// MARK: - The password road

TEST_F(SignInModuleTest, PasswordRoadStoresABasicAccountWithThePasswordOnlyInTheKeychain)
{
    session->enqueue(SignInTestSession::http(200, myself()));
    // The trailing slash must be gone in the host name checked at the end.
    presenter->signIn(QStringLiteral("https://"), QStringLiteral("acme.atlassian.net/"),
        QStringLiteral("anna"), QStringLiteral("token:with:colons"));
    // Checked before waiting: the spinner appears as part of the call, not when the answer comes.
    EXPECT_EQ(lastState(), SignInWindowState::loading());
    waitForRequests(1);

    // In Basic authentication the user name ends at the first colon, so the colons in the password
    // can be sent as they are.
    EXPECT_EQ(session->requests().first().value(QByteArrayLiteral("Authorization")),
        QByteArray("Basic " + QByteArrayLiteral("anna:token:with:colons").toBase64()));
    ASSERT_EQ(wireframe->accounts.size(), 1);
    Account *account = wireframe->accounts.first();
    // The server information is the default "{}" and names no kind, so the atlassian.net suffix
    // decides.
    EXPECT_EQ(account->type(), QStringLiteral("CLOUD"));
    EXPECT_EQ(account->authenticationType(), QStringLiteral("BASIC"));
    EXPECT_EQ(account->username(), QStringLiteral("anna"));
    EXPECT_TRUE(account->cookie().isEmpty());
    // The whole keychain is compared: one item, stored under the user name, and no cookie item
    // beside it.
    EXPECT_EQ(keychain->items(),
        (QHash<QString, QString> { { QStringLiteral("anna"), QStringLiteral("token:with:colons") } }));
    EXPECT_EQ(accountManager->currentAccountPassword(), QStringLiteral("token:with:colons"));
    EXPECT_EQ(accountManager->currentAccountHostname(), QStringLiteral("acme.atlassian.net"));
}

// The site says what kind it is in its server information, asked with the same credentials
// once they were taken; only where it does not say does the host name decide.
TEST_F(SignInModuleTest, TheAccountIsOfTheKindTheSiteNamesAndOfItsHostWhereItNamesNone)
{
    // The site to sign in at, its answer about itself, and the type the account must get.
    struct Row
    {
        const char *name;
        QString site;
        SignInTestSession::Answer serverInfo;
        QString type;
    };
    // The first three rows name a kind, which wins over the host in both directions; Data Center
    // counts as a server. In the other four the answer names nothing usable: the field is missing,
    // is a list and not text, comes with a 404, or is not JSON. There the host decides, and the
    // sign-in still succeeds.
    const QList<Row> rows {
        { "a cloud site on a host of its own", QStringLiteral("demo.zuvo.invalid"),
            SignInTestSession::http(200, R"({"version":"1001.0.0","deploymentType":"Cloud"})"),
            QStringLiteral("CLOUD") },
        { "an installation on a cloud-like host", QStringLiteral("acme.atlassian.net"),
            SignInTestSession::http(200, R"({"deploymentType":"Server"})"), QStringLiteral("SERVER") },
        { "a data center installation", QStringLiteral("acme.jira.com"),
            SignInTestSession::http(200, R"({"deploymentType":"Data Center"})"), QStringLiteral("SERVER") },
        { "no kind named: the cloud host", QStringLiteral("acme.atlassian.net"),
            SignInTestSession::http(200, R"({"version":"8.20.0"})"), QStringLiteral("CLOUD") },
        { "an unknown kind: the server host", QStringLiteral("jira.example.com"),
            SignInTestSession::http(200, R"({"deploymentType":["Cloud"]})"), QStringLiteral("SERVER") },
        { "refused: the server host", QStringLiteral("jira.example.com"),
            SignInTestSession::http(404, R"({"errorMessages":["no"]})"), QStringLiteral("SERVER") },
        { "no JSON: the cloud host", QStringLiteral("acme.atlassian.net"),
            SignInTestSession::http(200, "<html/>", "text/html"), QStringLiteral("CLOUD") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so the last row's account must go or the wait below would
        // end at once.
        wireframe->accounts.clear();
        const qsizetype before = session->requests().size();
        // The session answers in queue order, so the user has to be queued before the server
        // information.
        session->enqueue(SignInTestSession::http(200, myself()));
        session->enqueue(row.serverInfo);
        presenter->signIn(QStringLiteral("https://"), row.site, QStringLiteral("anna"), QStringLiteral("pw"));
        waitForRequests(before + 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wireframe->accounts.isEmpty(); }, 2000));
        EXPECT_EQ(wireframe->accounts.first()->type(), row.type);
        // Index `before` is the request for the user, so the next one is the server information.
        // It must carry the same credentials.
        const URLRequest asked = session->requests().at(before + 1);
        EXPECT_EQ(asked.url.toString(), u"https://"_s + row.site + u"/rest/api/2/serverInfo"_s);
        EXPECT_EQ(asked.value(QByteArrayLiteral("Authorization")),
            QByteArray("Basic " + QByteArrayLiteral("anna:pw").toBase64()));
    }

    // The web road asks the site the same way, signed by its session, and takes the session
    // cookie of the kind it names.
    wireframe->accounts.clear();
    const qsizetype before = session->requests().size();
    session->enqueue(SignInTestSession::http(200, myself()));
    session->enqueue(SignInTestSession::http(200, R"({"deploymentType":"Cloud"})"));
    presenter->didEnterDomain(QStringLiteral("https://"), QStringLiteral("jira.example.com"));
    // By its host this would be a server site, and no JSESSIONID is given. The sign-in works
    // because the named kind, Cloud, also chooses which cookie is the session.
    presenter->webViewDidReceiveCookie(cookie("cloud.session.token", "cloud-value", QStringLiteral("jira.example.com")));
    presenter->webViewDidFinishLoading(QUrl(QStringLiteral("https://jira.example.com/secure/Dashboard.jspa")));
    waitForRequests(before + 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wireframe->accounts.isEmpty(); }, 2000));
    EXPECT_EQ(wireframe->accounts.first()->type(), QStringLiteral("CLOUD"));
    EXPECT_EQ(session->requests().at(before + 1).url.path(), QStringLiteral("/rest/api/2/serverInfo"));
    // Shows that the cloud cookie was stored as the account's session, not merely accepted on the
    // way.
    EXPECT_EQ(accountManager->currentAccountSessionCookie()->value(), QByteArrayLiteral("cloud-value"));
}

TEST_F(SignInModuleTest, PasswordOverPlainHttpIsSentOnlyAfterTheUserAgrees)
{
    presenter->signIn(QStringLiteral("http://"), QStringLiteral("jira.example.com"), QStringLiteral("anna"),
        QStringLiteral("pw"));
    settle();
    // The question is open and nothing has been sent, even after queued work had time to run.
    ASSERT_EQ(controller->questions.size(), 1);
    EXPECT_TRUE(session->requests().isEmpty());
    controller->pendingAnswer(false);
    settle();
    EXPECT_TRUE(session->requests().isEmpty());
    // Refusing is not an error, so the form comes back without a message.
    EXPECT_EQ(lastState(), SignInWindowState::basicAuthentication());

    session->enqueue(SignInTestSession::http(200, myself()));
    presenter->signIn(QStringLiteral("http://"), QStringLiteral("jira.example.com"), QStringLiteral("anna"),
        QStringLiteral("pw"));
    // The second attempt asks again, so an earlier answer is not remembered.
    ASSERT_EQ(controller->questions.size(), 2);
    controller->pendingAnswer(true);
    // The count is the total for the test: the refused attempt added none, so this attempt's first
    // request is number one.
    waitForRequests(1);
    // Agreeing keeps the chosen protocol; the request is not moved to https.
    EXPECT_EQ(session->requests().first().url.scheme(), QStringLiteral("http"));
    EXPECT_EQ(wireframe->accounts.size(), 1);
}

TEST_F(SignInModuleTest, AConfirmationAnsweredAfterGoingBackSendsNothing)
{
    presenter->signIn(QStringLiteral("http://"), QStringLiteral("jira.example.com"), QStringLiteral("anna"),
        QStringLiteral("pw"));
    // Takes a copy of the callback, so it can still be called after going back, as a late click in
    // the sheet would.
    auto answer = controller->pendingAnswer;
    presenter->didTapBack();
    // The yes belongs to an attempt that has ended, so it must not send the password.
    answer(true);
    settle();
    EXPECT_TRUE(session->requests().isEmpty());
}

// MARK: - Failures

namespace {

// The road decides which form the message appears on.
enum class Road { web, password };
// What the server or the keychain does wrong. With `user` both work, and the failure comes from
// the missing session cookie.
enum class Arrange { refused, arrayBody, nullBody, userWithoutName, jiraError, user, userAndBrokenKeychain };

// One way for a sign-in to fail, and the text the user then sees.
struct FailureCase
{
    const char *name;
    Road road;
    Arrange arrange;
    // Read on the web road only; the password road uses no site cookie.
    bool siteLeavesCookie;
    // The complete text, with hint() already added where it belongs.
    QString message;
};

// The messages depend on how far the sign-in got. A body that is not a JSON object gives the
// serialization text, and an object without the needed user fields gives the parsing text. Text
// sent by the site is passed on with its tags, which the window shows as plain characters. The
// table is filled during static initialisation, so the functions it calls must not need an
// application object.
const FailureCase failureCases[] = {
    { "WebRefused", Road::web, Arrange::refused, true,
        QStringLiteral("The server refused the request. Please sign in again.") + hint() },
    { "WebArrayAnswer", Road::web, Arrange::arrayBody, true,
        ZuvoDataKitError::serialization().description() + hint() },
    { "WebNullAnswer", Road::web, Arrange::nullBody, true,
        ZuvoDataKitError::serialization().description() + hint() },
    { "WebUserWithoutName", Road::web, Arrange::userWithoutName, true,
        ZuvoDataKitError::parsing().description() + hint() },
    { "WebJiraErrorText", Road::web, Arrange::jiraError, true,
        QStringLiteral("<b>Down</b> for maintenance") + hint() },
    { "WebNoSessionCookie", Road::web, Arrange::user, false,
        QStringLiteral("The site did not start a session after the sign-in. Please try again.") },
    { "WebKeychainRefuses", Road::web, Arrange::userAndBrokenKeychain, true,
        QStringLiteral("Your account could not be saved. Please try again.") },
    { "PasswordRefused", Road::password, Arrange::refused, false,
        QStringLiteral("The server refused the request. Please sign in again.") + hint() },
    { "PasswordArrayAnswer", Road::password, Arrange::arrayBody, false,
        ZuvoDataKitError::serialization().description() + hint() },
    { "PasswordKeychainRefuses", Road::password, Arrange::userAndBrokenKeychain, false,
        QStringLiteral("Your account could not be saved. Please try again.") },
};

// Gives the failure rows the full module fixture and the step that prepares their fault.
class FailureTable : public SignInModuleTest, public ::testing::WithParamInterface<FailureCase>
{
protected:
    // Has to run before the road is started, because the request takes its answer from the queue
    // as soon as it is made.
    void arrange(Arrange what)
    {
        switch (what) {
        case Arrange::refused:
            // The body is HTML, so there is no error text to quote and the general sentence for a
            // refusal is used.
            session->enqueue(SignInTestSession::http(401, "<html>no</html>", "text/html"));
            return;
        case Arrange::arrayBody:
            // Valid JSON, but a list where an object is needed.
            session->enqueue(SignInTestSession::http(200, "[]"));
            return;
        case Arrange::nullBody:
            session->enqueue(SignInTestSession::http(200, "null"));
            return;
        case Arrange::userWithoutName:
            // An object that can be read but lacks the display name, so it fails one step later
            // than the list does.
            session->enqueue(SignInTestSession::http(200, R"({"key":"anna"})"));
            return;
        case Arrange::jiraError:
            // The site explains itself in errorMessages, and that text takes the place of the
            // general sentence.
            session->enqueue(
                SignInTestSession::http(503, R"({"errorMessages":["<b>Down</b> for maintenance"]})"));
            return;
        case Arrange::user:
            session->enqueue(SignInTestSession::http(200, myself()));
            return;
        case Arrange::userAndBrokenKeychain:
            // The user is fine here, so the failure comes late, when objects for the account may
            // already exist; this tests the clean-up hardest.
            session->enqueue(SignInTestSession::http(200, myself()));
            keychain->setFailsWrites(true);
            return;
        }
    }
};

} // namespace

// Every failure shows its message on the form of its road and leaves a clean slate: no
// account, user or server of this sign-in in the store, nothing in the keychain, none of the
// site's cookies in the jar; only the scheme text stays.
TEST_P(FailureTable, ShowsTheMessageAndGoesBack)
{
    const FailureCase &row = GetParam();
    // Planted before the sign-in to show that the clean-up removes the site's cookies and leaves
    // others alone.
    cookies.setCookie(
        cookie("other", "stays", QStringLiteral("elsewhere.example")), QUrl(QStringLiteral("https://elsewhere.example")));
    arrange(row.arrange);
    if (row.road == Road::web) {
        presenter->didEnterDomain(QStringLiteral("https://"), QStringLiteral("jira.example.com"));
        if (row.siteLeavesCookie)
            presenter->webViewDidReceiveCookie(cookie("JSESSIONID", "v", QStringLiteral("jira.example.com")));
        presenter->webViewDidFinishLoading(QUrl(QStringLiteral("https://jira.example.com/secure/")));
    } else {
        presenter->signIn(QStringLiteral("https://"), QStringLiteral("jira.example.com"),
            QStringLiteral("anna"), QStringLiteral("pw"));
    }
    waitForRequests(1);

    // The message must return to the form the user came from, whichever road failed.
    const SignInWindowState expected = row.road == Road::web
        ? SignInWindowState::webAuthentication(row.message)
        : SignInWindowState::basicAuthentication(row.message);
    EXPECT_EQ(lastState(), expected);
    // With the login type and domain cleared, later page notices find no sign-in to act on; the
    // protocol is kept for the form.
    EXPECT_FALSE(presenter->loginType());
    EXPECT_FALSE(presenter->domain());
    EXPECT_EQ(presenter->webProtocol(), QStringLiteral("https://"));
    EXPECT_TRUE(wireframe->accounts.isEmpty());

    // Deletions and saves are queued, so the store is counted after they have had time to run.
    settle();
    EXPECT_TRUE(storedAccounts().isEmpty());
    // Nothing may be left pending, or the next save would write remains of the failed sign-in.
    EXPECT_FALSE(mainContext().hasChanges());
    // A failed fetch counts as -1, so an error cannot pass for an empty store.
    EXPECT_EQ(mainContext().count(FetchRequest(QStringLiteral("User"))).valueOr(-1), 0);
    EXPECT_EQ(mainContext().count(FetchRequest(QStringLiteral("Server"))).valueOr(-1), 0);
    EXPECT_TRUE(keychain->items().isEmpty());
    // Stops the test unless exactly one cookie is there, since first() on an empty list is not
    // allowed.
    ASSERT_EQ(cookies.cookies().size(), 1);
    EXPECT_EQ(cookies.cookies().first().name(), QByteArrayLiteral("other"));
    // The web view has cookies of its own, apart from the jar, so it must be told to drop them
    // too.
    EXPECT_GE(controller->deleteCookiesCount, 1);
}

INSTANTIATE_TEST_SUITE_P(SignInWindowPresenter, FailureTable, ::testing::ValuesIn(failureCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SignInModuleTest, APageThatCannotLoadEndsTheWebRoadWithItsReason)
{
    presenter->didEnterDomain(QStringLiteral("https://"), QStringLiteral("jira.example.com"));
    // The reason arrives as finished text from the window, and the presenter adds the hint to it.
    presenter->webViewDidFailLoading(QUrl(QStringLiteral("https://jira.example.com/login.jsp")),
        QStringLiteral("The host could not be found."));
    EXPECT_EQ(lastState(),
        SignInWindowState::webAuthentication(QStringLiteral("The host could not be found.") + hint()));
    // The attempt is over, so a page finishing after this cannot complete it.
    EXPECT_FALSE(presenter->loginType());
}

// MARK: - Going back

TEST_F(SignInModuleTest, AFailedSignInFromTheSheetKeepsTheAccountInUse)
{
    // Stands for the account the main window is using while the sign-in sheet is open over it.
    Account *inUse = accountInUse();
    session->enqueue(SignInTestSession::http(401, "<html/>", "text/html"));
    webRoadToCompletePage();
    waitForRequests(1);
    // Makes sure the sign-in did fail; otherwise the checks below would say nothing about the
    // clean-up.
    ASSERT_EQ(lastState().kind(), Kind::webAuthentication);
    settle();

    // Compares pointers: the same object must still be stored, not an equal one made again. The
    // clean-up may remove what this attempt created and nothing older.
    EXPECT_EQ(storedAccounts(), QList<Account *> { inUse });
    EXPECT_FALSE(inUse->isDeleted());
    // The older account's password must outlive the failure, or it could no longer sign its
    // requests.
    EXPECT_EQ(keychain->items().value(QStringLiteral("anna")), QStringLiteral("in-use-secret"));
    EXPECT_EQ(accountManager->currentAccount(), inUse);
    EXPECT_EQ(accountManager->currentAccountPassword(), QStringLiteral("in-use-secret"));
}

TEST_F(SignInModuleTest, BackDropsTheSiteCookiesAndIgnoresTheAnswerStillUnderWay)
{
    // Keeps the answer back, so that the user can leave while the request is open.
    session->setHolding(true);
    session->enqueue(SignInTestSession::http(200, myself()));
    webRoadToCompletePage();
    ASSERT_EQ(session->requests().size(), 1);
    // Shows that the cookie was taken, so the empty jar after going back means it was removed.
    ASSERT_EQ(cookies.cookies().size(), 1);

    presenter->didTapBack();
    EXPECT_EQ(lastState(), SignInWindowState::webAuthentication());
    EXPECT_TRUE(cookies.cookies().isEmpty());
    EXPECT_GE(controller->stopCount, 1);
    // Exactly one: going back clears the web view's cookies once.
    EXPECT_EQ(controller->deleteCookiesCount, 1);

    // The user starts over at another site; the late answer of the first one is no sign-in.
    presenter->didEnterDomain(QStringLiteral("https://"), QStringLiteral("other.example.com"));
    // A new sign-in is under way by now, so knowing that some sign-in is running is not enough;
    // the late answer has to be recognised as belonging to the one that ended.
    session->releaseHeld();
    settle();
    EXPECT_TRUE(wireframe->accounts.isEmpty());
    // The second site's loading state must stand, undisturbed by the first site's answer.
    EXPECT_EQ(lastState(), SignInWindowState::loading());
    EXPECT_TRUE(storedAccounts().isEmpty());
}

TEST_F(SignInModuleTest, AnAccountMadeButNotHandedOnLeavesWithItsKeychainItem)
{
    // Works below the presenter, with an interactor of its own, to reach the moment when an
    // account exists but has not been handed on.
    auto interactor = std::make_shared<SignInWindowInteractor>();
    auto local = std::make_shared<SignInWindowLocalDataManager>(keychain);
    interactor->setLocalDataManager(local);
    User *user = User::createDetailed(QJsonDocument::fromJson(myself()).object(), mainContext()).value();
    // The test made this user itself, so the data manager has to be told about it for the user to
    // be part of the clean-up.
    local->noteCreatedUser(user);
    Account *account
        = interactor->createAccount(user, QStringLiteral("https://"), QStringLiteral("jira.example.com"),
            cookie("JSESSIONID", "v", QStringLiteral("jira.example.com")), AccountType::server);
    // The calls below need an account that was really made, so a null result ends the test here.
    ASSERT_TRUE(account);
    settle();
    // Both the record and its keychain item exist before the clean-up, so the zeros further down
    // are the result of deleting them.
    ASSERT_EQ(storedAccounts().size(), 1);
    ASSERT_EQ(keychain->items().size(), 1);

    // Undoes the account, its user and its keychain item together, though they have been saved by
    // now.
    interactor->deleteCreatedObjects();
    settle();
    EXPECT_TRUE(storedAccounts().isEmpty());
    EXPECT_TRUE(keychain->items().isEmpty());
    EXPECT_EQ(mainContext().count(FetchRequest(QStringLiteral("User"))).valueOr(-1), 0);
}

TEST_F(SignInModuleTest, WhatWasHandedOnIsKeptWhenTheUserGoesBackAfterwards)
{
    session->enqueue(SignInTestSession::http(200, myself()));
    webRoadToCompletePage();
    waitForRequests(1);
    // The hand-over is the dividing line: from here on the account belongs to the program and not
    // to the attempt.
    ASSERT_EQ(wireframe->accounts.size(), 1);
    // The same call clears away an unfinished sign-in, so it must have forgotten what was created
    // once that was handed on.
    presenter->didTapBack();
    settle();
    EXPECT_EQ(storedAccounts().size(), 1);
    // The keychain item has to stay as well, since the stored account does not contain the session
    // value.
    EXPECT_EQ(keychain->items().size(), 1);
}
