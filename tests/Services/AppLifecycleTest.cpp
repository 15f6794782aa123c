/*
 * Drives AppLifecycle through launch, reopen, file opening, logout, reset, resign and quit against
 * fakes, and judges it largely by the order of the lines those fakes append to launchLog. The
 * fixture's launch() builds a run on temporary folders, a settings file and an in-memory keychain;
 * the test then calls the life cycle's methods itself. Folders and keychain belong to the fixture
 * and not to the run, so a second launch() acts as a restart of the program on what the first one
 * left behind. The log is shared and launch() does not clear it, so a test that compares a later
 * part clears it first.
 */
#include "Accounts/AccountManager.h"
#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/Board.h"
#include "Model/IssueList.h"
#include "Model/QuickFilter.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "NetworkKit/HTTPCookieStorage.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Analytics.h"
#include "Services/AnalyticsClient.h"
#include "Services/AppLifecycle.h"
#include "Services/ApplicationWindows.h"
#include "Services/CrashReportingClient.h"
#include "Services/EventsNotifierPresenterProtocol.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Store/CoreDataStackController.h"
#include "Store/CoreDataStackService.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/URLSessionMock.h"
#include "ZuvoDataKit.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Everything the life cycle did, in order, as the fakes saw it.
QStringList launchLog;

// Stands in for the windows of the application. Its public flags are the answers a test prepares
// before calling the life cycle, and its lists and counters record the calls for checking
// afterwards.
class FakeWindows final : public ApplicationWindows
{
public:
    // Set by launch() once the life cycle exists, since the two refer to each other. terminate()
    // dereferences it without a check.
    AppLifecycle *lifecycle = nullptr;
    bool signInWindow = false;
    bool hasFrontWindow = false;
    bool quitAfterSaveFailure = true;
    // One entry per call, holding the files of that call, so an empty outer list means that no
    // window was asked for.
    QList<QList<QUrl>> createIssueWindows;
    QList<PersistenceError> shownSaveErrors;
    QList<QList<PersistenceError>> quitSaveErrors;
    int terminations = 0;
    bool lastTerminationQuit = false;

    void connectMainMenu() override { launchLog.append(u"menu delegate set"_s); }
    void showSignInWindow() override
    {
        // The text depends on the flag before it is set: a first call logs "shown", and a call
        // while the window is held logs "to the front".
        launchLog.append(signInWindow ? u"sign-in window to the front"_s : u"sign-in window shown"_s);
        signInWindow = true;
    }
    bool hasSignInWindow() const override { return signInWindow; }
    void closeSignInWindow() override
    {
        // Closing with no window held leaves no trace, so the expected logs need no entry for it.
        if (signInWindow)
            launchLog.append(u"sign-in window closed"_s);
        signInWindow = false;
    }
    void showMainWindow() override
    {
        // The framework has its context by the time any window shows.
        launchLog.append(ZuvoDataKit::mainContext() ? u"main window shown"_s : u"main window shown unconfigured"_s);
    }
    bool bringFirstMainOrContainerWindowToFront() override
    {
        // Logs only on success. A failed attempt followed by another window therefore still gives
        // a single log entry, which the reopen test relies on.
        if (hasFrontWindow)
            launchLog.append(u"window to the front"_s);
        return hasFrontWindow;
    }
    void openCreateIssueWindow(const QList<QUrl> &files) override { createIssueWindows.append(files); }
    void showSaveError(const PersistenceError &error) override { shownSaveErrors.append(error); }
    bool confirmQuitAfterSaveFailure(const QList<PersistenceError> &errors) override
    {
        // The errors are recorded before the prepared answer is returned, so a test can check that
        // the question was asked whichever way it was answered.
        quitSaveErrors.append(errors);
        return quitAfterSaveFailure;
    }
    // What the user does with a store that cannot be opened: by default, quit.
    std::function<bool(const QString &storePath)> refusedStore;
    bool setAsideRefusedStore(const QString &storePath, const PersistenceError &) override
    {
        launchLog.append(u"store failure shown"_s);
        // With no handler set this returns false, which tells the life cycle that the store is
        // still in the way. Returning true means that the path is free for a new store.
        return refusedStore && refusedStore(storePath);
    }
    // Asks the life cycle whether it may quit, as a real termination would, but the process goes
    // on, so the test can inspect the result. The answer is kept before "terminated" is logged, so
    // whatever the fakes log during the quit comes ahead of that line.
    void terminate() override
    {
        ++terminations;
        lastTerminationQuit = lifecycle->applicationShouldTerminate();
        launchLog.append(u"terminated"_s);
    }
};

