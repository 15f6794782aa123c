/*
 * Runs the main window's interactor with its real data managers and REST client over a temporary
 * store; only the network session, the reachability monitor and the presenter are replaced. A
 * fetch goes from the interactor through the remote data manager to the scripted session, and the
 * answer comes back to the interactor, which stores it or reports to the presenter. Tests
 * therefore look in three places: the paths requested, the objects in the main context and the
 * presenter's log. Stored objects may arrive later than the call, so the tests wait for them.
 */
#include "MainWindowTestSupport.h"

#include "Accounts/AccountManager.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Modules/MainWindow/MainWindowInteractor.h"
#include "Modules/MainWindow/MainWindowLocalDataManager.h"
#include "Modules/MainWindow/MainWindowRemoteDataManager.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSessionProtocol.h"
#include "Persistence/FetchRequest.h"
#include "Support/NotificationCenter.h"
#include "Testing/InMemoryKeychainStore.h"

#include <QTest>

namespace {

// Has nothing to do, since the session has already delivered its answer by the time it returns the
// task.
class NoTask final : public URLSessionDataTaskProtocol
{
public:
    void resume() override { }
    void cancel() override { }
    void suspend() override { }
};

// Answers each path with the body the test gives it (or an empty answer), and notes every
// path asked for.
class ScriptedSession final : public URLSessionProtocol
{
public:
    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(
        const URLRequest &request, URLSessionCompletionHandler completion) override
    {
        // Only the path counts: the query and the host are neither matched nor noted.
        const QString path = request.url.path();
        requested.append(path);
        const auto body = bodies.constFind(path);
        // A path without a body still answers with status 200 and no error, so what the caller
        // sees is a successful reply with nothing in it. The completion runs inside this call,
        // before the caller has the task.
        completion(body == bodies.cend() ? std::optional<QByteArray>() : std::optional<QByteArray>(*body),
            URLResponse(request.url, 200), std::nullopt);
        return std::make_shared<NoTask>();
    }
    // Uploads are not noted and their completion is never called, so a test that waited for one
    // would time out.
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(
        const URLRequest &, const std::optional<QByteArray> &, URLSessionCompletionHandler) override
    {
        return std::make_shared<NoTask>();
    }
    QHash<QString, QByteArray> bodies;
    QStringList requested;
};

// It is a QObject so that it can be named as the sender of a reachability notification.
class FakeMonitor final : public QObject, public ReachabilityProvider
{
public:
    bool startMonitoring() override { return true; }
    void stopMonitoring() override { }
    NetworkConnection connection() const override { return state; }
    NetworkConnection state = NetworkConnection::wifi;
};

// Writes every kind of report into one list, so the tests can check order and absence together
// with the content.
class RecordingPresenter final : public MainWindowInteractorOutputProtocol
{
public:
    void showError(const ZuvoDataKitError &error) override { calls.append(QStringLiteral("error ") + error.description()); }
    void didFetchServerVersion(const QString &version) override { calls.append(QStringLiteral("version ") + version); }
    void connectionDidChange(NetworkConnection connection) override
    {
        calls.append(QStringLiteral("connection %1").arg(int(connection)));
    }
    void presentSignInSheet() override { calls.append(QStringLiteral("signIn")); }
    QStringList calls;
};

class MainWindowInteractorTest : public MainViewStoreTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns only from that function; the wrapper stops
        // this one too, before it uses a store that is not there.
        ASSERT_NO_FATAL_FAILURE(MainViewStoreTest::SetUp());
        auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
        CurrentAccountValues values;
        // Names under .invalid are reserved and never resolve; the host is there to make the
        // account complete, as the scripted session does the answering.
        values.hostname = QStringLiteral("demo.zuvo.invalid");
        values.accountType = AccountType::cloud;
        values.authenticationType = AuthenticationType::basic;
        accounts->setCurrentAccountValues(values);
        client = std::make_shared<JiraAPIClient>(accounts, session);
        remote = std::make_shared<MainWindowRemoteDataManager>(client, monitor);
        local = std::make_shared<MainWindowLocalDataManager>();
        local->setStack(stack);
        interactor = std::make_shared<MainWindowInteractor>();
        interactor->setStack(stack);
        interactor->setPresenter(presenter);
        interactor->setLocalDataManager(local);
        interactor->setRemoteDataManager(remote);
        // Closes the loop: the remote data manager hands its answers to the interactor, so this
        // comes after both exist and the interactor has its stack, presenter and managers.
        remote->setRemoteRequestHandler(interactor);
    }

    // Reads through the main context, so an object counts only once it is visible there. A failed
    // fetch looks like an empty list, which makes a wait for objects time out.
    template <class T>
    QList<T *> all()
    {
        const auto found = mainContext().fetch<T>(FetchRequest(T::entityName()));
        return found ? found.value() : QList<T *>();
    }

    std::shared_ptr<ScriptedSession> session = std::make_shared<ScriptedSession>();
    std::shared_ptr<FakeMonitor> monitor = std::make_shared<FakeMonitor>();
    std::shared_ptr<JiraAPIClient> client;
    std::shared_ptr<MainWindowRemoteDataManager> remote;
    std::shared_ptr<MainWindowLocalDataManager> local;
    std::shared_ptr<MainWindowInteractor> interactor;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
};

