/*
 * Tests the interactor on its own: the store is real, while the remote data manager and the
 * presenter are fakes. A test starts a synchronisation, reports progress or the end of a step by
 * calling the closures the remote fake kept, and reads the lines the recording presenter wrote.
 * The clock is a plain variable, so the time a synchronisation started and the time it was marked
 * can be told apart. The later tests look at the store itself: which issues count for a list, and
 * what a reset deletes, unlinks or keeps.
 */
#include "MainViewTestSupport.h"

#include "Accounts/AccountManager.h"
#include "Model/Account.h"
#include "Model/Board.h"
#include "Model/Capability.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/IssueTransition.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Modules/MainView/MainViewInteractor.h"
#include "Modules/MainView/MainViewLocalDataManager.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/FetchRequest.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/URLSessionMock.h"

namespace {

using Step = MainViewSyncOperation;
using Type = MainViewSyncType;

// Records the requests and keeps their closures, so that the test can report through them.
class FakeRemoteDataManager final : public MainViewRemoteDataManagerInputProtocol
{
public:
    explicit FakeRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> client)
        : m_client(std::move(client))
    { }

    bool fullSyncBoard(qint64 id, ManagedObjectContext *, Progress p, Completion c) override
    {
        return take(QStringLiteral("fullSyncBoard %1").arg(id), std::move(p), std::move(c));
    }
    bool incrementalSyncBoard(qint64 id, ManagedObjectContext *, Completion c) override
    {
        // An incremental request has no progress closure. The empty one replaces that of an
        // earlier request, so a test must not call progress after it.
        return take(QStringLiteral("incrementalSyncBoard %1").arg(id), {}, std::move(c));
    }
    bool fullSyncProject(qint64 id, ManagedObjectContext *, Progress p, Completion c) override
    {
        return take(QStringLiteral("fullSyncProject %1").arg(id), std::move(p), std::move(c));
    }
    bool incrementalSyncProject(qint64 id, ManagedObjectContext *, Completion c) override
    {
        return take(QStringLiteral("incrementalSyncProject %1").arg(id), {}, std::move(c));
    }
    bool syncIssueList(const QString &uuid, ManagedObjectContext *, Progress p, Completion c) override
    {
        // The quotes keep an empty uuid visible in the log.
        return take(QStringLiteral("syncIssueList '%1'").arg(uuid), std::move(p), std::move(c));
    }
    bool isIdle() override { return true; }
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_client; }

    QStringList calls;
    Progress progress;
    Completion completion;

private:
    // Overwrites both closures, so a test can report only for the latest request and has to do so
    // before it starts the next one. Returning true tells the interactor that the chain was
    // started.
    bool take(const QString &call, Progress p, Completion c)
    {
        calls.append(call);
        progress = std::move(p);
        completion = std::move(c);
        return true;
    }
    std::shared_ptr<JiraAPIClientProtocol> m_client;
};

// Records the reports of the interactor.
class RecordingPresenter final : public MainViewInteractorOutputProtocol
{
public:
    void boardSyncDidProgress(Board *, qint64 done, qint64 total) override
    {
        reports.append(QStringLiteral("board progress %1/%2").arg(done).arg(total));
    }
    void boardSyncDidComplete(Board *, MainViewSyncType type, MainViewSyncOperation step) override
    {
        // The step is written as its enum value, for example 0 for boardConfiguration, 3 for
        // boardEpics and 7 for issues.
        reports.append(QStringLiteral("board %1 %2 done").arg(name(type)).arg(int(step)));
    }
    void boardSyncDidFail(Board *, MainViewSyncType type, MainViewSyncOperation step, const ZuvoDataKitError &) override
    {
        // The error itself is left out of the line; only the kind and the step are compared.
        reports.append(QStringLiteral("board %1 %2 failed").arg(name(type)).arg(int(step)));
    }
    void projectSyncDidProgress(Project *, qint64 done, qint64 total) override
    {
        reports.append(QStringLiteral("project progress %1/%2").arg(done).arg(total));
    }
    void projectSyncDidComplete(Project *, MainViewSyncType type, MainViewSyncOperation step) override
    {
        reports.append(QStringLiteral("project %1 %2 done").arg(name(type)).arg(int(step)));
    }
    void projectSyncDidFail(Project *, MainViewSyncType type, MainViewSyncOperation step, const ZuvoDataKitError &) override
    {
        reports.append(QStringLiteral("project %1 %2 failed").arg(name(type)).arg(int(step)));
    }
    void issueListSyncDidProgress(qint64 done, qint64 total) override
    {
        reports.append(QStringLiteral("list progress %1/%2").arg(done).arg(total));
    }
    void issueListSyncDidComplete(IssueList *, MainViewSyncOperation step) override
    {
        reports.append(QStringLiteral("list %1 done").arg(int(step)));
    }
    void issueListSyncDidFail(IssueList *, const ZuvoDataKitError &error) override
    {
        // A list's failure names no step, so the error's description is recorded instead.
        reports.append(QStringLiteral("list failed: ") + error.description());
    }

