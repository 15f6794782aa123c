/*
 * Drives the application delegate through launch, sign-in, issue windows, quitting and storage
 * errors, using real windows on a temporary store with an in-memory keychain and a mocked network.
 * The fixture builds a new delegate and menu for each test; most tests launch, report a sign-in by
 * hand and then reach the windows through the main window wireframe. Modal questions block the
 * call that raises them, so their answers are put on timers beforehand. A test that really quits
 * ends with letLoopsRunAgain, without which the dialogs of later tests would close at once.
 */
#include "Accounts/AccountManager.h"
#include "App/AppDelegate.h"
#include "App/MainMenuController.h"
#include "Model/Issue.h"
#include "Modules/IssueDetail/IssueDetailPresenter.h"
#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/ContainerWindow/ContainerWindowPresenter.h"
#include "Modules/ContainerWindow/Views/ContainerWindowController.h"
#include "Modules/CreateIssue/CreateIssuePresenter.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "UI/AbstractWindowController.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindow.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowController.h"
#include "Model/ZuvoModel.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/PersistenceError.h"
#include "Services/Analytics.h"
#include "Services/AnalyticsClient.h"
#include "Services/Settings.h"
#include "Store/CoreDataStackController.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/URLSessionMock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

class Delegate : public ::testing::Test
{
protected:
    // Declared first because the settings path is built from it, and so destroyed last, after the
    // objects with files inside.
    QTemporaryDir root;
    Settings settings{root.filePath(u"settings.ini"_s)};
    std::unique_ptr<MainMenuController> menu = std::make_unique<MainMenuController>(settings);
    std::unique_ptr<AppDelegate> app;

    void SetUp() override
    {
        // The analytics backends are shared by the whole process; the tests run with none, and
        // TearDown puts the default ones back.
        Analytics::setBackends({nullptr, nullptr});
        AppLifecycle::Dependencies dependencies;
        dependencies.settings = &settings;
        // Only a factory is handed over here. A test can therefore still put files into the store
        // folder before the launch opens it.
        dependencies.makeStore = [this] {
            return std::make_unique<CoreDataStackController>(
                CoreDataStackController::Folders{root.filePath(u"old"_s), root.filePath(u"Zuvo"_s)}, zuvoModel());
        };
        // The client starts with an empty keychain and a mock without responses, so no stored
        // account is there to sign in with.
        dependencies.makeJiraAPIClient = []() -> std::shared_ptr<JiraAPIClientProtocol> {
            return std::make_shared<JiraAPIClient>(std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>()),
                                                   std::make_shared<URLSessionMock>(URLSessionMock::ResponseTable{}));
        };
        app = std::make_unique<AppDelegate>(std::move(dependencies));
        app->setMainMenuController(menu.get());
    }
    void TearDown() override
    {
        // The delegate was given a bare pointer to the menu, so it has to go first.
        app.reset();
        menu.reset();
        // The shared client, the backends and the quit setting are process-wide and would
        // otherwise carry over into the next test.
        AnalyticsClient::setShared(nullptr);
        Analytics::setBackends(Analytics::defaultBackends());
        QApplication::setQuitOnLastWindowClosed(true);
    }
};

TEST_F(Delegate, AnEmptyStoreLaunchesIntoTheSignInWindow)
{
    app->applicationDidFinishLaunching();
    QWidget *signIn = app->signInWindow();
    ASSERT_NE(signIn, nullptr);
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_EQ(signIn->objectName(), u"Windows.signInWindow"_s);
    EXPECT_TRUE(app->mainWindows().isEmpty());
    EXPECT_EQ(menu->delegate(), app.get());

    // Signing in closes it and opens a main window.
    app->signInWindowDidSignIn(nullptr);
    EXPECT_FALSE(app->hasSignInWindow());
    EXPECT_EQ(app->mainWindows().size(), 1);
    // Gives queued events a turn before TearDown destroys the delegate.
    QTest::qWait(10);
}

