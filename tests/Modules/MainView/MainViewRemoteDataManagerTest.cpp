/*
 * Tests how the manager turns a request into a queue of steps, reports them, cancels them and
 * refuses requests without a network. Each test fills the shared script with failures, pages or
 * held steps, makes a request with a recorder as its completion, and turns the event loop until
 * the chain is done. It then compares the recorded reports, and often the script's log, with what
 * the chain should have produced. The script has to be filled before the steps concerned run,
 * because they read it while running.
 */
#include "MainViewTestSupport.h"

#include "Accounts/AccountManager.h"
#include "Modules/MainView/MainViewRemoteDataManager.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/URLSessionMock.h"

#include <QTest>

namespace {

using Step = MainViewSyncOperation;

// A client that is never called: the scripted steps stand in for the fetches.
std::shared_ptr<JiraAPIClient> unusedClient()
{
    // The factory methods take the client by reference, so an object has to exist even though the
    // scripted steps ignore it.
    return std::make_shared<JiraAPIClient>(std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>()),
        std::make_shared<URLSessionMock>(URLSessionMock::ResponseTable()));
}

// One call of the completion. The idle flag has to be sampled inside that call: afterwards every
// finished chain looks idle, and the order of leaving the queue and reporting could no longer be
// checked.
struct Report
{
    Step step;
    bool failed;
    bool idle; // what isIdle answered when the report arrived
    bool operator==(const Report &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Report; without it a failed comparison prints raw bytes.
void PrintTo(const Report &report, std::ostream *os)
{
    *os << int(report.step) << (report.failed ? " failed" : "") << (report.idle ? " idle" : "");
}

class MainViewRemoteDataManagerTest : public ::testing::Test
{
protected:
    MainViewRemoteDataManagerTest()
        : operations(std::make_shared<ScriptedOperations>(script))
        , manager(unusedClient(), reachability, operations)
    { }

    MainViewRemoteDataManager::Completion recorder(QList<Report> &reports)
    {
        // The list is captured by reference and must outlive the chain. The idle flag is asked of
        // the fixture's own manager, so this recorder does not suit a second one.
        return [this, &reports](Step step, std::optional<ZuvoDataKitError> error) {
            reports.append({ step, error.has_value(), manager.isIdle() });
        };
    }

    void waitUntilIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return manager.isIdle(); }, 5000));
        // Events run a little longer after the queue is empty, so that a surplus or late report
        // still lands in the list and fails the comparison.
        QTest::qWait(10);
    }

    // The order of these fields matters. Members are built as declared, so script exists when
    // operations takes it, and operations and reachability exist when manager takes them; manager
    // is also the first to be destroyed.
    std::shared_ptr<StepScript> script = std::make_shared<StepScript>();
    std::shared_ptr<FakeReachability> reachability = std::make_shared<FakeReachability>();
    std::shared_ptr<ScriptedOperations> operations;
    MainViewRemoteDataManager manager;
};

// Builds the reports of a chain in which nothing fails: three steps give the idle flags false,
// false, true. Tests that expect failures change the entries afterwards.
QList<Report> ending(const QList<Step> &steps)
{
    QList<Report> reports;
    for (qsizetype i = 0; i < steps.size(); ++i)
        reports.append({ steps[i], false, i == steps.size() - 1 });
    return reports;
}