// Logs the calls whose order matters to the tests. The two people setters stay silent, so profile
// updates do not have to appear in the expected logs.
class LoggingAnalytics final : public AnalyticsClient
{
public:
    void track(const QString &eventName) override { launchLog.append(u"event "_s + eventName); }
    void identify(const QString &) override { launchLog.append(u"analytics identified"_s); }
    void reset() override { launchLog.append(u"analytics reset"_s); }
    void flush(std::function<void(bool)> completion) override
    {
        launchLog.append(u"analytics flushed"_s);
        // Completes at once and with success, so whatever the life cycle does after a flush runs
        // inside this call, before flush() returns.
        completion(true);
    }
    void peopleSet(const QVariantMap &) override {}
    void peopleSetOnce(const QVariantMap &) override {}
};

// Logs the start of reporting; the country code is ignored so that it cannot disturb an exact
// comparison of the log.
class LoggingReporter final : public CrashReportingClient
{
public:
    void start(const QString &, const QList<Service> &) override { launchLog.append(u"reporting started"_s); }
    void setCountryCode(const QString &) override {}
};

// Separates start from fetch in the log, so a test can tell a notifier that was started at launch
// from one that was merely asked for events.
class FakeEventsNotifier final : public EventsNotifierPresenterProtocol
{
public:
    void start() override { launchLog.append(u"events notifier started"_s); }
    void fetchLatestEvents() override { launchLog.append(u"events fetched"_s); }
};

class Lifecycle : public ::testing::Test
{
protected:
    // Must stay the first member: the folders and the settings path below are derived from it
    // during construction, and being destroyed last it outlives them.
    QTemporaryDir root;
    CoreDataStackController::Folders folders{root.filePath(u"old"_s), root.filePath(u"Zuvo"_s)};
    Settings settings{root.filePath(u"settings.ini"_s)};
    // Shared by the store, the account manager and the test itself, and kept across launches, so a
    // password saved in one run is found by the next.
    std::shared_ptr<InMemoryKeychainStore> keychain = std::make_shared<InMemoryKeychainStore>();
    // This flag and the next are read inside launch(), so they have to be set before it is called.
    bool withAnalytics = true;
    bool withEventsNotifier = true;

    void SetUp() override
    {
        launchLog.clear();
        // The framework's context is global. Without clearing it, a context from an earlier test
        // would make makeStore log "store built after configure".
        ZuvoDataKit::configure(nullptr);
        // The cookie storage is a process-wide singleton, so a cookie put there is removed again
        // before the test body starts; the logout test later expects it to be empty.
        HTTPCookieStorage::shared().setCookie(QNetworkCookie("JSESSIONID"_ba, "left-over"_ba),
            QUrl(QStringLiteral("https://jira.example.com")));
        for (const QNetworkCookie &cookie : HTTPCookieStorage::shared().cookies())
            HTTPCookieStorage::shared().deleteCookie(cookie);
    }
    void TearDown() override
    {
        // Undoes the process-wide state that launch() and the life cycle set up, so that no later
        // test sees this one's fakes, context or store.
        AnalyticsClient::setShared(nullptr);
        Analytics::setBackends(Analytics::defaultBackends());
        ZuvoDataKit::configure(nullptr);
        CoreDataStackController::setCurrent(nullptr);
    }

