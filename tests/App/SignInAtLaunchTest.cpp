// A user without an account starts the program and signs in: the application delegate's
// launch, its sign-in window and the main window that follows, run in the application's
// own event loop (in which closing the last window quits the program), against a server
// site on 127.0.0.1 that signs its people in by password or through its sign-in page.
#include "Accounts/AccountManager.h"
#include "App/AppDelegate.h"
#include "App/MainMenuController.h"
#include "Model/Account.h"
#include "Model/ZuvoModel.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "Modules/SignInWindow/Views/BasicAuthenticationFormView.h"
#include "Modules/SignInWindow/Views/SignInWindowView.h"
#include "Modules/SignInWindow/Views/URLTextFieldContainerView.h"
#include "Modules/SignInWindow/Views/WebAuthenticationFormView.h"
#include "NetworkKit/HTTPCookieStorage.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSession.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Analytics.h"
#include "Services/AnalyticsClient.h"
#include "Services/MainMenuDescription.h"
#include "Services/Settings.h"
#include "Store/CoreDataStackController.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/JiraSite.h"
#include "Testing/JiraSiteGenerator.h"
#include "Testing/JiraSiteServer.h"
#include "UI/RoundedButton.h"
#include "UI/RoundedSecureTextField.h"
#include "UI/RoundedTextField.h"
#include "UI/VerticallyCenteredTextField.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

// What the steps end the event loop with while the program still runs; the program's own
// quit ends it with 0.
constexpr int stayed = 77;

// One thing the user does, once the program is ready for it.
struct Step
{
    const char *awaited;
    std::function<bool()> ready;
    std::function<void()> act;
};

const QString password = JiraSiteGenerator::password();

class SignInAtLaunch : public ::testing::Test
{
protected:
    QTemporaryDir root;
    Settings settings { root.filePath(u"settings.ini"_s) };
    // The program's data folder; a new one is a new user's.
    std::unique_ptr<QTemporaryDir> data = std::make_unique<QTemporaryDir>();
    std::shared_ptr<InMemoryKeychainStore> keychain = std::make_shared<InMemoryKeychainStore>();
    std::shared_ptr<JiraSite> site;
    std::unique_ptr<JiraSiteServer> server;
    std::unique_ptr<MainMenuController> menu;
    std::unique_ptr<AppDelegate> app;
    // The step that was awaited when the event loop ended.
    QString awaited;

    void SetUp() override
    {
        Analytics::setBackends({ nullptr, nullptr });
        JiraSiteGenerator::Options content;
        content.issues = 12;
        content.people = 2;
        JiraSite::Options options;
        options.kind = JiraSite::Kind::server;
        options.clock = [now = content.now] { return now; };
        site = std::make_shared<JiraSite>(JiraSiteGenerator::make(content), options);
        server = std::make_unique<JiraSiteServer>(site);
        ASSERT_TRUE(server->listen());
        // The program's windows are the only ones, as in the program: what earlier tests
        // left open would keep the sign-in window from being the last one.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
    }
    void TearDown() override
    {
        end();
        menu.reset();
        server.reset();
        for (const QNetworkCookie &cookie : HTTPCookieStorage::shared().cookies())
            HTTPCookieStorage::shared().deleteCookie(cookie);
        AnalyticsClient::setShared(nullptr);
        Analytics::setBackends(Analytics::defaultBackends());
        QApplication::setQuitOnLastWindowClosed(true);
    }

    // The program as it starts: launched on the data folder (the same store every time),
    // its event loop not yet running.
    void start()
    {
        end();
        menu = std::make_unique<MainMenuController>(settings);
        AppLifecycle::Dependencies dependencies;
        dependencies.settings = &settings;
        dependencies.makeStore = [this] {
            auto store = std::make_unique<CoreDataStackController>(
                CoreDataStackController::Folders { data->filePath(u"old"_s), data->filePath(u"Zuvo"_s) }, zuvoModel());
            store->setKeychain(keychain);
            return store;
        };
        dependencies.makeJiraAPIClient = [this]() -> std::shared_ptr<JiraAPIClientProtocol> {
            return std::make_shared<JiraAPIClient>(std::make_shared<AccountManager>(keychain), std::make_shared<URLSession>());
        };
        app = std::make_unique<AppDelegate>(std::move(dependencies));
        app->setMainMenuController(menu.get());
        app->applicationDidFinishLaunching();
    }