// Each chain reports its steps in order, each once; only the last report finds the queue
// idle, because a step leaves the queue before it reports and the next one is still in it.
TEST_F(MainViewRemoteDataManagerTest, EachChainReportsItsStepsInOrderAndOnlyTheLastSeesTheQueueIdle)
{
    struct Case
    {
        const char *name;
        std::function<bool(MainViewRemoteDataManager &, MainViewRemoteDataManager::Completion)> request;
        QList<Step> reported;
        const char *started; // the steps started, in order, and the hand-over
    };
    ManagedObjectContext *context = nullptr;
    // The hand-over belongs to no step, so in the full board case it appears in the text of
    // started work but not among the nine reports.
    const QList<Case> cases = {
        { "full board",
            [context](auto &m, auto done) { return m.fullSyncBoard(1, context, {}, done); },
            { Step::boardConfiguration, Step::boardProjects, Step::permissions, Step::boardEpics,
                Step::boardSprints, Step::board, Step::backlog, Step::issues, Step::createMeta },
            "boardConfiguration boardProjects permissions boardEpics boardSprints board backlog handOver issues "
            "createMeta" },
        { "incremental board", [context](auto &m, auto done) { return m.incrementalSyncBoard(1, context, done); },
            { Step::boardProjects, Step::boardEpics, Step::boardSprints, Step::board, Step::backlog },
            "updatedIssues boardProjects boardEpics boardSprints board backlog" },
        { "full project", [context](auto &m, auto done) { return m.fullSyncProject(2, context, {}, done); },
            { Step::issues, Step::permissions, Step::createMeta },
            "projectIssues projectPermissions projectCreateMeta" },
        { "incremental project",
            [context](auto &m, auto done) { return m.incrementalSyncProject(2, context, done); }, { Step::issues },
            "projectUpdatedIssues" },
        { "issue list",
            [context](auto &m, auto done) { return m.syncIssueList(QStringLiteral("u"), context, {}, done); },
            { Step::issues }, "issuesForQuery" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one manager and one script, so the log of the case before has to go.
        // Each case also runs until idle, because the next request would cancel what is left of
        // it.
        script->log.clear();
        QList<Report> reports;
        ASSERT_TRUE(c.request(manager, recorder(reports)));
        EXPECT_FALSE(manager.isIdle());
        waitUntilIdle();
        EXPECT_EQ(reports, ending(c.reported));
        QStringList started;
        for (const QString &line : std::as_const(script->log)) {
            // Finish lines are skipped. The last word of "start board" is "board", while
            // "handOver" has no space and is kept whole.
            if (line.startsWith(u"start ") || line == u"handOver")
                started.append(line.section(u' ', -1));
        }
        EXPECT_EQ(started.join(u' '), QString::fromLatin1(c.started));
    }
}

TEST_F(MainViewRemoteDataManagerTest, StepsRunOneAfterAnotherAndAFailedStepDoesNotStopTheChain)
{
    script->failures.insert(QStringLiteral("boardSprints"), ZuvoDataKitError::parsing());
    // The second failure hits the step that fetches the column ids, so the hand-over below is also
    // tested after a failed source.
    script->failures.insert(QStringLiteral("board"), ZuvoDataKitError::parsing());
    QList<Report> reports;
    ASSERT_TRUE(manager.fullSyncBoard(1, nullptr, {}, recorder(reports)));
    waitUntilIdle();

    QList<Report> expected = ending({ Step::boardConfiguration, Step::boardProjects, Step::permissions,
        Step::boardEpics, Step::boardSprints, Step::board, Step::backlog, Step::issues, Step::createMeta });
    // Positions 4 and 5 are boardSprints and board; only their failed flags differ from an
    // undisturbed chain.
    expected[4].failed = true;
    expected[5].failed = true;
    EXPECT_EQ(reports, expected);
    // Every step starts only once the one before has finished.
    for (qsizetype i = 0; i + 1 < script->log.size(); ++i) {
        if (script->log[i].startsWith(u"start ")) {
            // Dropping the six characters of "start " leaves the name, so "start board" must be
            // followed directly by "finish board". Any line in between would mean that two steps
            // overlapped.
            EXPECT_EQ(script->log[i + 1], QStringLiteral("finish ") + script->log[i].mid(6));
        }
    }
    // The ids are handed over after the backlog step, whatever the column step's outcome.
    EXPECT_EQ(script->log.indexOf(QStringLiteral("handOver")), script->log.indexOf(QStringLiteral("finish backlog")) + 1);
    // The hand-over joins the script's column ids and backlog ids, in that order.
    EXPECT_EQ(operations->made(QStringLiteral("issues"))->handedIds, (QList<qint64> { 1, 2, 3 }));
}

TEST_F(MainViewRemoteDataManagerTest, IssueFetchesReportTheirProgressBeforeTheirStep)
{
    // The scripted step plays these two pages back before it reports, so the progress callback
    // runs twice for a single issue report.
    script->pages.insert(QStringLiteral("issues"), { { 150, 400 }, { 300, 400 } });
    QList<QPair<qint64, qint64>> progress;
    QList<Report> reports;
    manager.fullSyncBoard(
        1, nullptr, [&](qint64 done, qint64 total) { progress.append({ done, total }); }, recorder(reports));
    waitUntilIdle();
    EXPECT_EQ(progress, (QList<QPair<qint64, qint64>> { { 150, 400 }, { 300, 400 } }));
    EXPECT_EQ(reports.size(), 9);
}

// The incremental board chain's first step has no step of its own: its failure is
// reported as the issue step, its success not at all.
TEST_F(MainViewRemoteDataManagerTest, TheUpdatedIssuesStepOfAnIncrementalBoardChainReportsOnlyItsFailure)
{
    script->failures.insert(QStringLiteral("updatedIssues"), ZuvoDataKitError::parsing());
    QList<Report> reports;
    manager.incrementalSyncBoard(1, nullptr, recorder(reports));
    waitUntilIdle();
    // The failure adds a report in front of the usual five, so six are expected, and the first
    // does not find the queue idle.
    QList<Report> expected = ending({ Step::issues, Step::boardProjects, Step::boardEpics, Step::boardSprints,
        Step::board, Step::backlog });
    expected[0].failed = true;
    EXPECT_EQ(reports, expected);
}

// A new request cancels what is left of any running chain. The cancelled step that is
// still waiting for its answer does not hold back the new chain: its last report finds
// the queue idle, and the cancelled step finishes later without a report.
TEST_F(MainViewRemoteDataManagerTest, ANewRequestCancelsTheRestOfTheRunningChainWhateverItsKind)
{
    script->held.insert(QStringLiteral("boardEpics"));
    QList<Report> board;
    manager.fullSyncBoard(1, nullptr, {}, recorder(board));
    // The condition is evaluated at once and uses the step without a null check, which relies on
    // the request building its steps before it returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return operations->made(QStringLiteral("boardEpics"))->isWaiting(); }, 5000));

    QList<Report> list;
    ASSERT_TRUE(manager.syncIssueList(QStringLiteral("u"), nullptr, {}, recorder(list)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isEmpty(); }, 5000));
    EXPECT_EQ(list, ending({ Step::issues }));
    EXPECT_TRUE(manager.isIdle());

    // The released step finds itself cancelled and finishes without a log line or a report, so the
    // board list keeps only the three steps before it.
    operations->made(QStringLiteral("boardEpics"))->release();
    waitUntilIdle();
    EXPECT_EQ(board, (QList<Report> { { Step::boardConfiguration, false, false }, { Step::boardProjects, false, false },
                         { Step::permissions, false, false } }));
    // A step writes its start line only when it begins to work, so the missing line shows that the
    // rest of the chain never ran.
    EXPECT_FALSE(script->log.contains(QStringLiteral("start boardSprints")));
}