// The site's answer to a deletion from an issue window comes while another window is active:
// the deleted issue's own window closes, the active one stays, and the main windows let the
// issue go.
TEST_F(Delegate, ADeletedIssuesWindowClosesWhicheverWindowIsActive)
{
    app->applicationDidFinishLaunching();
    app->signInWindowDidSignIn(nullptr);
    ASSERT_EQ(app->mainWindows().size(), 1);
    QMainWindow *mainWindow = app->mainWindows().first();
    ManagedObjectContext *context = CoreDataStackController::current()->mainManagedObjectContext();
    // The key matters as well as the id: windowOf below finds an issue's window by a title equal
    // to its key.
    const auto makeIssue = [context](qint64 id, const QString &key) {
        Issue *issue = Issue::insertNew(*context);
        issue->setId(id);
        issue->setKey(key);
        return issue;
    };
    Issue *deleted = makeIssue(501, u"DEMO-501"_s);
    Issue *other = makeIssue(502, u"DEMO-502"_s);
    ASSERT_TRUE(context->save().ok());
    MainWindowWireframe *wireframe = app->mainWindowWireframe();
    // Gives null when no open window carries the issue's key as its title.
    const auto windowOf = [wireframe](Issue *issue) -> QWidget * {
        for (QObject *controller : wireframe->windowControllers())
            if (auto *window = qobject_cast<AbstractWindowController *>(controller);
                window && window->window() && window->window()->windowTitle() == issue->key())
                return window->window();
        return nullptr;
    };
    wireframe->openIssueWindow(other, false);
    struct Row
    {
        const char *name;
        // A function rather than a widget, so the window is looked up when its row runs.
        std::function<QWidget *()> active;
    };
    const QList<Row> rows {
        { "a main window active", [&] { return static_cast<QWidget *>(mainWindow); } },
        { "another issue window active", [&] { return windowOf(other); } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The row before ended with this window closed, so each row opens it again.
        wireframe->openIssueWindow(deleted, false);
        ASSERT_TRUE(wireframe->isIssueWindowOpen(deleted));
        QWidget *active = row.active();
        ASSERT_NE(active, nullptr);
        // activateWindow only asks the window system, which may answer late or not at all;
        // setActiveWindow makes Qt treat the window as active at once.
        active->activateWindow();
        QApplication::setActiveWindow(active);
        IssueDetailPresenterProtocol *detail = nullptr;
        // The other issue's window has a presenter too, so the right one is picked by its issue.
        for (IssueDetailPresenterProtocol *shown : wireframe->issueWindowPresenters())
            if (shown->issue() == deleted)
                detail = shown;
        ASSERT_NE(detail, nullptr);
        ASSERT_NE(detail->delegate(), nullptr);
        // Calls the delegate directly, as the answer to a deletion would, so no request has to go
        // through the mock.
        detail->delegate()->issueDidDelete(501, u"DEMO-501"_s);
        // The closing may need the event loop, so it gets up to two seconds instead of being
        // checked at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !wireframe->isIssueWindowOpen(deleted); }, 2000));
        EXPECT_TRUE(wireframe->isIssueWindowOpen(other));
        EXPECT_TRUE(mainWindow->isVisible());
    }
}

// An issue made in a New Issue window (a clone, say) opens in a window of its own, also when
// the main window that opened the form was closed before the site made it.
TEST_F(Delegate, AnIssueMadeAfterItsMainWindowClosedOpensInAWindow)
{
    // Closing the only main window would otherwise make Qt quit the application in the middle of
    // the test. TearDown switches this back on.
    QApplication::setQuitOnLastWindowClosed(false);
    app->applicationDidFinishLaunching();
    app->signInWindowDidSignIn(nullptr);
    ASSERT_EQ(app->mainWindows().size(), 1);
    QMainWindow *mainWindow = app->mainWindows().first();
    MainWindowController *controller = MainWindowController::controllerOf(mainWindow);
    ASSERT_TRUE(controller && controller->presenter());
    ManagedObjectContext *context = CoreDataStackController::current()->mainManagedObjectContext();
    Issue *draft = Issue::insertNew(*context);
    // Two issues play different parts: the draft is what gets cloned into the form, and the other
    // is what the site is said to have made from it.
    draft->setIsBeingCreated(true);
    draft->setSummary(u"Keys in an issue window"_s);
    Issue *made = Issue::insertNew(*context);
    made->setId(601);
    made->setKey(u"DEMO-601"_s);
    made->setLastSync(Issue::syncTimeNow());
    ASSERT_TRUE(context->save().ok());
    MainWindowWireframe *wireframe = app->mainWindowWireframe();
    controller->presenter()->cloneIssue(draft);
    // The form sits in a container window, so each controller is tried as a container and its
    // child as a create presenter. Keeping the shared pointer holds the presenter alive while the
    // main window goes away.
    std::shared_ptr<CreateIssuePresenter> form;
    for (QObject *each : wireframe->windowControllers())
        if (auto *container = qobject_cast<ContainerWindowController *>(each); container && container->presenter())
            if (auto child = std::dynamic_pointer_cast<CreateIssuePresenter>(container->presenter()->childPresenter()))
                form = child;
    ASSERT_TRUE(form) << "the clone's New Issue window";
    mainWindow->close();
    // The list is asked first: once it is empty the window may already be deleted, and the short
    // circuit leaves the bare pointer alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->mainWindows().isEmpty() || !mainWindow->isVisible(); }, 2000));
    QTest::qWait(10);
    // Stands in for the site's answer, delivered after the main window has closed.
    form->didCreateIssue(made, ConcurrentOperation::Kind::completionAdaptor);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wireframe->isIssueWindowOpen(made); }, 2000));
}

