/*
 * Drives the main menu against a real application delegate whose settings and store live in a
 * temporary folder, with an in-memory keychain and a mocked network. The fixture joins delegate
 * and menu before each test and takes them apart afterwards. Tests send commands through perform()
 * or simulated keys, then read the result from recorded calls, settings, windows, requested
 * addresses or the clipboard. The active window decides which commands apply and where they go, so
 * tests that depend on it call makeKey() first. Titles and enabled states are read after a
 * validation or update call has refreshed them.
 */
#include "Accounts/AccountManager.h"
#include "App/AppDelegate.h"
#include "App/GlobalShortcutBinder.h"
#include "App/MainMenuController.h"
#include "Model/Issue.h"
#include "Model/ZuvoModel.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "Persistence/ManagedObjectContext.h"
#include "Modules/MainWindow/Views/MainWindowControllerProtocol.h"
#include "Modules/PreferencesWindow/Views/PreferencesWindowController.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSessionProtocol.h"
#include "Services/DefaultSettings.h"
#include "Services/Settings.h"
#include "Services/SoftwareUpdater.h"
#include "Services/UserDefaultKeys.h"
#include "Store/CoreDataStackController.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/URLSessionMock.h"
#include "UI/AbstractWindowController.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

using namespace Qt::StringLiterals;
using Command = MainMenuDescription::Command;

namespace {

// A main window as its module will be: recorded calls, state set by the test.
class FakeMainWindowController final : public AbstractWindowController, public MainWindowControllerProtocol
{
public:
    QStringList calls;
    // These fields are the state the menu reads back. The recording methods leave them alone, so a
    // toggle called twice would see the same state both times.
    bool quickFilters = false;
    bool events = true;
    bool detail = false;
    bool sidebar = true;
    bool iconOnly = false;
    // No value means the window offers no columns, which disables the submenu; a list, in its
    // order, becomes the submenu's content.
    std::optional<QList<QAction *>> columns;
    std::optional<MenuContext::ViewMode> mode = MenuContext::ViewMode::kanban;

    bool isSidebarVisible() const override { return sidebar; }
    bool isEventsPanelVisible() const override { return events; }
    bool isIssueDetailVisible() const override { return detail; }
    bool isQuickFiltersBarVisible() const override { return quickFilters; }
    void toggleEventsPane() override { calls.append(u"toggle events"_s); }
    void toggleIssueDetailPane() override { calls.append(u"toggle detail"_s); }
    void toggleSidebar() override { calls.append(u"toggle sidebar"_s); }
    void setQuickFiltersBarShown(bool shown) override { calls.append(shown ? u"filters 25"_s : u"filters 0"_s); }
    bool isToolbarIconOnly() const override { return iconOnly; }
    void setToolbarMinimised(bool minimised) override { calls.append(minimised ? u"minimised"_s : u"expanded"_s); }
    void focusSearchField() override { calls.append(u"find"_s); }
    bool isBoardSegmentEnabled() const override { return true; }
    // Differs from the board segment above so that the test can see the two view items enabled
    // separately.
    bool isBacklogSegmentEnabled() const override { return false; }
    void setBacklogSegmentEnabled(bool) override {}
    void selectViewTypeSegments(bool, bool) override {}
    std::optional<QList<QAction *>> columnMenuItems() override { return columns; }
    void addTabbedWindow(QWidget *) override { calls.append(u"tab added"_s); }
    void showLoader(bool) override {}
    void hideLoader() override {}
    bool hasPresenter() const override { return true; }
    std::optional<MenuContext::ViewMode> viewMode() const override { return mode; }
    bool boardHasSprintsEnabled() const override { return false; }
    IssueDetailPresenterProtocol *currentIssueDetailPresenter() const override { return nullptr; }
    void refresh() override { calls.append(u"refresh"_s); }
    void synchronizeBoardsAndProjects() override { calls.append(u"sync sidebar"_s); }
    void resetAndResync() override { calls.append(u"reset and resync"_s); }
    bool hasBacklog() const override { return false; }
    void collapseAllBacklog() override {}
    void expandAllBacklog() override {}
    void showBoardView() override {}
    void showBacklogView() override {}
    void showCreateSprint() override {}
    void presentQueryBuilder(bool) override {}

protected:
    QMainWindow *makeWindow() override { return new QMainWindow; }
};

// A task with nothing to start or stop: FeedSession has already answered by the time it returns
// one.
class NoTask final : public URLSessionDataTaskProtocol
{
public:
    void resume() override {}
    void cancel() override {}
    void suspend() override {}
};

class FeedSession final : public URLSessionProtocol
{
public:
    QList<QUrl> requested;
    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(const URLRequest &request,
                                                         URLSessionCompletionHandler completion) override
    {
        requested.append(request.url);
        // The answer arrives inside this call, before the caller has its task object. Version 99.0
        // is far above the 0.1.0 the update test sets, so it counts as an update.
        completion(R"({"version": "99.0"})"_ba, URLResponse(request.url, 200), std::nullopt);
        return std::make_shared<NoTask>();
    }
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &, const std::optional<QByteArray> &,
                                                           URLSessionCompletionHandler) override
    {
        // The completion handler is dropped, so an upload through this session gets no answer.
        return std::make_shared<NoTask>();
    }
};