    QStringList reports;

private:
    static QString name(MainViewSyncType type)
    {
        return type == Type::full ? QStringLiteral("full") : QStringLiteral("incremental");
    }
};

// Wires the interactor to its collaborators in the way the tests need: a real local data manager
// on the test's stack, and fakes on the remote and the presenter side that the test can drive and
// read.
class MainViewInteractorTest : public MainViewStoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainViewStoreTest::SetUp());
        accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
        // The account manager reaches the interactor only through this client, which is why the
        // test keeps a pointer to it and can sign a user in later. The session's response table is
        // empty because the fake sends no request.
        remote = std::make_shared<FakeRemoteDataManager>(std::make_shared<JiraAPIClient>(
            accounts, std::make_shared<URLSessionMock>(URLSessionMock::ResponseTable())));
        local = std::make_shared<MainViewLocalDataManager>(stack);
        // Reads now at every call, so a test moves the time by assigning to the member.
        interactor = std::make_shared<MainViewInteractor>(stack, [this] { return now; });
        interactor->setPresenter(presenter);
        interactor->setLocalDataManager(local);
        interactor->setRemoteDataManager(remote);
    }

    // Not 0, because a time of 0 means that a board or project was never synchronised.
    double now = 1000;
    std::shared_ptr<AccountManager> accounts;
    std::shared_ptr<FakeRemoteDataManager> remote;
    std::shared_ptr<MainViewLocalDataManager> local;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    std::shared_ptr<MainViewInteractor> interactor;
};

TEST_F(MainViewInteractorTest, RequestsReachTheirChainAndReportsCarryTheirKind)
{
    // The second argument is the time of the last synchronisation; without it the object counts as
    // never synchronised, like the project on the next line.
    Board *board = makeBoard(7, 50);
    Project *project = makeProject(8);
    EXPECT_TRUE(interactor->syncBoard(board, Type::full));
    remote->progress(150, 300);
    // The closure is given only a step and an optional error. Whether the report says full or
    // incremental has to come from what the interactor remembered of its own request.
    remote->completion(Step::boardConfiguration, std::nullopt);
    EXPECT_TRUE(interactor->syncBoard(board, Type::incremental));
    remote->completion(Step::boardEpics, ZuvoDataKitError::parsing());
    EXPECT_TRUE(interactor->syncProject(project, Type::incremental));
    remote->completion(Step::issues, std::nullopt);
    EXPECT_EQ(remote->calls,
        (QStringList { QStringLiteral("fullSyncBoard 7"), QStringLiteral("incrementalSyncBoard 7"),
            QStringLiteral("incrementalSyncProject 8") }))
        << "a project's incremental synchronisation runs also when it never had one";
    EXPECT_EQ(presenter->reports,
        (QStringList { QStringLiteral("board progress 150/300"), QStringLiteral("board full 0 done"),
            QStringLiteral("board incremental 3 failed"), QStringLiteral("project incremental 7 done") }));

    // A board never synchronised has nothing to be incremental from.
    remote->calls.clear();
    // The refusal is the return value alone: the remote data manager is not called, and no chain
    // runs that could report anything.
    EXPECT_FALSE(interactor->syncBoard(makeBoard(9), Type::incremental));
    EXPECT_TRUE(remote->calls.isEmpty());

    // Once the presenter is gone the reports of a running chain are dropped.
    presenter->reports.clear();
    interactor->syncBoard(board, Type::full);
    // Gives up the fixture's pointer while the closure in remote can still be called. No report
    // can be read after this, so the test passes if the call below simply returns.
    presenter.reset();
    remote->completion(Step::createMeta, std::nullopt);
}