    // One run of the program against the test's folders, settings and keychain.
    struct Run
    {
        // Declared before the life cycle so that it is destroyed after it: the life cycle is
        // constructed with a reference to these windows.
        FakeWindows windows;
        std::unique_ptr<AppLifecycle> lifecycle;
    };
    // Builds the life cycle but starts nothing; the test decides which of its methods runs first.
    // The factories log when they are called, which shows when the life cycle builds each part.
    std::unique_ptr<Run> launch()
    {
        // Without analytics the client factory is null while the reporter factory stays, so
        // "reporting started" is expected in both cases.
        if (withAnalytics)
            Analytics::setBackends({[](const QString &) { return std::make_unique<LoggingAnalytics>(); },
                                    [] { return std::make_shared<LoggingReporter>(); }});
        else
            Analytics::setBackends({nullptr, [] { return std::make_shared<LoggingReporter>(); }});
        // Drops the client of an earlier launch in the same test, so that this run does not begin
        // with it.
        AnalyticsClient::setShared(nullptr);

        auto run = std::make_unique<Run>();
        AppLifecycle::Dependencies dependencies;
        dependencies.settings = &settings;
        dependencies.markdownDefault = true;
        // Reads the folders when the store is built and not when launch() is called, and can be
        // called again: a refused store that was set aside leads to a second call. The log text
        // tells whether the framework already had a context at that moment.
        dependencies.makeStore = [this] {
            launchLog.append(ZuvoDataKit::mainContext() ? u"store built after configure"_s : u"store built"_s);
            auto store = std::make_unique<CoreDataStackController>(folders, zuvoModel());
            store->setKeychain(keychain);
            return store;
        };
        dependencies.makeJiraAPIClient = [this]() -> std::shared_ptr<JiraAPIClientProtocol> {
            launchLog.append(u"client built"_s);
            // The account manager uses the same keychain as the store, so both see one set of
            // passwords. The session mock has an empty response table.
            return std::make_shared<JiraAPIClient>(std::make_shared<AccountManager>(keychain),
                                                   std::make_shared<URLSessionMock>(URLSessionMock::ResponseTable{}));
        };
        // When the flag is off the factory is left empty, which stands for a program without an
        // events notifier.
        if (withEventsNotifier)
            dependencies.makeEventsNotifier = [](std::shared_ptr<JiraAPIClientProtocol>) {
                launchLog.append(u"events notifier built"_s);
                return std::make_shared<FakeEventsNotifier>();
            };
        // The run lives on the heap, so the windows keep their address when the pointer is handed
        // back to the test.
        run->lifecycle = std::make_unique<AppLifecycle>(run->windows, std::move(dependencies));
        run->windows.lifecycle = run->lifecycle.get();
        return run;
    }

    // A signed-in site as sign-in leaves it: an account with its password in the keychain,
    // and the site's data.
    void storeAccountWithData(CoreDataStackController &store)
    {
        ASSERT_TRUE(store.isLoaded()) << qPrintable(store.loadError().message);
        ManagedObjectContext &context = *store.mainManagedObjectContext();
        Server *server = Accounts::createServer(u"https://"_s, u"jira.example.net"_s, context);
        ASSERT_TRUE(Accounts::create(User::insertNew(context), server, u"ada"_s, u"secret"_s, AccountType::server,
                                     context, *keychain)
                        .ok());
        QuickFilter::insertNew(context);
        IssueList::insertNew(context);
        Board::insertNew(context)->setName(u"Team board"_s);
        // Saved explicitly: the caller closes this store, and the next launch reads the data from
        // disk through another one.
        ASSERT_TRUE(context.save().ok());
    }

    static int count(CoreDataStackController &store, const QString &entity)
    {
        // A failed fetch gives -1, which can match neither the 0 nor the 1 that the tests expect.
        return int(store.mainManagedObjectContext()->count(FetchRequest(entity)).valueOr(-1));
    }
};

TEST_F(Lifecycle, LaunchRunsItsStepsInOrderAndAnEmptyStoreShowsSignIn)
{
    auto run = launch();
    run->lifecycle->applicationDidFinishLaunching();
    // Compares the whole log, so an extra, missing or moved step fails. "store built" without
    // "after configure" also shows that the store is made before the framework gets its context.
    EXPECT_EQ(launchLog, (QStringList{u"menu delegate set"_s, u"reporting started"_s, u"event Application start"_s,
                                      u"store built"_s, u"client built"_s, u"sign-in window shown"_s,
                                      u"events notifier built"_s, u"events notifier started"_s}));
    // The defaults were registered before anything read a setting.
    EXPECT_EQ(settings.boolValue(UserDefaultKeys::notificationsEnabled), true);
    EXPECT_EQ(settings.boolValue(UserDefaultKeys::markdownEnabled), true);
    EXPECT_EQ(ZuvoDataKit::mainContext(), run->lifecycle->coreDataController()->mainManagedObjectContext());
    // The modules reach the same store.
    EXPECT_EQ(CoreDataStackService().mainManagedObjectContext(),
              run->lifecycle->coreDataController()->mainManagedObjectContext());
    EXPECT_EQ(CoreDataStackService().workerManagedObjectContext(),
              run->lifecycle->coreDataController()->workerManagedObjectContext());
    // Destroying the run must also withdraw the store from the global pointer, or the pointer
    // would be left dangling.
    run.reset();
    EXPECT_EQ(CoreDataStackController::current(), nullptr);
}