    // The program goes, once the site's last answers have reached it (they are handled in
    // its store).
    void end()
    {
        if (!app)
            return;
        qsizetype seen = -1;
        for (int quiet = 0, turn = 0; quiet < 3 && turn < 100; ++turn) {
            QTest::qWait(100);
            const qsizetype now = server->requests().size();
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
        app.reset();
    }

    // Runs the application's event loop through the steps, at most one step a turn of the
    // loop, and then one turn more. Returns how the loop ended: `stayed` when every step ran
    // and the program still runs, 0 when it quit first, -1 when a step never came.
    int run(const QList<Step> &steps)
    {
        qsizetype next = 0;
        awaited.clear();
        QTimer tick;
        tick.setInterval(20);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (next == steps.size()) {
                QCoreApplication::exit(stayed);
                return;
            }
            const Step &step = steps[next];
            awaited = QString::fromLatin1(step.awaited);
            if (step.ready && !step.ready())
                return;
            if (step.act)
                step.act();
            ++next;
            awaited = next < steps.size() ? QString::fromLatin1(steps[next].awaited) : u"the end"_s;
        });
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        tick.start();
        giveUp.start(90000);
        return QApplication::exec();
    }

    // The sign-in window on its own, or the sign-in sheet of a main window.
    static SignInWindowView *signInView(QWidget *window)
    {
        return window && window->isVisible() ? window->findChild<SignInWindowView *>() : nullptr;
    }
    SignInWindowView *signInWindowView() const { return signInView(app->signInWindow()); }

    // The user name and password form, sent with "http://" and the site's address.
    void sendPasswordForm(SignInWindowView *view, const QString &user, const QString &secret) const
    {
        view->webAuthenticationFormView()->alternativeSignInButton()->click();
        BasicAuthenticationFormView *form = view->basicAuthenticationFormView();
        form->domainTextFieldContainerView()->protocolMenu()->actions().at(1)->trigger();
        form->domainTextFieldContainerView()->urlTextField()->setText(server->hostAndPort());
        form->usernameTextField()->setText(user);
        form->passwordTextField()->setText(secret);
        form->loginButton()->click();
    }
    // A password over plain http is sent once the user agrees.
    static Step agreeToPlainHttp(std::function<QWidget *()> window)
    {
        return { "the question about a password over http",
            [window] {
                auto *question = window() ? window()->findChild<QMessageBox *>(u"SignInView.confirmationSheet"_s) : nullptr;
                return question && question->isVisible();
            },
            [window] {
                auto *question = window()->findChild<QMessageBox *>(u"SignInView.confirmationSheet"_s);
                for (QAbstractButton *button : question->buttons())
                    if (question->buttonRole(button) == QMessageBox::AcceptRole)
                        button->click();
            } };
    }
    QList<Step> signInWithThePasswordForm(const QString &secret)
    {
        return { { "the sign-in window", [this] { return signInWindowView() != nullptr; },
                     [this, secret] { sendPasswordForm(signInWindowView(), u"user0"_s, secret); } },
            agreeToPlainHttp([this] { return app->signInWindow(); }) };
    }
    // The site's own sign-in page in the window's web view, filled in and sent there.
    QList<Step> signInWithTheWebPage()
    {
        return { { "the sign-in window", [this] { return signInWindowView() != nullptr; },
                     [this] {
                         WebAuthenticationFormView *form = signInWindowView()->webAuthenticationFormView();
                         form->domainTextFieldContainerView()->protocolMenu()->actions().at(1)->trigger();
                         form->domainTextFieldContainerView()->urlTextField()->setText(server->hostAndPort());
                         form->loginButton()->click();
                     } },
            { "the site's sign-in page",
                [this] {
                    SignInWindowView *view = signInWindowView();
                    return view && view->hasWebView() && view->webView()->isVisible();
                },
                [this] {
                    auto *page = qobject_cast<QWebEngineView *>(signInWindowView()->webView())->page();
                    page->runJavaScript(
                        u"document.querySelector('[name=os_username]').value = 'user0';"
                        "document.querySelector('[name=os_password]').value = '%1';"
                        "document.forms[0].submit();"_s.arg(password));
                } } };
    }
    Step theMainWindowAlone()
    {
        return { "the main window, without the sign-in window", [this] {
                    const QList<QMainWindow *> windows = app->mainWindows();
                    return windows.size() == 1 && windows.first()->isVisible() && !app->hasSignInWindow();
                },
            {} };
    }

    int accounts()
    {
        return int(app->lifecycle().coreDataController()->mainManagedObjectContext()->count(FetchRequest(u"Account"_s)).valueOr(-1));
    }
};