TEST_F(MainViewInteractorTest, AnIssueListIsSynchronisedByItsUuidAndWithoutLocalDataReportsAFailure)
{
    // An empty uuid is passed on as it is and does not stop the synchronisation.
    IssueList *list = makeIssueList(QString(), QStringLiteral("\"·status·\" == \"Open\""));
    interactor->syncIssueList(list);
    remote->completion(Step::issues, std::nullopt);
    EXPECT_EQ(remote->calls, QStringList { QStringLiteral("syncIssueList ''") });
    EXPECT_EQ(presenter->reports, QStringList { QStringLiteral("list 7 done") });

    interactor->setLocalDataManager(nullptr);
    presenter->reports.clear();
    // Returns true although it fails: the failure travels through the report, and it is there as
    // soon as the call returns, without a completion from remote.
    EXPECT_TRUE(interactor->syncIssueList(list));
    EXPECT_EQ(presenter->reports, QStringList { QStringLiteral("list failed: No context found") });
    EXPECT_TRUE(interactor->hasNoLocalIssues(list));
}

// lastFullSync records when the synchronisation was asked for: an issue updated on the
// server while the chain ran is fetched by the next incremental synchronisation.
TEST_F(MainViewInteractorTest, MarkingSynchronisedRecordsWhenTheSynchronisationStarted)
{
    Board *board = makeBoard(7, 50);
    interactor->syncBoard(board, Type::incremental);
    now = 2000;
    interactor->markBoardSynced(board);
    // Started at 1000 and marked at 2000, the board records 1000. Were it 2000, a change made on
    // the server at 1500 would look old to the next incremental synchronisation.
    EXPECT_EQ(board->lastFullSync(), 1000);

    // A second mark without a new synchronisation takes the time of the mark.
    now = 3000;
    // The first mark used up the remembered start of 1000, so this one falls back to the clock and
    // records 3000.
    interactor->markBoardSynced(board);
    EXPECT_EQ(board->lastFullSync(), 3000);

    Project *project = makeProject(8);
    now = 4000;
    interactor->syncProject(project, Type::full);
    now = 5000;
    interactor->markProjectSynced(project);
    EXPECT_EQ(project->lastFullSync(), 4000);
    settle();
    EXPECT_FALSE(mainContext().hasChanges()) << "the marks were saved";
}

TEST_F(MainViewInteractorTest, LocalIssuesOfAListAreCountedForTheSignedInUser)
{
    IssueList *open = makeIssueList(QStringLiteral("o"), QStringLiteral("\"·status·\" == \"Open\""));
    IssueList *mine = makeIssueList(QStringLiteral("m"), QStringLiteral("\"·assignee·\" == \"Me\""));
    IssueList *none = makeIssueList(QStringLiteral("n"), QString());
    EXPECT_TRUE(interactor->hasNoLocalIssues(open)) << "nobody is signed in";

    User *me = User::insertNew(mainContext());
    Account *account = Account::insertNew(mainContext());
    // The user has no name. "Me" in the query of the second list therefore has to be resolved
    // through the current account and not by comparing names.
    account->setUser(me);
    saveMain();
    accounts->setCurrentAccount(account);
    EXPECT_TRUE(interactor->hasNoLocalIssues(open)) << "no issue is stored";

    Status *status = Status::insertNew(mainContext());
    status->setName(QStringLiteral("Open"));
    // Neither the issue nor its status is saved before the counts below, so unsaved objects of the
    // main context are counted too.
    Issue *issue = Issue::insertNew(mainContext());
    issue->setStatus(status);
    EXPECT_FALSE(interactor->hasNoLocalIssues(open));
    // The one issue is open but has no assignee yet, so it counts for the first list and not for
    // this one.
    EXPECT_TRUE(interactor->hasNoLocalIssues(mine));
    issue->setAssignee(me);
    EXPECT_FALSE(interactor->hasNoLocalIssues(mine));
    // An issue is stored by now, so a missing query matches nothing instead of everything.
    EXPECT_TRUE(interactor->hasNoLocalIssues(none)) << "a list without a query";
}