TEST_F(Lifecycle, AStoredAccountOpensAMainWindowAndBecomesCurrent)
{
    {
        // The inner scope closes this store before the program opens the same folder.
        CoreDataStackController store(folders, zuvoModel());
        storeAccountWithData(store);
    }
    auto run = launch();
    run->lifecycle->applicationDidFinishLaunching();
    // The plain text, without "unconfigured", also shows that the framework had its context when
    // the window was asked for.
    EXPECT_TRUE(launchLog.contains(u"main window shown"_s));
    EXPECT_FALSE(launchLog.contains(u"sign-in window shown"_s));
    EXPECT_TRUE(launchLog.contains(u"events notifier started"_s));
    EXPECT_TRUE(run->lifecycle->hasCurrentAccount());
}

TEST_F(Lifecycle, WithoutAnalyticsOrNotifierTheLaunchStillCompletes)
{
    withAnalytics = false;
    withEventsNotifier = false;
    auto run = launch();
    run->lifecycle->applicationDidFinishLaunching();
    // The same order as the full launch, less the three entries that come from the analytics
    // client and the notifier.
    EXPECT_EQ(launchLog, (QStringList{u"menu delegate set"_s, u"reporting started"_s, u"store built"_s,
                                      u"client built"_s, u"sign-in window shown"_s}));
}

TEST_F(Lifecycle, AStoreThatCannotOpenIsShownAndNoWindowFollows)
{
    // A folder where the store file should be.
    ASSERT_TRUE(QDir().mkpath(QDir(folders.newApplicationDocumentsDirectory).filePath(u"Zuvo.sqlite"_s)));
    auto run = launch();
    run->lifecycle->applicationDidFinishLaunching();
    EXPECT_TRUE(launchLog.contains(u"store failure shown"_s));
    EXPECT_FALSE(launchLog.contains(u"sign-in window shown"_s));
    EXPECT_FALSE(launchLog.contains(u"events notifier started"_s));
}

// Set aside (here: moved out of the way by the fake), the refused store gives way to a new
// one, and the launch goes on to the sign-in.
TEST_F(Lifecycle, ARefusedStoreSetAsideGivesWayToANewOne)
{
    const QString storePath = QDir(folders.newApplicationDocumentsDirectory).filePath(u"Zuvo.sqlite"_s);
    ASSERT_TRUE(QDir().mkpath(storePath));
    auto run = launch();
    // The rename really frees the path, so the second store can be created there. Returning its
    // result means that a failed rename counts as a refusal.
    run->windows.refusedStore = [&](const QString &path) {
        EXPECT_EQ(path, storePath);
        return QDir().rename(path, path + u" set aside"_s);
    };
    run->lifecycle->applicationDidFinishLaunching();
    EXPECT_EQ(launchLog.count(u"store failure shown"_s), 1);
    // One build for the refused store and one for its replacement; a single failure message shows
    // that the second one loaded.
    EXPECT_EQ(launchLog.count(u"store built"_s), 2);
    EXPECT_TRUE(launchLog.contains(u"sign-in window shown"_s));
    EXPECT_TRUE(launchLog.contains(u"events notifier started"_s));
    ASSERT_TRUE(run->lifecycle->coreDataController()->isLoaded());
    // The global pointer has to follow the replacement, because the modules reach the store
    // through it.
    EXPECT_EQ(CoreDataStackController::current(), run->lifecycle->coreDataController());
    EXPECT_TRUE(QFileInfo(storePath + u" set aside"_s).isDir());
}

TEST_F(Lifecycle, ReopenBringsBackWhatFits)
{
    const struct
    {
        const char *name;
        bool frontWindow;
        bool signedIn;
        bool heldSignInWindow;
        QString expected;
    } cases[] = {
        {"an issue or main window exists", true, false, false, u"window to the front"_s},
        {"signed in, no window", false, true, false, u"main window shown"_s},
        {"signed out, nothing held", false, false, false, u"sign-in window shown"_s},
        {"signed out, sign-in window held", false, false, true, u"sign-in window to the front"_s},
    };
    // Each row gets its own folders and run. In the last row, for example, there is no front
    // window and no account but a held sign-in window, so the fake logs "sign-in window to the
    // front".
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir data;
        folders = {data.filePath(u"old"_s), data.filePath(u"Zuvo"_s)};
        auto run = launch();
        // The launch steps are not run here, so the test configures the framework itself;
        // otherwise a main window would be logged as "unconfigured".
        ZuvoDataKit::configure(run->lifecycle->coreDataController()->mainManagedObjectContext());
        // Builds the client now, so that "client built" lands in the log before it is cleared and
        // not among the reopen's entries.
        run->lifecycle->jiraAPIClient();
        if (row.signedIn) {
            CurrentAccountValues values;
            values.hostname = u"jira.example.net"_s;
            std::static_pointer_cast<AccountManager>(run->lifecycle->jiraAPIClient()->accountManager())
                ->setCurrentAccountValues(values);
        }
        run->windows.hasFrontWindow = row.frontWindow;
        run->windows.signInWindow = row.heldSignInWindow;
        launchLog.clear();
        run->lifecycle->applicationShouldHandleReopen();
        // value(0) gives an empty string for an empty log, so a reopen that did nothing fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(launchLog.value(0), row.expected) << qPrintable(launchLog.value(0));
        EXPECT_EQ(launchLog.size(), 1) << qPrintable(launchLog.join(u", "_s));
    }
}

