// The web road for real: the sign-in window's web view loads the sign-in page of a small
// server site on 127.0.0.1, which sets its session cookie and redirects; the cookie reaches
// the REST client's jar, the current-user request is signed by it, and the account keeps
// the cookie's value in the keychain.
#include "Accounts/AccountManager.h"
#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/Server.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Modules/SignInWindow/Views/BasicAuthenticationFormView.h"
#include "Modules/SignInWindow/Views/SignInWindowController.h"
#include "Modules/SignInWindow/Views/SignInWindowView.h"
#include "Modules/SignInWindow/Views/SignInWindowWireframe.h"
#include "Modules/SignInWindow/Views/URLTextFieldContainerView.h"
#include "Modules/SignInWindow/Views/WebAuthenticationFormView.h"
#include "NetworkKit/HTTPCookieStorage.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSession.h"
#include "Persistence/ManagedObjectContext.h"
#include "SignInTestSite.h"
#include "Store/CoreDataStackController.h"
#include "Testing/InMemoryKeychainStore.h"
#include "UI/AlertSheet.h"
#include "UI/RoundedButton.h"
#include "UI/RoundedSecureTextField.h"
#include "UI/RoundedTextField.h"
#include "UI/VerticallyCenteredTextField.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

class RecordingDelegate final : public SignInWindowWireframeDelegate
{
public:
    void signInWindowDidSignIn(Account *account) override { accounts.append(account); }
    QList<Account *> accounts;
};

} // namespace