// A reset forgets what the board's synchronisations brought, but no new-issue row being typed.
TEST_F(MainViewInteractorTest, ResettingABoardForgetsWhatWasSynchronisedAndKeepsTheObjects)
{
    // The board gets one object for each of its relations, then a second column and a second
    // backlog issue that differ from the first by belonging to a row being typed. What happens to
    // each pair shows what the reset goes by.
    Board *board = makeBoard(7, 50);
    Column *column = Column::insertNew(mainContext());
    board->addToColumns(column);
    Capability *capability = Capability::insertNew(mainContext());
    board->addToCapabilities(capability);
    Project *project = makeProject(8, 60);
    board->addToProjects(project);
    Sprint *sprint = Sprint::insertNew(mainContext());
    board->addToSprints(sprint);
    Issue *issue = Issue::insertNew(mainContext());
    board->addToBacklog(issue);
    IssueTransition *ofIssue = IssueTransition::insertNew(mainContext());
    ofIssue->setIssue(issue);
    IssueTransition::insertNew(mainContext()); // belongs to no issue, of whatever board
    // The new-issue rows of a column and of the backlog, with what was typed in them.
    Column *withRow = Column::insertNew(mainContext());
    board->addToColumns(withRow);
    Issue *columnRow = Issue::insertNew(mainContext());
    // This flag is what saves a row: the reset keeps the column that holds such an issue, and
    // keeps such an issue in the backlog.
    columnRow->setIsBeingCreated(true);
    columnRow->addToColumns(withRow);
    Issue *backlogRow = Issue::insertNew(mainContext());
    backlogRow->setIsBeingCreated(true);
    board->addToBacklog(backlogRow);
    // With the setup saved, hasChanges() at the end can speak only of what the reset changed.
    saveMain();

    interactor->resetBoard(board);
    settle();
    EXPECT_EQ(board->lastFullSync(), 0);
    EXPECT_FALSE(board->hasBeenFullySyncedOnce());
    EXPECT_TRUE(column->isDeleted());
    EXPECT_TRUE(capability->isDeleted());
    // Counts cannot be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(board->projectsCount() + board->sprintsCount(), 0);
    EXPECT_EQ(board->backlog(), QSet<Issue *> { backlogRow });
    EXPECT_EQ(board->columns(), QSet<Column *> { withRow }) << "found again by its id as the board is synchronised";
    EXPECT_EQ(columnRow->columns(), QSet<Column *> { withRow });
    // Columns and capabilities are deleted with the reset, while projects, sprints and issues are
    // only taken off the board and stay in the store.
    EXPECT_FALSE(project->isDeleted());
    EXPECT_FALSE(sprint->isDeleted());
    EXPECT_FALSE(issue->isDeleted());
    // Two transitions were stored. The one of the board's backlog issue is deleted, and the one
    // without an issue stays, so 1 is left.
    EXPECT_EQ(mainContext().count(FetchRequest(IssueTransition::entityName())).value(), 1);
    EXPECT_EQ(project->lastFullSync(), 60) << "the board's projects keep their own time";
    EXPECT_FALSE(mainContext().hasChanges()) << "the reset was saved";

    // A project is reset on its own, even after it was taken off the board: its time goes from 60
    // to 0.
    interactor->resetProject(project);
    EXPECT_EQ(project->lastFullSync(), 0);
}

} // namespace