TEST_F(Lifecycle, OpenedFilesNeedAnAccountAndAtLeastOneFile)
{
    const QList<QUrl> files{QUrl::fromLocalFile(u"/tmp/a.png"_s)};
    auto run = launch();
    // Each condition is tried alone before both are met: files without an account, then an account
    // without files, then the two together.
    run->lifecycle->openFiles(files);
    EXPECT_TRUE(run->windows.createIssueWindows.isEmpty());
    CurrentAccountValues values;
    values.hostname = u"jira.example.net"_s;
    std::static_pointer_cast<AccountManager>(run->lifecycle->jiraAPIClient()->accountManager())
        ->setCurrentAccountValues(values);
    run->lifecycle->openFiles({});
    EXPECT_TRUE(run->windows.createIssueWindows.isEmpty());
    run->lifecycle->openFiles(files);
    EXPECT_EQ(run->windows.createIssueWindows, QList<QList<QUrl>>{files});
}

TEST_F(Lifecycle, LogoutThenRelaunchFindsNothingOfTheAccount)
{
    // The keychain is shared by both rounds, so the single item expected at the start of the
    // second also depends on the first logout having emptied it.
    for (const bool withClient : {true, false}) {
        SCOPED_TRACE(withClient ? "with an analytics client" : "without an analytics client");
        QTemporaryDir data;
        folders = {data.filePath(u"old"_s), data.filePath(u"Zuvo"_s)};
        withAnalytics = withClient;
        {
            CoreDataStackController store(folders, zuvoModel());
            storeAccountWithData(store);
        }
        ASSERT_EQ(keychain->items().size(), 1);
        {
            auto run = launch();
            run->lifecycle->applicationDidFinishLaunching();
            // Set for jira.example.com while the account is on jira.example.net, so the empty
            // storage checked later shows that logout does not stop at cookies of the account's
            // own host.
            HTTPCookieStorage::shared().setCookie(QNetworkCookie("JSESSIONID"_ba, "session"_ba),
                QUrl(QStringLiteral("https://jira.example.com")));
            launchLog.clear();
            run->lifecycle->logoutAndQuit();
            // Lets the event loop run, so that any part of the logout that was queued is done
            // before the checks.
            QTest::qWait(50);
            EXPECT_EQ(run->windows.terminations, 1);
            EXPECT_TRUE(run->windows.lastTerminationQuit);
            // After a logout the context must not be saved on the way out, unlike after a reset.
            EXPECT_FALSE(run->lifecycle->shouldSaveContextOnExit());
            if (withClient)
                EXPECT_EQ(launchLog, (QStringList{u"analytics flushed"_s, u"analytics reset"_s,
                                                  u"analytics identified"_s, u"terminated"_s}));
            else
                EXPECT_EQ(launchLog, QStringList{u"terminated"_s});
        }
        EXPECT_TRUE(keychain->items().isEmpty());
        EXPECT_TRUE(HTTPCookieStorage::shared().cookies().isEmpty());

        launchLog.clear();
        auto relaunch = launch();
        relaunch->lifecycle->applicationDidFinishLaunching();
        EXPECT_TRUE(launchLog.contains(u"sign-in window shown"_s));
        CoreDataStackController &store = *relaunch->lifecycle->coreDataController();
        for (const QString &entity : {u"Account"_s, u"Server"_s, u"QuickFilter"_s, u"IssueList"_s, u"Board"_s})
            EXPECT_EQ(count(store, entity), 0) << qPrintable(entity);
    }
}