class Menu : public ::testing::Test
{
protected:
    // Declared before the settings because their path is built from it. Members are destroyed in
    // reverse order, so the folder is removed after the settings object is gone.
    QTemporaryDir root;
    Settings settings{root.filePath(u"settings.ini"_s)};
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<MainMenuController> menu;

    void SetUp() override
    {
        AppLifecycle::Dependencies dependencies;
        dependencies.settings = &settings;
        // Capturing the fixture is sound because TearDown() destroys the delegate, which holds
        // this factory, while the fixture still exists.
        dependencies.makeStore = [this] {
            return std::make_unique<CoreDataStackController>(
                CoreDataStackController::Folders{root.filePath(u"old"_s), root.filePath(u"Zuvo"_s)}, zuvoModel());
        };
        dependencies.makeJiraAPIClient = []() -> std::shared_ptr<JiraAPIClientProtocol> {
            return std::make_shared<JiraAPIClient>(std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>()),
                                                   std::make_shared<URLSessionMock>(URLSessionMock::ResponseTable{}));
        };
        app = std::make_unique<AppDelegate>(std::move(dependencies));
        menu = std::make_unique<MainMenuController>(settings);
        // The delegate gets a plain pointer and the fixture keeps ownership. The menu has to be
        // set, and the default settings registered, before connectMainMenu() joins the two.
        app->setMainMenuController(menu.get());
        registerDefaultSettings(settings, false);
        app->connectMainMenu();
    }
    void TearDown() override
    {
        // The delegate goes first because it holds a pointer to the menu controller; the other
        // order would leave that pointer dangling for a while.
        app.reset();
        menu.reset();
    }

    // Looks menus up by object name, not by the visible title, so translation does not matter. An
    // unknown name gives null.
    QMenu *menuNamed(const QString &name) const
    {
        for (QMenu *each : menu->menus())
            if (each->objectName() == name)
                return each;
        return nullptr;
    }

    void makeKey(QWidget *window)
    {
        window->show();
        QApplication::setActiveWindow(window);
        // Activation is asynchronous, so keys sent earlier could miss the window. A failed
        // assertion here leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

TEST_F(Menu, EveryItemOfTheDescriptionIsInTheMenuWithItsTagAndTitle)
{
    int items = 0;
    for (const MainMenuDescription::Menu &description : MainMenuDescription::menus()) {
        QMenu *built = menuNamed(description.name);
        ASSERT_NE(built, nullptr) << qPrintable(description.name);
        EXPECT_EQ(built->title(), description.title);
        EXPECT_FALSE(built->title().contains(u'_')) << "a raw key: " << qPrintable(built->title());
        for (const MainMenuDescription::Item &item : description.items) {
            QAction *action = menu->action(item.command);
            ASSERT_NE(action, nullptr) << qPrintable(item.actionName);
            EXPECT_EQ(action->objectName(), item.actionName);
            EXPECT_EQ(action->property("menuTag").toInt(), item.tag) << qPrintable(item.actionName);
            EXPECT_FALSE(action->text().contains(u'_')) << "a raw key: " << qPrintable(action->text());
            ++items;
        }
    }
    // Commands count from zero and contactSupport is taken as the last one, so its value plus one
    // is the number of items expected. A command added before it without a menu item makes the two
    // numbers differ.
    EXPECT_EQ(items, static_cast<int>(Command::contactSupport) + 1);
    QMainWindow window;
    QMenuBar *bar = menu->installMenuBar(&window);
    EXPECT_EQ(bar->actions().size(), menu->menus().size());
}

TEST_F(Menu, WithoutAWindowToolbarAndQuickFiltersTakeTheirDefaultBranch)
{
    FakeMainWindowController other;
    other.window(); // a main window exists but is not key
    // With no key main window there is no state to invert, so each toggle has a fixed outcome: the
    // toolbar is minimised and the quick filters are shown. The setting is stored and the window
    // that is not key is told as well.
    menu->perform(Command::toggleToolbar);
    menu->perform(Command::toggleQuickFilters);
    EXPECT_EQ(settings.boolValue(UserDefaultKeys::toolbarIsMinimized), true) << "the minimise handler ran";
    EXPECT_EQ(settings.boolValue(UserDefaultKeys::quickFiltersIsHidden), false) << "the show handler ran";
    EXPECT_EQ(other.calls, (QStringList{u"minimised"_s, u"filters 25"_s})) << "every main window follows";
}

TEST_F(Menu, TheKeyMainWindowDecidesTitlesBranchesAndTheColumnsSubmenu)
{
    FakeMainWindowController main;
    main.iconOnly = true;
    main.quickFilters = true;
    makeKey(main.window());

    QMenu *view = menuNamed(u"viewMenu"_s);
    // Titles follow the window's state only when the menu is validated. Here events are visible,
    // so the item says Hide; the detail pane is not, so it says Show; an icon-only toolbar offers
    // Expand.
    menu->validateMenu(view);
    EXPECT_EQ(menu->action(Command::toggleNotificationList)->text(), u"Hide Notifications"_s);
    EXPECT_EQ(menu->action(Command::toggleIssueDetail)->text(), u"Show Issue Detail"_s);
    EXPECT_EQ(menu->action(Command::toggleToolbar)->text(), u"Expand Toolbar"_s);
    EXPECT_EQ(menu->action(Command::toggleQuickFilters)->text(), u"Hide Quick Filters"_s);
    EXPECT_TRUE(menu->action(Command::boardView)->isEnabled());
    EXPECT_FALSE(menu->action(Command::backlogView)->isEnabled());
    EXPECT_TRUE(menu->action(Command::collapseAllBacklog)->isEnabled()) << "a Kanban board";

    menu->perform(Command::toggleToolbar);
    menu->perform(Command::toggleQuickFilters);
    menu->perform(Command::toggleSidebar);
    menu->perform(Command::find);
    // Each toggle asks for the opposite of the current state: an icon-only toolbar gives
    // "expanded", and a visible filter bar gives "filters 0".
    EXPECT_EQ(main.calls, (QStringList{u"expanded"_s, u"filters 0"_s, u"toggle sidebar"_s, u"find"_s}));

    // Three column items replace whatever the submenu held, in order; none disables it.
    QAction first(u"To Do"_s), second(u"In Progress"_s), third(u"Done"_s);
    main.columns = QList<QAction *>{&first, &second, &third};
    // This item belongs to the submenu itself, unlike the three column actions, which live on the
    // stack and are only lent to it. The exact comparison below fails if it survives the update.
    menu->boardColumnsMenu()->addAction(u"stale"_s);
    menu->menuNeedsUpdate();
    EXPECT_EQ(menu->boardColumnsMenu()->actions(), (QList<QAction *>{&first, &second, &third}));
    EXPECT_TRUE(menu->action(Command::boardColumns)->isEnabled());
    main.columns = std::nullopt;
    menu->menuNeedsUpdate();
    EXPECT_FALSE(menu->action(Command::boardColumns)->isEnabled());
}

TEST_F(Menu, WindowCommandsWithoutAMainWindowDoNothingButBeep)
{
    // A key window without a main window controller behind it, so commands that need one find no
    // target.
    QMainWindow plain;
    makeKey(&plain);
    menu->validateAllMenus();
    EXPECT_FALSE(menu->action(Command::find)->isEnabled());
    EXPECT_FALSE(menu->action(Command::copyIdentifier)->isEnabled());
    EXPECT_TRUE(menu->action(Command::preferences)->isEnabled());
    EXPECT_FALSE(menu->action(Command::newIssue)->isEnabled()) << "nobody is signed in";
    // These three calls have no expectation after them: the test passes if they return without a
    // crash, even though validation has just turned the first two items off.
    menu->perform(Command::find);
    menu->perform(Command::copyIdentifier);
    menu->perform(Command::deepSynchronizeCurrentView);
}

TEST_F(Menu, NewWindowShowsTheWindowItBuilds)
{
    menu->perform(Command::newWindow);
    ASSERT_EQ(app->mainWindows().size(), 1);
    EXPECT_TRUE(app->mainWindows().first()->isVisible());
    menu->perform(Command::newWindow);
    ASSERT_EQ(app->mainWindows().size(), 2);
    // New windows are added at the end of the list, so the last one is the window just built.
    EXPECT_TRUE(app->mainWindows().last()->isVisible());
    EXPECT_NE(app->mainWindows().last()->menuBar(), nullptr);
}

TEST_F(Menu, PreferencesTwiceBuildOneWindow)
{
    menu->perform(Command::preferences);
    PreferencesWindowController *first = app->preferencesWindowController();
    ASSERT_NE(first, nullptr);
    QMainWindow *window = first->window();
    EXPECT_TRUE(window->isVisible());
    menu->perform(Command::preferences);
    // Comparing both the controller and its window shows that the second command brings back the
    // existing pair and builds neither again.
    EXPECT_EQ(app->preferencesWindowController(), first);
    EXPECT_EQ(first->window(), window);
}

TEST_F(Menu, AnUpdateCheckWithOptionKeepsThePreReleaseFeed)
{
    settings.setValue(UserDefaultKeys::updateFeedAddress, u"https://updates.example.net/release.json"_s);
    settings.setValue(UserDefaultKeys::testingUpdateFeedAddress, u"https://updates.example.net/testing.json"_s);
    // Sets the version for the whole process; the feed's version is compared with it to decide
    // whether there is an update.
    QCoreApplication::setApplicationVersion(u"0.1.0"_s);
    auto session = std::make_shared<FeedSession>();
    // Has to be set before the first check, so that all three requests reach the recording
    // session.
    menu->setUpdateSession(session);
    EXPECT_FALSE(menu->updaterController()->automaticallyChecksForUpdates());

    menu->checkForUpdatesInBackground();
    // Runs the event loop for a moment so that queued work from one check is finished before the
    // next begins.
    QTest::qWait(20);
    menu->checkForUpdates(true);
    QTest::qWait(20);
    // The option is off again, but the feed chosen by the previous check stays. The requests are
    // therefore release, testing, testing.
    menu->checkForUpdates(false);
    QTest::qWait(20);
    EXPECT_EQ(session->requested, (QList<QUrl>{QUrl(u"https://updates.example.net/release.json"_s),
                                               QUrl(u"https://updates.example.net/testing.json"_s),
                                               QUrl(u"https://updates.example.net/testing.json"_s)}));
    ASSERT_NE(menu->updateMessage(), nullptr);
    EXPECT_TRUE(menu->updateMessage()->text().contains(u"99.0"_s));
}

TEST_F(Menu, SupportMailAndFeedbackComeFromTheSettings)
{
    const QUrl mail = menu->contactSupportURL();
    EXPECT_EQ(mail.scheme(), u"mailto"_s);
    EXPECT_EQ(mail.path(), u"support@zuvo.invalid"_s);
    // Fully decoded, the query shows spaces in place of their percent codes, so the subject can be
    // compared as plain text.
    EXPECT_TRUE(mail.query(QUrl::FullyDecoded).contains(u"subject=Zuvo support request"_s));
    EXPECT_EQ(menu->feedbackURL(), QUrl(u"https://zuvo.invalid/feedback"_s));
    settings.setValue(UserDefaultKeys::feedbackAddress, u"javascript:alert(1)"_s);
    EXPECT_FALSE(menu->feedbackURL().isValid()) << "only a web page is opened";
}

TEST_F(Menu, GlobalShortcutsFollowTheirSettingsInEveryWindow)
{
    int newIssues = 0;
    menu->bindGlobalShortcuts();
    GlobalShortcutBinder *binder = menu->globalShortcuts();
    ASSERT_NE(binder, nullptr);
    EXPECT_EQ(binder->sequence(UserDefaultKeys::newIssueShortcut), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    EXPECT_EQ(binder->sequence(UserDefaultKeys::smartbarShortcut),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_K));

    // Created after the shortcuts were bound, so this also shows that a window opened later
    // receives them.
    QMainWindow window;
    makeKey(&window);
    const QList<QShortcut *> shortcuts = binder->shortcutsOf(&window);
    ASSERT_EQ(shortcuts.size(), 2);
    // The list is ordered with the new-issue shortcut first and the smartbar second. This
    // connection is added beside those already on the shortcut.
    QObject::connect(shortcuts.first(), &QShortcut::activated, [&] { ++newIssues; });
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(newIssues, 1);

    // The counter stays connected to the same shortcut object and still reaches 2 with the new
    // keys. A changed setting therefore alters the existing shortcut in place; replacing the
    // object would lose such connections.
    settings.setValue(UserDefaultKeys::newIssueShortcut, u"Ctrl+Shift+I"_s);
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(newIssues, 1) << "the old sequence no longer fires";
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(newIssues, 2);
}

// The sign-in window has no menu bar; the application's quit and close-window keys still
// work there, as in every window.
TEST_F(Menu, QuitAndCloseWindowWorkInTheSignInWindow)
{
    app->showSignInWindow();
    QWidget *signIn = app->signInWindow();
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->findChild<QMenuBar *>(), nullptr);
    makeKey(signIn);

    // The quit item is watched, not run: quitting would end the test program.
    QAction *quit = menu->action(Command::quit);
    // Null for receiver and slot removes everything connected to this signal, the real quit
    // included. The menu is rebuilt for each test, so the change does not spread.
    QObject::disconnect(quit, &QAction::triggered, nullptr, nullptr);
    int quits = 0;
    QObject::connect(quit, &QAction::triggered, [&] { ++quits; });
    QTest::keyClick(signIn, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);

    QTest::keyClick(signIn, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(signIn->isVisible()) << "Ctrl+W closed the sign-in window";
}

// An issue window has no menu bar: the menu's shortcuts reach it all the same, each one
// validated for the key window as in the main window. Issue commands act on the window's
// issue; the main window's own (board view) and, in the create-issue window, the issue
// commands stay off.
TEST_F(Menu, TheMenusShortcutsWorkInAnIssueWindowWhereTheirCommandsApply)
{
    app->applicationDidFinishLaunching();
    // Launch and sign-in come first, because the store and the wireframe used below are fetched
    // from the running application.
    app->signInWindowDidSignIn(nullptr);
    ManagedObjectContext *context = CoreDataStackController::current()->mainManagedObjectContext();
    Issue *issue = Issue::insertNew(*context);
    issue->setId(501);
    issue->setKey(u"DEMO-501"_s);
    issue->setSummary(u"Keys in an issue window"_s);
    issue->setLastSync(Issue::syncTimeNow()); // shown as stored, not fetched
    ASSERT_TRUE(context->save().ok());
    MainWindowWireframe *wireframe = app->mainWindowWireframe();
    // Finds a window by its title, which for an issue window is the issue key. Controllers of
    // other types and those without a window are skipped, and no match gives null.
    const auto windowTitled = [wireframe](const QString &title) -> QWidget * {
        for (QObject *controller : wireframe->windowControllers())
            if (auto *window = qobject_cast<AbstractWindowController *>(controller);
                window && window->window() && window->window()->windowTitle() == title)
                return window->window();
        return nullptr;
    };
    wireframe->openIssueWindow(issue, false);
    QWidget *issueWindow = windowTitled(u"DEMO-501"_s);
    ASSERT_NE(issueWindow, nullptr);
    EXPECT_EQ(issueWindow->findChild<QMenuBar *>(), nullptr);
    makeKey(issueWindow);

    int boardViews = 0;
    // A disabled action does not emit triggered, so a count of zero shows that validation turned
    // the command off for this window.
    QObject::connect(menu->action(Command::boardView), &QAction::triggered, [&] { ++boardViews; });
    QTest::keyClick(issueWindow, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(boardViews, 0) << "the board view is the main window's";

    // Emptied first so that text left from earlier cannot pass for the copied key.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(issueWindow, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"DEMO-501"_s) << "Copy Identifier";

    QTest::keyClick(issueWindow, Qt::Key_Backspace, Qt::ControlModifier);
    QMessageBox *confirmation = nullptr;
    // The dialog may appear only after events have run, so the test polls for up to two seconds.
    // The assignment inside the condition keeps the pointer that was found.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (confirmation = issueWindow->findChild<QMessageBox *>()); }, 2000))
        << "Delete asks to confirm, in the issue window";
    EXPECT_EQ(confirmation->text(), u"Delete this issue?"_s);
    confirmation->reject();
    // One turn of the event loop lets the rejected dialog finish closing before the next window
    // opens.
    QTest::qWait(0);

    // The create-issue window shows no issue: its keys run no issue command.
    int deletes = 0, copies = 0;
    QObject::connect(menu->action(Command::deleteIssue), &QAction::triggered, [&] { ++deletes; });
    QObject::connect(menu->action(Command::copyIdentifier), &QAction::triggered, [&] { ++copies; });
    wireframe->openCreateIssueWindow(nullptr, {}, nullptr);
    QWidget *createWindow = nullptr;
    // The wireframe call's result is not used; the window is searched among the top-level widgets,
    // and the visibility test passes over hidden ones of the same name.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == u"Windows.createIssue"_s && window->isVisible())
            createWindow = window;
    ASSERT_NE(createWindow, nullptr);
    makeKey(createWindow);
    // The same keys worked in the issue window a moment ago, so zero counts here come from the
    // change of key window and not from wrong keys.
    QTest::keyClick(createWindow, Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClick(createWindow, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(copies, 0);
}

// A stored shortcut that cannot be read binds its default; one stored twice (or over a
// menu item's keys) is bound once, so that it fires instead of cancelling out.
TEST_F(Menu, GlobalShortcutsSurviveUnreadableAndDuplicateSettings)
{
    // Both bad values are stored before binding, so they meet the first read: one is raw bytes,
    // the other has modifiers but no key. Each falls back to its own default.
    settings.setValue(UserDefaultKeys::newIssueShortcut, QByteArray("\x01junk"));
    settings.setValue(UserDefaultKeys::smartbarShortcut, u"Ctrl+Ctrl+Ctrl+"_s);
    menu->bindGlobalShortcuts();
    GlobalShortcutBinder *binder = menu->globalShortcuts();
    EXPECT_EQ(binder->sequence(UserDefaultKeys::newIssueShortcut), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    EXPECT_EQ(binder->sequence(UserDefaultKeys::smartbarShortcut),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_K));

    QMainWindow window;
    makeKey(&window);
    const QList<QShortcut *> shortcuts = binder->shortcutsOf(&window);
    ASSERT_EQ(shortcuts.size(), 2);
    int newIssues = 0;
    int smartbars = 0;
    QObject::connect(shortcuts.at(0), &QShortcut::activated, [&] { ++newIssues; });
    QObject::connect(shortcuts.at(1), &QShortcut::activated, [&] { ++smartbars; });

    // The new issue already holds Ctrl+Alt+N by default. Qt reports two enabled shortcuts with
    // equal keys as ambiguous and activates neither, so the later claimant is left with an empty
    // sequence.
    settings.setValue(UserDefaultKeys::smartbarShortcut, u"Ctrl+Alt+N"_s);
    EXPECT_EQ(binder->sequence(UserDefaultKeys::smartbarShortcut), QKeySequence()) << "taken by the new issue";
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(newIssues, 1);
    EXPECT_EQ(smartbars, 0);

    // One change moves both bindings. Ctrl+Q belongs to the menu, so the new issue ends up with no
    // keys and gives up Ctrl+Alt+N; the smartbar's stored value, refused before, is tried again
    // and now fits.
    settings.setValue(UserDefaultKeys::newIssueShortcut, u"Ctrl+Q"_s);
    EXPECT_EQ(binder->sequence(UserDefaultKeys::newIssueShortcut), QKeySequence()) << "the menu's Quit";
    EXPECT_EQ(binder->sequence(UserDefaultKeys::smartbarShortcut), QKeySequence(u"Ctrl+Alt+N"_s))
        << "free again, so bound";
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(smartbars, 1);
}

} // namespace