// `Zuvo --smartbar` beside the running program: the Smartbar is built once and comes up.
TEST_F(Delegate, ALaterLaunchBringsUpTheSmartbarBuiltOnce)
{
    app->applicationDidFinishLaunching();
    EXPECT_EQ(app->smartbarWindowController(), nullptr) << "built on first use";
    LaunchArguments arguments;
    arguments.smartbar = true;
    app->handleLaunchArguments(arguments, true);
    SmartbarWindowController *smartbar = app->smartbarWindowController();
    ASSERT_NE(smartbar, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return smartbar->window()->isVisible(); }, 2000));
    EXPECT_EQ(smartbar->window()->objectName(), u"Windows.smartbar"_s);
    // Hiding it first makes the second launch show it again; the unchanged pointer then proves
    // that it was reused and not rebuilt.
    smartbar->window()->hide();
    app->handleLaunchArguments(arguments, true);
    EXPECT_EQ(app->smartbarWindowController(), smartbar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return smartbar->window()->isVisible(); }, 2000));
}

// A main window and an issue window whose detail holds a typed comment not sent.
QPointer<QMainWindow> showUnsavedIssueWindow(AppDelegate &app, IssueDetailPresenter **detail)
{
    app.applicationDidFinishLaunching();
    app.signInWindowDidSignIn(nullptr);
    EXPECT_EQ(app.mainWindows().size(), 1);
    // ASSERT macros cannot be used in a function that returns a value, so the checks here do not
    // stop it, and value(0) gives null for an empty list. The QPointer turns null when the window
    // is destroyed, which is how callers recognize a completed quit.
    const QPointer<QMainWindow> mainWindow = app.mainWindows().value(0);
    ManagedObjectContext *context = CoreDataStackController::current()->mainManagedObjectContext();
    Issue *issue = Issue::insertNew(*context);
    issue->setId(707);
    issue->setKey(u"DEMO-707"_s);
    EXPECT_TRUE(context->save().ok());
    MainWindowWireframe *wireframe = app.mainWindowWireframe();
    wireframe->openIssueWindow(issue, false);
    *detail = dynamic_cast<IssueDetailPresenter *>(wireframe->issueWindowPresenters().value(0));
    // The cast leaves null when no such presenter is found, so callers must check the detail
    // before using it.
    if (*detail)
        (*detail)->typedCommentDidChange(u"Half written"_s);
    return mainWindow;
}

// A quit ends the event loops, and from then on every loop ends at once: one run of the
// application's loop, ended at once, lets the later tests' dialogs run again.
void letLoopsRunAgain()
{
    // The exit is queued before exec starts and runs as soon as the loop does, so exec returns
    // instead of blocking.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Answers the question about unsaved edits, when one comes, with the button of that role;
// what it asked is kept.
void answerUnsavedEdits(QStringList &asked, QMessageBox::ButtonRole role)
{
    // Must be called before the action that asks, because the question blocks it; the timer then
    // fires inside the question's own loop. The list is captured by reference and has to live
    // until that has happened.
    QTimer::singleShot(50, [&asked, role] {
        QMessageBox *box = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"UnsavedEdits.question"_s && widget->isVisible())
                box = qobject_cast<QMessageBox *>(widget);
        // Nothing is recorded when no question is up, so the size of the list tells a test whether
        // one was asked.
        if (!box)
            return;
        // Title and text are kept as one string, so a test can look for words without caring which
        // of them holds them.
        asked.append(box->windowTitle() + u' ' + box->text());
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == role)
                button->click();
    });
}