// After a sign-in by either road, the main window opens in place of the sign-in window
// and the program goes on; the account is the store's.
TEST_F(SignInAtLaunch, ASignInOpensTheMainWindowAndTheProgramStays)
{
    const struct
    {
        const char *road;
        std::function<QList<Step>()> steps;
    } roads[] = {
        { "the password form", [this] { return signInWithThePasswordForm(password); } },
        { "the site's sign-in page", [this] { return signInWithTheWebPage(); } },
    };
    for (const auto &row : roads) {
        SCOPED_TRACE(row.road);
        start();
        ASSERT_NE(app->signInWindow(), nullptr);
        QList<Step> steps = row.steps();
        steps.append(theMainWindowAlone());
        EXPECT_EQ(run(steps), stayed) << "the loop ended while awaiting " << awaited.toStdString();
        ASSERT_EQ(app->mainWindows().size(), 1);
        EXPECT_TRUE(app->mainWindows().first()->isVisible());
        EXPECT_EQ(accounts(), 1);
        EXPECT_TRUE(app->lifecycle().hasCurrentAccount());
        // The next row is a new user's.
        end();
        data = std::make_unique<QTemporaryDir>();
        for (const QNetworkCookie &cookie : HTTPCookieStorage::shared().cookies())
            HTTPCookieStorage::shared().deleteCookie(cookie);
    }
}

// A wrong password keeps the window open with the site's refusal; closing the sign-in
// window then, signed in nowhere, ends the program.
TEST_F(SignInAtLaunch, AFailedSignInKeepsTheWindowAndClosingItQuits)
{
    start();
    QString message;
    QList<Step> steps = signInWithThePasswordForm(u"not the password"_s);
    steps.append({ "the refusal on the password form",
        [this] {
            SignInWindowView *view = signInWindowView();
            return view && view->basicAuthenticationFormView()->isVisible() && !view->errorMessageTextField()->text().isEmpty();
        },
        [&] { message = signInWindowView()->errorMessageTextField()->text(); } });
    steps.append({ "the sign-in window still open", [this] { return signInWindowView() != nullptr; },
        [this] { app->signInWindow()->close(); } });
    EXPECT_EQ(run(steps), 0) << "the loop ended while awaiting " << awaited.toStdString();
    EXPECT_EQ(awaited, u"the end"_s) << "it quit before the window was closed";
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(app->mainWindows().isEmpty());
    EXPECT_EQ(accounts(), 0);
}

// Log Out and Quit ends the program; the next start finds no account, and signing in
// there opens the main window as the first time did.
TEST_F(SignInAtLaunch, AfterLogOutAndQuitTheNextStartSignsInAndStays)
{
    start();
    QList<Step> steps = signInWithThePasswordForm(password);
    steps.append(theMainWindowAlone());
    steps.append({ "Log Out and Quit", nullptr, [this] { menu->perform(MainMenuDescription::Command::logoutAndQuit); } });
    steps.append({ "the program to end", [] { return false; }, {} });
    ASSERT_EQ(run(steps), 0) << "the loop ended while awaiting " << awaited.toStdString();
    EXPECT_EQ(awaited, u"the program to end"_s);

    start();
    EXPECT_EQ(accounts(), 0);
    ASSERT_NE(app->signInWindow(), nullptr);
    steps = signInWithThePasswordForm(password);
    steps.append(theMainWindowAlone());
    EXPECT_EQ(run(steps), stayed) << "the loop ended while awaiting " << awaited.toStdString();
    EXPECT_EQ(accounts(), 1);
}

// A session the site refuses later opens the sign-in as a sheet on the main window;
// signing in there ends the sheet, and the window and the program stay.
TEST_F(SignInAtLaunch, ASignInOnTheRefusedSessionsSheetKeepsTheMainWindow)
{
    start();
    QList<Step> steps = signInWithThePasswordForm(password);
    steps.append(theMainWindowAlone());
    const QString changed = u"changed"_s;
    steps.append({ "a refresh after the password changed on the site", nullptr, [this, changed] {
                      site->change([changed](JiraSiteState &state) {
                          for (JiraSiteState::Person &person : state.people)
                              person.password = changed;
                      });
                      app->synchronizeBoardsAndProjects();
                  } });
    const auto sheet = [this]() -> QWidget * {
        const QList<QMainWindow *> windows = app->mainWindows();
        if (windows.isEmpty())
            return nullptr;
        for (QWidget *child : windows.first()->findChildren<QWidget *>(u"Windows.signInWindow"_s))
            if (child->isVisible() && child->isWindow())
                return child;
        return nullptr;
    };
    steps.append({ "the sign-in sheet", [sheet] { return signInView(sheet()) != nullptr; },
        [this, sheet, changed] { sendPasswordForm(signInView(sheet()), u"user0"_s, changed); } });
    steps.append(agreeToPlainHttp(sheet));
    steps.append({ "the sheet ended", [sheet] { return sheet() == nullptr; }, {} });
    steps.append(theMainWindowAlone());
    EXPECT_EQ(run(steps), stayed) << "the loop ended while awaiting " << awaited.toStdString();
    ASSERT_EQ(app->mainWindows().size(), 1);
    EXPECT_TRUE(app->mainWindows().first()->isVisible());
}

} // namespace