TEST(SignInEndToEnd, TheWebRoadSignsInWithTheSiteSessionCookie)
{
    QTemporaryDir dir;
    CoreDataStackController stack(CoreDataStackController::Folders { dir.filePath(QStringLiteral("old")),
                                      dir.filePath(QStringLiteral("new")) },
        zuvoModel());
    ASSERT_TRUE(stack.isLoaded());
    CoreDataStackController::setCurrent(&stack);

    SignInTestSite site;
    ASSERT_NE(site.port(), 0);
    auto keychain = std::make_shared<InMemoryKeychainStore>();
    auto accountManager = std::make_shared<AccountManager>(keychain);
    auto client = std::make_shared<JiraAPIClient>(accountManager, std::make_shared<URLSession>());
    auto delegate = std::make_shared<RecordingDelegate>();

    {
        std::shared_ptr<SignInWindowController> controller
            = SignInWindowWireframe::createModule(delegate, client, keychain);
        QWidget *window = controller->window();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

        // As a user does it: http:// from the protocol menu, the address, the sign-in button.
        URLTextFieldContainerView *field
            = controller->rootView()->webAuthenticationFormView()->domainTextFieldContainerView();
        field->protocolMenu()->actions().at(1)->trigger();
        QTest::keyClicks(field->urlTextField(), site.hostAndPort());
        QTest::mouseClick(controller->rootView()->webAuthenticationFormView()->loginButton(), Qt::LeftButton);

        ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->accounts.isEmpty(); }, 60000))
            << "requests seen: " << site.received().size();
        // Its save is queued behind the hand-over.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->accounts.constFirst()->isInserted(); }, 5000));
        QTest::qWait(50);
        window->close();
    }

    ASSERT_EQ(delegate->accounts.size(), 1);
    Account *account = delegate->accounts.first();
    EXPECT_EQ(account->authenticationType(), QStringLiteral("COOKIE"));
    EXPECT_EQ(account->type(), QStringLiteral("SERVER"));
    EXPECT_EQ(account->server()->webProtocol(), QStringLiteral("http://"));
    EXPECT_EQ(account->server()->hostname(), site.hostAndPort());
    EXPECT_EQ(account->user()->displayName(), QStringLiteral("Site Admin"));
    EXPECT_FALSE(account->isInserted()); // saved
    EXPECT_FALSE(account->cookie().contains(SignInTestSite::sessionValue));

    // The cookie's value is in the keychain double, and only there.
    EXPECT_EQ(keychain->items().value(
                  Accounts::cookieKey(QStringLiteral("JSESSIONID"), QStringLiteral("127.0.0.1"))),
        QString::fromLatin1(SignInTestSite::sessionValue));
    EXPECT_EQ(accountManager->currentAccount(), account);

    // The current-user request carried the site's session cookie.
    const auto myself = site.received("/rest/api/2/myself");
    ASSERT_EQ(myself.size(), 1);
    EXPECT_TRUE(myself.first().headers.value("cookie").contains(
        "JSESSIONID=" + QByteArray(SignInTestSite::sessionValue)));
    EXPECT_FALSE(myself.first().headers.contains("authorization"));

    // The kind of site was asked of the site, signed the same way.
    ASSERT_EQ(site.received("/rest/api/2/serverInfo").size(), 1);

    // Later requests are signed by the account's own cookie, read back from the keychain,
    // also once the jar has forgotten the site (as after a restart).
    for (const QNetworkCookie &cookie : HTTPCookieStorage::shared().cookies())
        HTTPCookieStorage::shared().deleteCookie(cookie);
    bool answered = false;
    client->serverInfo([&](auto, auto, auto) { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    const auto serverInfo = site.received("/rest/api/2/serverInfo");
    ASSERT_EQ(serverInfo.size(), 2);
    EXPECT_EQ(
        serverInfo.last().headers.value("cookie"), "JSESSIONID=" + QByteArray(SignInTestSite::sessionValue));

    for (const QNetworkCookie &cookie : HTTPCookieStorage::shared().cookies())
        HTTPCookieStorage::shared().deleteCookie(cookie);
    CoreDataStackController::setCurrent(nullptr);
}

// A site the web engine will not open: the user reads plain words, not the engine's error
// code; and the "Stay signed in" notice still up does not swallow the next sign-in.
TEST(SignInEndToEnd, APageThatCannotLoadIsToldInPlainWordsAndTheNextSignInIsAsked)
{
    QTemporaryDir dir;
    CoreDataStackController stack(CoreDataStackController::Folders { dir.filePath(QStringLiteral("old")),
                                      dir.filePath(QStringLiteral("new")) },
        zuvoModel());
    ASSERT_TRUE(stack.isLoaded());
    CoreDataStackController::setCurrent(&stack);
    auto keychain = std::make_shared<InMemoryKeychainStore>();
    auto client = std::make_shared<JiraAPIClient>(
        std::make_shared<AccountManager>(keychain), std::make_shared<URLSession>());
    auto delegate = std::make_shared<RecordingDelegate>();
    {
        std::shared_ptr<SignInWindowController> controller
            = SignInWindowWireframe::createModule(delegate, client, keychain);
        QWidget *window = controller->window();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

        // Port 1 is one the engine refuses to open, without sending anything.
        URLTextFieldContainerView *field
            = controller->rootView()->webAuthenticationFormView()->domainTextFieldContainerView();
        field->protocolMenu()->actions().at(1)->trigger();
        field->urlTextField()->setText(QStringLiteral("127.0.0.1:1"));
        controller->rootView()->webAuthenticationFormView()->loginButton()->click();
        QLabel *message = controller->rootView()->errorMessageTextField();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !message->text().isEmpty(); }, 60000));
        EXPECT_TRUE(message->text().startsWith(
            QStringLiteral("The address uses a port that web pages may not be opened on.\n")))
            << message->text().toStdString();
        EXPECT_FALSE(message->text().contains(QStringLiteral("ERR_")));
        EXPECT_TRUE(AlertSheet::hasSheet(window)) << "the notice of the web road is still up";

        // The password road over http asks first; the question is shown, not dropped.
        controller->rootView()->webAuthenticationFormView()->alternativeSignInButton()->click();
        BasicAuthenticationFormView *form = controller->rootView()->basicAuthenticationFormView();
        form->domainTextFieldContainerView()->protocolMenu()->actions().at(1)->trigger();
        form->domainTextFieldContainerView()->urlTextField()->setText(QStringLiteral("127.0.0.1:1"));
        form->usernameTextField()->setText(QStringLiteral("anna"));
        form->passwordTextField()->setText(QStringLiteral("pw"));
        form->loginButton()->click();
        auto *question = window->findChild<QMessageBox *>(QStringLiteral("SignInView.confirmationSheet"));
        ASSERT_TRUE(question);
        EXPECT_TRUE(question->isVisible());
        question->reject();
        window->close();
    }
    EXPECT_TRUE(delegate->accounts.isEmpty());
    CoreDataStackController::setCurrent(nullptr);
}

namespace {

// The sign-in window over a temporary store, with the real client and session, typed into
// and sent as a user does it.
class WebRoad
{
public:
    WebRoad()
        : stack(CoreDataStackController::Folders { dir.filePath(QStringLiteral("old")), dir.filePath(QStringLiteral("new")) },
            zuvoModel())
    {
        CoreDataStackController::setCurrent(&stack);
        controller = SignInWindowWireframe::createModule(delegate, client, keychain);
        controller->window()->show();
    }
    ~WebRoad()
    {
        controller->window()->close();
        controller.reset();
        for (const QNetworkCookie &cookie : HTTPCookieStorage::shared().cookies())
            HTTPCookieStorage::shared().deleteCookie(cookie);
        CoreDataStackController::setCurrent(nullptr);
    }