// Quit with a comment typed in an issue window and not sent asks first, naming the issue:
// Cancel stays with the edit, Don't Save quits.
TEST_F(Delegate, QuitAsksAboutUnsavedIssueEdits)
{
    IssueDetailPresenter *detail = nullptr;
    const QPointer<QMainWindow> mainWindow = showUnsavedIssueWindow(*app, &detail);
    ASSERT_NE(detail, nullptr);
    QStringList asked;
    // The reject role stands for Cancel. The answer is armed first because quit does not return
    // while the question is open.
    answerUnsavedEdits(asked, QMessageBox::RejectRole);
    app->quit();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(u"DEMO-707"_s)) << qPrintable(asked.first());
    EXPECT_TRUE(asked.first().contains(u"quitting"_s)) << qPrintable(asked.first());
    EXPECT_FALSE(mainWindow.isNull()) << "Cancel stays";
    EXPECT_TRUE(detail->hasUnsavedChanges());

    // This answer lets the quit go through and the windows are destroyed, so the detail pointer
    // must not be used after it.
    answerUnsavedEdits(asked, QMessageBox::DestructiveRole);
    app->quit();
    // The list keeps growing over both attempts, so two entries mean that the second quit asked
    // exactly once more.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(mainWindow.isNull()) << "Don't Save quits";
    letLoopsRunAgain();
}

// Log Out and Quit and Reset and Quit wipe the store and quit: with a comment typed and not
// sent they ask first as Quit does. Cancel leaves the window, the edit and the stored issue;
// Don't Save goes on.
TEST_F(Delegate, LogOutAndResetAskAboutUnsavedIssueEditsFirst)
{
    for (const MainMenuDescription::Command command :
         {MainMenuDescription::Command::logoutAndQuit, MainMenuDescription::Command::resetAndQuit}) {
        SCOPED_TRACE(int(command));
        // The first command ended in a quit, so the second needs a new delegate. The old one goes
        // before the menu it points to, and the new menu must exist before SetUp hands it over.
        if (command == MainMenuDescription::Command::resetAndQuit) {
            // A program of its own for the second command.
            app.reset();
            menu = std::make_unique<MainMenuController>(settings);
            SetUp();
        }
        IssueDetailPresenter *detail = nullptr;
        const QPointer<QMainWindow> mainWindow = showUnsavedIssueWindow(*app, &detail);
        ASSERT_NE(detail, nullptr);
        ManagedObjectContext *context = CoreDataStackController::current()->mainManagedObjectContext();
        // A failed count becomes -1, so it cannot pass for an empty or intact store.
        const auto storedIssues = [context] { return int(context->count(FetchRequest(u"Issue"_s)).valueOr(-1)); };
        QStringList asked;
        answerUnsavedEdits(asked, QMessageBox::RejectRole);
        menu->perform(command);
        // Outlasts the 50 ms answer timer, so the question is dealt with even if the command
        // returns before asking it.
        QTest::qWait(100);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().contains(u"DEMO-707"_s)) << qPrintable(asked.first());
        EXPECT_FALSE(mainWindow.isNull()) << "Cancel stays";
        EXPECT_TRUE(detail->hasUnsavedChanges());
        // Both rounds use the same folder, and each adds one issue. A count of 1 in the second
        // round therefore also shows that the first round's issue was wiped.
        EXPECT_EQ(storedIssues(), 1) << "nothing wiped";

        answerUnsavedEdits(asked, QMessageBox::DestructiveRole);
        menu->perform(command);
        QTest::qWait(100);
        EXPECT_EQ(asked.size(), 2);
        // The window pointer is null only once the command has gone on to close everything.
        EXPECT_TRUE(mainWindow.isNull()) << "Don't Save goes on";
        letLoopsRunAgain();
    }
}