TEST_F(Lifecycle, ResetThenRelaunchKeepsTheAccountAndItsListsAndOpensAMainWindow)
{
    {
        CoreDataStackController store(folders, zuvoModel());
        storeAccountWithData(store);
    }
    {
        auto run = launch();
        run->lifecycle->applicationDidFinishLaunching();
        // Unsaved work at the time of the reset is saved on the way out.
        Board::insertNew(*run->lifecycle->coreDataController()->mainManagedObjectContext())->setName(u"new"_s);
        run->lifecycle->resetAndQuit();
        EXPECT_EQ(run->windows.terminations, 1);
        EXPECT_TRUE(run->windows.lastTerminationQuit);
        EXPECT_TRUE(run->lifecycle->shouldSaveContextOnExit());
    }
    EXPECT_EQ(keychain->items().size(), 1);
    launchLog.clear();
    auto relaunch = launch();
    relaunch->lifecycle->applicationDidFinishLaunching();
    EXPECT_TRUE(launchLog.contains(u"main window shown"_s));
    CoreDataStackController &store = *relaunch->lifecycle->coreDataController();
    for (const QString &entity : {u"Account"_s, u"Server"_s, u"QuickFilter"_s, u"IssueList"_s})
        EXPECT_EQ(count(store, entity), 1) << qPrintable(entity);
    // The stored board and the new one would make 2 without the reset. A count of 1 means that the
    // reset dropped the one and the quit saved the other.
    EXPECT_EQ(count(store, u"Board"_s), 1) << "the board made before the reset is the one saved on quit";
}

// Drops the table of an entity behind the store's back, so that saving one fails.
void breakTable(const QString &storePath, const char *entity)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(storePath).constData(), &db), SQLITE_OK);
    const QByteArray sql = QByteArray("DROP TABLE \"") + entity + "\"";
    char *message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message), SQLITE_OK) << message;
    // SQLite allocates the message, so it must be released with SQLite's own function; on success
    // it is null and the call does nothing.
    sqlite3_free(message);
    sqlite3_close(db);
}

TEST_F(Lifecycle, SaveFailuresAreShownOnResignAndAskedAboutOnQuit)
{
    auto run = launch();
    run->lifecycle->applicationDidFinishLaunching();
    CoreDataStackController &store = *run->lifecycle->coreDataController();
    // Done after the launch, so the store loads normally and the failure appears at the first save
    // of a board.
    breakTable(store.storePath(), "Board");
    Board::insertNew(*store.mainManagedObjectContext())->setName(u"unsaved"_s);

    run->lifecycle->applicationDidResignActive();
    // The error is expected once the event loop has run, not on return from the resign call.
    QTest::qWait(100);
    ASSERT_EQ(run->windows.shownSaveErrors.size(), 1);
    EXPECT_FALSE(run->windows.shownSaveErrors.first().message.isEmpty());

    run->windows.quitAfterSaveFailure = false;
    // The save fails again and the user's answer decides: false keeps the program running with the
    // board still pending, true lets it quit despite the failure.
    EXPECT_FALSE(run->lifecycle->applicationShouldTerminate()) << "the user chose to stay";
    ASSERT_EQ(run->windows.quitSaveErrors.size(), 1);
    EXPECT_TRUE(store.mainManagedObjectContext()->hasChanges()) << "nothing thrown away";
    run->windows.quitAfterSaveFailure = true;
    EXPECT_TRUE(run->lifecycle->applicationShouldTerminate());
}

TEST_F(Lifecycle, ASuccessfulResignSaveShowsNothing)
{
    auto run = launch();
    run->lifecycle->applicationDidFinishLaunching();
    CoreDataStackController &store = *run->lifecycle->coreDataController();
    Board::insertNew(*store.mainManagedObjectContext())->setName(u"saved on resign"_s);
    run->lifecycle->applicationDidResignActive();
    QTest::qWait(100);
    EXPECT_TRUE(run->windows.shownSaveErrors.isEmpty());
    // An empty error list alone could also mean that no save was tried; the absence of changes
    // shows that it took place.
    EXPECT_FALSE(store.mainManagedObjectContext()->hasChanges());
}

TEST_F(Lifecycle, AMainWindowRefreshFetchesTheLatestEvents)
{
    auto run = launch();
    // Nothing was launched, so the first call has to build the client and then the notifier that
    // takes it. The second call reuses both, which is why each is logged once and the fetch twice.
    run->lifecycle->fetchLatestEvents();
    run->lifecycle->fetchLatestEvents();
    EXPECT_EQ(launchLog, (QStringList{u"client built"_s, u"events notifier built"_s, u"events fetched"_s,
                                      u"events fetched"_s}));
}

} // namespace