TEST_F(MainViewRemoteDataManagerTest, WhileTheNetworkCannotBeReachedARequestLeavesTheRunningChainAlone)
{
    EXPECT_TRUE(manager.isIdle()) << "a manager that never synchronised is idle";
    script->held.insert(QStringLiteral("boardProjects"));
    QList<Report> board;
    manager.fullSyncBoard(1, nullptr, {}, recorder(board));
    ASSERT_TRUE(QTest::qWaitFor([&] { return operations->made(QStringLiteral("boardProjects"))->isWaiting(); }, 5000));

    reachability->current = NetworkConnection::none;
    QList<Report> project;
    EXPECT_FALSE(manager.fullSyncProject(2, nullptr, {}, recorder(project)));
    EXPECT_FALSE(manager.incrementalSyncBoard(1, nullptr, recorder(project)));
    EXPECT_FALSE(manager.syncIssueList(QStringLiteral("u"), nullptr, {}, recorder(project)));
    // A null result means that the factory was never asked for this step: the refusal comes before
    // any operation is made.
    EXPECT_EQ(operations->made(QStringLiteral("projectIssues")), nullptr) << "nothing was even built";

    reachability->current = NetworkConnection::wifi;
    operations->made(QStringLiteral("boardProjects"))->release();
    waitUntilIdle();
    // The refused requests are dropped, not postponed: they do not run once the connection is
    // back.
    EXPECT_TRUE(project.isEmpty());
    EXPECT_EQ(board.size(), 9) << "the running chain went on";
}

TEST_F(MainViewRemoteDataManagerTest, WithoutAReachabilityMonitorEveryRequestIsQueued)
{
    MainViewRemoteDataManager unwatched(unusedClient(), nullptr, operations);
    QList<Report> reports;
    EXPECT_TRUE(unwatched.incrementalSyncProject(2, nullptr, [&](Step step, std::optional<ZuvoDataKitError> error) {
        // The idle flag is a fixed value here, since only the arrival of a report matters in this
        // test.
        reports.append({ step, error.has_value(), true });
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 5000));
}

TEST_F(MainViewRemoteDataManagerTest, StopsItsMonitorWhenReleased)
{
    auto watched = std::make_unique<MainViewRemoteDataManager>(unusedClient(), reachability, operations);
    watched.reset();
    // The fixture's manager shares this monitor but is still alive, so the one stop comes from the
    // manager just released.
    EXPECT_EQ(reachability->stops, 1);
}

} // namespace