// A New Issue window whose form was changed is part of the one question at Quit, named by
// its summary beside the issue with edits; with nothing else unsaved the question only
// offers to quit or stay (nothing can be saved short of creating the issue). A form left
// as it opened asks nothing.
TEST_F(Delegate, QuitAsksAboutANewIssueBeingWritten)
{
    IssueDetailPresenter *detail = nullptr;
    const QPointer<QMainWindow> mainWindow = showUnsavedIssueWindow(*app, &detail);
    ASSERT_NE(detail, nullptr);
    MainWindowWireframe *wireframe = app->mainWindowWireframe();
    // Opened without a draft, so the form is untouched and must not count as unsaved work yet.
    wireframe->openCreateIssueWindow(nullptr, {}, nullptr);
    std::shared_ptr<CreateIssuePresenter> form;
    QPointer<QMainWindow> formWindow;
    for (QObject *each : wireframe->windowControllers())
        if (auto *container = qobject_cast<ContainerWindowController *>(each); container && container->presenter())
            if (auto child = std::dynamic_pointer_cast<CreateIssuePresenter>(container->presenter()->childPresenter())) {
                // The shared pointer is needed only for typing into the form; the QPointer stays
                // behind to show whether the window survives.
                form = child;
                formWindow = container->window();
            }
    ASSERT_TRUE(form) << "the New Issue window";
    EXPECT_TRUE(wireframe->unsavedWork().newIssues.isEmpty()) << "a form as it opened";

    // The view model only has to name the field; that is how the form knows the text is meant for
    // the summary.
    TextViewTableCellViewViewModel summary;
    summary.issueField = IssueField(CustomFieldSystem::summary);
    form->textDidChange(summary, u"Crash on start"_s);
    // Drops the test's share of the presenter, so the test does not keep it alive beyond its
    // window when the program quits.
    form.reset();
    QStringList asked;
    answerUnsavedEdits(asked, QMessageBox::RejectRole);
    app->quit();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(u"DEMO-707"_s)) << qPrintable(asked.first());
    EXPECT_TRUE(asked.first().contains(u"“Crash on start”"_s)) << qPrintable(asked.first());
    EXPECT_FALSE(formWindow.isNull()) << "Cancel stays";

    // Emptying the comment removes the issue's unsaved edit and leaves the new issue as the only
    // thing to ask about.
    detail->typedCommentDidChange(QString());
    answerUnsavedEdits(asked, QMessageBox::DestructiveRole);
    app->quit();
    ASSERT_EQ(asked.size(), 2);
    // The space at the end is the one answerUnsavedEdits puts between title and text, so this
    // covers the title up to its last character.
    EXPECT_TRUE(asked.last().startsWith(u"Quit and lose what you entered? "_s)) << qPrintable(asked.last());
    EXPECT_TRUE(asked.last().contains(u"“Crash on start”"_s)) << qPrintable(asked.last());
    EXPECT_FALSE(asked.last().contains(u"DEMO-707"_s)) << qPrintable(asked.last());
    EXPECT_TRUE(mainWindow.isNull()) << "Quit quits";
    letLoopsRunAgain();
}

// The signal that ends a session cannot ask: it quits as before.
TEST_F(Delegate, TheSignalThatEndsTheSessionAsksNothing)
{
    IssueDetailPresenter *detail = nullptr;
    const QPointer<QMainWindow> mainWindow = showUnsavedIssueWindow(*app, &detail);
    ASSERT_NE(detail, nullptr);
    QStringList asked;
    // Armed only to catch a question that should not come. If one did, it would be recorded and
    // cancelled, and both checks below would fail.
    answerUnsavedEdits(asked, QMessageBox::RejectRole);
    app->terminate();
    // Long enough for the 50 ms timer to fire while the list it refers to still exists.
    QTest::qWait(100);
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(u'\n'));
    EXPECT_TRUE(mainWindow.isNull()) << "it quits";
    letLoopsRunAgain();
}

