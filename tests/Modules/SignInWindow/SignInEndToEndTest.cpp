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

    // Later requests are signed by the account's own cookie, read back from the keychain,
    // also once the jar has forgotten the site (as after a restart).
    for (const QNetworkCookie &cookie : HTTPCookieStorage::shared().cookies())
        HTTPCookieStorage::shared().deleteCookie(cookie);
    bool answered = false;
    client->serverInfo([&](auto, auto, auto) { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    const auto serverInfo = site.received("/rest/api/2/serverInfo");
    ASSERT_EQ(serverInfo.size(), 1);
    EXPECT_EQ(
        serverInfo.first().headers.value("cookie"), "JSESSIONID=" + QByteArray(SignInTestSite::sessionValue));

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