    void signInAt(const QString &hostAndPort)
    {
        URLTextFieldContainerView *field
            = controller->rootView()->webAuthenticationFormView()->domainTextFieldContainerView();
        field->protocolMenu()->actions().at(1)->trigger();
        field->urlTextField()->setText(hostAndPort);
        controller->rootView()->webAuthenticationFormView()->loginButton()->click();
    }

    QTemporaryDir dir;
    CoreDataStackController stack;
    std::shared_ptr<InMemoryKeychainStore> keychain = std::make_shared<InMemoryKeychainStore>();
    std::shared_ptr<JiraAPIClient> client = std::make_shared<JiraAPIClient>(
        std::make_shared<AccountManager>(keychain), std::make_shared<URLSession>());
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<SignInWindowController> controller;
};

bool carries(const QList<SignInTestSite::Received> &requests, const QByteArray &session)
{
    return std::any_of(requests.cbegin(), requests.cend(), [&](const SignInTestSite::Received &request) {
        return request.headers.value("cookie").contains(session);
    });
}

} // namespace

// The typed site's sign-in page sends the view to another port of its host, which sets a
// session cookie of its own and redirects to "/secure/" (its own, or the typed site's): that
// cookie never becomes an account's, and the client never sends it to the typed site.
TEST(SignInEndToEnd, ASessionThatAnotherPortSetMakesNoAccount)
{
    for (const bool backToTheSite : { false, true }) {
        SCOPED_TRACE(backToTheSite ? "redirected back to the typed site" : "staying on the other port");
        SignInTestSite typed;
        SignInTestSite::Options foreignOptions;
        foreignOptions.session = "foreign-4712";
        SignInTestSite foreign(foreignOptions);
        SignInTestSite::Options typedOptions;
        typedOptions.signInPage = SignInTestSite::SignInPage::elsewhere;
        typedOptions.signInElsewhere = foreign.base() + "/login.jsp";
        typedOptions.acceptsAnySession = true;
        typed.setOptions(typedOptions);
        if (backToTheSite) {
            foreignOptions.afterSignIn = typed.base() + "/secure/";
            foreign.setOptions(foreignOptions);
        }

        WebRoad road;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(road.controller->window()));
        road.signInAt(typed.hostAndPort());
        SignInTestSite &end = backToTheSite ? typed : foreign;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !end.received("/secure/").isEmpty(); }, 60000))
            << "requests seen: " << typed.received().size() << " and " << foreign.received().size();
        // Time for a current-user request and an account, were any to come.
        QTest::qWait(2000);
        EXPECT_TRUE(road.delegate->accounts.isEmpty());
        EXPECT_TRUE(road.keychain->items().isEmpty());
        // (The web view itself sends it there: its engine keeps cookies by host alone.)
        EXPECT_FALSE(carries(typed.received("/rest/api/2/myself"), "foreign-4712"))
            << "the client sent the foreign session to the typed site";
        if (!backToTheSite) {
            EXPECT_TRUE(typed.received("/rest/api/2/myself").isEmpty()) << "nothing completed on another origin";
        }
    }
}

// A site under the context path "/secure": its sign-in page ("/secure/login.jsp") is no
// finished sign-in, so nothing asks for the current user until the form was sent.
TEST(SignInEndToEnd, ASiteUnderSecureAsksForTheUserOnlyAfterTheFormWasSent)
{
    SignInTestSite::Options options;
    options.contextPath = "/secure";
    options.signInPage = SignInTestSite::SignInPage::form;
    SignInTestSite site(options);

    WebRoad road;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(road.controller->window()));
    road.signInAt(site.hostAndPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return road.controller->rootView()->hasWebView()
                                          && road.controller->rootView()->webView()->isVisible(); },
        60000));
    ASSERT_EQ(site.received("/secure/login.jsp").size(), 1);
    QTest::qWait(2000);
    EXPECT_TRUE(site.received("/secure/rest/api/2/myself").isEmpty()) << "asked before the form was sent";
    EXPECT_TRUE(road.delegate->accounts.isEmpty());

    qobject_cast<QWebEngineView *>(road.controller->rootView()->webView())->page()->runJavaScript(QStringLiteral("document.forms[0].submit()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !road.delegate->accounts.isEmpty(); }, 60000))
        << "requests seen: " << site.received().size();
    const auto myself = site.received("/secure/rest/api/2/myself");
    ASSERT_EQ(myself.size(), 1);
    EXPECT_TRUE(myself.first().headers.value("cookie").contains("JSESSIONID=" + QByteArray(SignInTestSite::sessionValue)));
    EXPECT_EQ(road.delegate->accounts.first()->server()->hostname(), site.hostAndPort());
}