TEST_F(Delegate, SaveFailuresAreShownAndAQuitCanBeCalledOff)
{
    app->applicationDidFinishLaunching();
    // This message does not block: the call returns and the test finds the box on screen
    // afterwards.
    app->showSaveError(PersistenceError::make(PersistenceError::Code::SqlError, u"database or disk is full"_s));
    QTest::qWait(10);
    QMessageBox *shown = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Found by object name, since other top-level windows such as the sign-in are open as
        // well.
        if (widget->objectName() == u"AppDelegate.saveError"_s && widget->isVisible())
            shown = qobject_cast<QMessageBox *>(widget);
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().contains(u"database or disk is full"_s));
    // Closed before the second part, which looks for the active modal widget.
    shown->close();

    for (const bool quit : {false, true}) {
        // confirmQuitAfterSaveFailure waits for its answer, so the click is queued first and
        // happens while the box is open.
        QTimer::singleShot(50, [quit] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), u"AppDelegate.quitSaveError"_s);
            for (QAbstractButton *button : box->buttons()) {
                // The destructive role marks the quit button. With quit true that button is
                // clicked and the call must return true; with quit false a button of another role
                // is clicked and it must return false.
                const bool isQuit = box->buttonRole(button) == QMessageBox::DestructiveRole;
                if (isQuit == quit)
                    button->click();
            }
        });
        EXPECT_EQ(app->confirmQuitAfterSaveFailure(
                      {PersistenceError::make(PersistenceError::Code::SqlError, u"disk I/O error"_s)}),
                  quit);
    }
}

// A store that cannot be opened (here: no database at all, with a log beside it), set aside
// from its message: its files stay beside the new store, renamed with the date, as they were;
// the program goes on to the sign-in with a new store.
TEST_F(Delegate, ARefusedStoreIsSetAsideBesideANewOne)
{
    // The same folder that the store factory in SetUp uses, filled before the launch so that the
    // store finds these files when it opens.
    const QDir folder(root.filePath(u"Zuvo"_s));
    ASSERT_TRUE(folder.mkpath(u"."_s));
    for (const QString &name : {u"Zuvo.sqlite"_s, u"Zuvo.sqlite-wal"_s}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file holds its own name, so the contents still tell which was which after the
        // renaming.
        file.write("not a store: " + name.toUtf8());
    }
    QString shownText;
    // The launch stops at the error box, so the timer has to be set before it. The text is copied
    // out because the box does not outlast the launch.
    QTimer::singleShot(50, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), u"AppDelegate.storeLoadError"_s);
        shownText = box->informativeText();
        auto *setAside = box->findChild<QPushButton *>(u"AppDelegate.storeLoadError.setAside"_s);
        ASSERT_NE(setAside, nullptr);
        EXPECT_NE(box->findChild<QPushButton *>(u"AppDelegate.storeLoadError.quit"_s), nullptr);
        setAside->click();
    });
    app->applicationDidFinishLaunching();
    // The message must say where the files are, written with the separators of the platform.
    EXPECT_TRUE(shownText.contains(QDir::toNativeSeparators(folder.absolutePath()))) << shownText.toStdString();

    ASSERT_NE(app->signInWindow(), nullptr);
    EXPECT_TRUE(app->signInWindow()->isVisible());
    EXPECT_EQ(app->exitCode(), 0);
    // The sign-in window alone would not prove recovery; the replacement store must also have
    // loaded.
    ASSERT_TRUE(app->lifecycle().coreDataController()->isLoaded());

    QStringList aside = folder.entryList({u"Zuvo set aside *"_s}, QDir::Files);
    // Sorting puts the database before its log, because a name sorts before a longer one that
    // begins with it. The indexes below rely on that.
    aside.sort();
    ASSERT_EQ(aside.size(), 2) << aside.join(u", "_s).toStdString();
    EXPECT_TRUE(aside[0].endsWith(u".sqlite"_s));
    // SQLite looks for a log under the database's name with "-wal" added, so the two must be
    // renamed alike to stay a pair.
    EXPECT_EQ(aside[1], aside[0] + u"-wal"_s);
    EXPECT_TRUE(aside[0].contains(QDate::currentDate().toString(Qt::ISODate)));
    // Both files must hold their old bytes, which shows that they were renamed and not rewritten
    // by the attempt to open them.
    for (const auto &[name, content] : {std::pair{aside[0], QByteArrayLiteral("not a store: Zuvo.sqlite")},
                                         std::pair{aside[1], QByteArrayLiteral("not a store: Zuvo.sqlite-wal")}}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"Zuvo.sqlite"_s))) << "the new store";
    // Closes the window and lets pending events run before TearDown removes the delegate.
    app->closeSignInWindow();
    QTest::qWait(10);
}

} // namespace