TEST_F(MainWindowInteractorTest, OnlyTheFirstEpicListIsStored)
{
    session->bodies.insert(QStringLiteral("/rest/greenhopper/1.0/epics"),
        R"({"epicLists": [{"epicNames": [{"key": "DEMO-1", "name": "Onboarding", "isDone": false}]},
                          {"epicNames": [{"key": "DEMO-9", "name": "Elsewhere", "isDone": false}]}]})");
    interactor->fetchEpics();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !all<Epic>().isEmpty(); }, 3000));
    // The wait above ends with the first epic; the extra time lets one from the second list turn
    // up if it were stored as well.
    settle(50);
    ASSERT_EQ(all<Epic>().size(), 1);
    EXPECT_EQ(all<Epic>().constFirst()->key(), QStringLiteral("DEMO-1"));

    // An empty list of lists, or another shape, stores nothing.
    for (const QByteArray &body : { QByteArray(R"({"epicLists": []})"), QByteArray(R"([1, 2])"), QByteArray("no json") })
        interactor->didFetchEpics(body);
    settle(50);
    EXPECT_EQ(all<Epic>().size(), 1);
}

TEST_F(MainWindowInteractorTest, StatusesAreStoredAndAnAnswerWithoutBodyIsShownAsAnError)
{
    session->bodies.insert(QStringLiteral("/rest/api/2/status"),
        R"([{"id": "1", "name": "To Do", "statusCategory": {"id": 2, "key": "new", "name": "To Do"}},
            {"id": "3", "name": "In Progress", "statusCategory": {"id": 4, "key": "indeterminate", "name": "In Progress"}}])");
    interactor->fetchStatuses();
    ASSERT_TRUE(QTest::qWaitFor([&] { return all<Status>().size() == 2; }, 3000));
    EXPECT_TRUE(presenter->calls.isEmpty());

    // With the bodies gone the same path answers without one, which must reach the presenter as
    // the empty error instead of passing silently.
    session->bodies.clear();
    interactor->fetchStatuses();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter->calls.isEmpty(); }, 3000));
    EXPECT_EQ(presenter->calls, QStringList { QStringLiteral("error ") + ZuvoDataKitError::empty().description() });
}

TEST_F(MainWindowInteractorTest, WhileOfflineStatusesAndEpicsAreNotAskedForButTheRestIs)
{
    monitor->state = NetworkConnection::none;
    session->bodies.insert(QStringLiteral("/rest/api/2/serverInfo"), R"({"version": "9.4.0"})");
    interactor->fetchStatuses();
    interactor->fetchEpics();
    interactor->fetchServerInfo();
    interactor->fetchCurrentUser();
    // Two requests are expected from four calls. Settling afterwards gives a late third one the
    // chance to appear before the list is compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->requested.size() == 2; }, 3000));
    settle(20);
    EXPECT_EQ(session->requested, (QStringList { QStringLiteral("/rest/api/2/serverInfo"), QStringLiteral("/rest/api/2/myself") }));
    // The current user's answer had no body, yet it adds no error here, unlike the statuses'
    // answer when online.
    EXPECT_EQ(presenter->calls, QStringList { QStringLiteral("version 9.4.0") });
}

TEST_F(MainWindowInteractorTest, OnlyItsOwnMonitorsChangesAndRefusalsReachThePresenter)
{
    FakeMonitor other;
    // Neither another monitor nor a missing sender counts as the interactor's own, so these two
    // posts leave no trace in the log.
    NotificationCenter::defaultCenter().post(ReachabilityProvider::changedNotification, &other);
    NotificationCenter::defaultCenter().post(ReachabilityProvider::changedNotification, nullptr);
    // The state changes before the post, so the report carries the new connection, logged as 0 for
    // none. The log is compared without waiting, so delivery has to be immediate.
    monitor->state = NetworkConnection::none;
    NotificationCenter::defaultCenter().post(ReachabilityProvider::changedNotification, monitor.get());
    NotificationCenter::defaultCenter().post(Notification::unauthorised);
    EXPECT_EQ(presenter->calls, (QStringList { QStringLiteral("connection 0"), QStringLiteral("signIn") }));
}

TEST_F(MainWindowInteractorTest, AListsActiveSprintsAreNoneWithoutMatchesAndMaybeEmptyWithThem)
{
    User *user = User::insertNew(mainContext());
    user->setUserKey(QStringLiteral("me"));
    IssueList *list = makeIssueList(QStringLiteral("u1"), QStringLiteral("\"·summary·\" CONTAINS \"login\""));
    auto sprint = [&](qint64 id, const QString &state) {
        Sprint *made = Sprint::insertNew(mainContext());
        made->setId(id);
        made->setState(state);
        return made;
    };
    auto issue = [&](const QString &summary, Sprint *in) {
        Issue *made = Issue::insertNew(mainContext());
        made->setSummary(summary);
        made->setSprint(in);
        return made;
    };
    // This sprint is active but its issue does not match the list's query, so the answer is no
    // value at all rather than an empty list.
    issue(QStringLiteral("Unrelated"), sprint(1, QStringLiteral("active")));
    EXPECT_EQ(local->activeSprints(list, user, mainContext()), std::nullopt) << "nothing matches";

    issue(QStringLiteral("login page"), sprint(2, QStringLiteral("closed")));
    const auto none = local->activeSprints(list, user, mainContext());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty()) << "matches without an active sprint";

    // Two matching issues share this sprint and it is returned once. Sprint 1 is active without a
    // match and sprint 2 has a match but is closed, so neither joins it.
    Sprint *active = sprint(3, QStringLiteral("active"));
    issue(QStringLiteral("login button"), active);
    issue(QStringLiteral("login form"), active);
    EXPECT_EQ(local->activeSprints(list, user, mainContext()), QList<Sprint *> { active });
    // A list with an empty query also gives no value, although the store holds matching issues for
    // the other list.
    EXPECT_EQ(local->activeSprints(makeIssueList(QStringLiteral("u2"), QString()), user, mainContext()), std::nullopt);
}

} // namespace
