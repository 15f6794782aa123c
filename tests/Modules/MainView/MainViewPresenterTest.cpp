/*
 * Tests the presenter alone: the interactor only logs its requests, and the test plays the running
 * chain by sending the step reports itself. The flags of the fake interactor steer each case: idle
 * tells the presenter whether the report it is handling was the last one, and started whether a
 * request could begin at all. What the presenter does is read from logs of the view controller,
 * the delegate, the interactor and the child presenters, whose order is compared exactly. Most
 * tests therefore clear the logs between their steps, and set idle before they send the report
 * that ends a synchronisation.
 */
#include "MainViewTestSupport.h"

#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/MainViewProgress.h"

#include <QTest>
#include <QTimer>

namespace {

using Step = MainViewSyncOperation;
using Type = MainViewSyncType;
using Mode = MainViewViewMode;

// The presenter's interactor: records the requests and answers as told; the test sends
// the reports itself.
class FakeInteractor final : public MainViewInteractorInputProtocol
{
public:
    bool syncBoard(Board *board, MainViewSyncType type) override
    {
        calls.append(QStringLiteral("syncBoard %1 %2").arg(board->id()).arg(type == Type::full ? QStringLiteral("full") : QStringLiteral("incremental")));
        // A started request leaves the fake busy, as a running chain would. Nothing sets it idle
        // again by itself; the test does that when the chain is to end. A request that could not
        // start leaves the flag alone.
        if (started)
            idle = false;
        return started;
    }
    bool syncProject(Project *project, MainViewSyncType type) override
    {
        calls.append(
            QStringLiteral("syncProject %1 %2").arg(project->id()).arg(type == Type::full ? QStringLiteral("full") : QStringLiteral("incremental")));
        if (started)
            idle = false;
        return started;
    }
    bool syncIssueList(IssueList *list) override
    {
        calls.append(QStringLiteral("syncIssueList ") + list->uuid());
        if (started)
            idle = false;
        return started;
    }
    // Decides whether a selected list is shown at once or only after its synchronisation.
    bool hasNoLocalIssues(IssueList *) override { return noLocalIssues; }
    void markBoardSynced(Board *board) override
    {
        calls.append(QStringLiteral("markBoardSynced %1").arg(board->id()));
        // The fake changes the time as well, because the presenter works with the board itself: a
        // time other than 0 makes the next request incremental.
        board->setLastFullSync(100);
    }
    void markProjectSynced(Project *project) override
    {
        calls.append(QStringLiteral("markProjectSynced %1").arg(project->id()));
        project->setLastFullSync(100);
    }
    void resetBoard(Board *board) override
    {
        calls.append(QStringLiteral("resetBoard %1").arg(board->id()));
        // Back to 0, so the board counts as never synchronised and the request after the reset is
        // a full one.
        board->setLastFullSync(0);
    }
    void resetProject(Project *project) override
    {
        calls.append(QStringLiteral("resetProject %1").arg(project->id()));
        project->setLastFullSync(0);
    }
    // Read while a report is being handled, so a test has to set it before it sends the report.
    bool isIdle() override { return idle; }

    QStringList calls;
    bool idle = true;
    bool started = true; // false: the network cannot be reached
    bool noLocalIssues = true;
};

// Connects the presenter to its fakes and prepares the contents the tests choose from. All child
// fakes write into one list, so the order of calls across different children can be compared too.
class MainViewPresenterTest : public MainViewStoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainViewStoreTest::SetUp());
        presenter = std::make_shared<MainViewPresenter>([this] { return autoSync; });
        presenter->setViewController(&viewController, &viewController);
        presenter->setInteractor(interactor);
        presenter->setDelegate(delegate);
        presenter->setKanbanPresenter(kanban);
        presenter->setBacklogPresenter(backlog);
        presenter->setIssueListPresenter(issueList);
        presenter->setSearchPresenter(searchModule);
        // One board has a time of 50 and is shown at once. The other board and the project have
        // none, so each of them needs a first, full synchronisation.
        synced = makeBoard(1, 50);
        fresh = makeBoard(2);
        project = makeProject(3);
        list = makeIssueList(QStringLiteral("L"), QStringLiteral("·status· == \"Open\""));
    }

    // Sends the reports of the steps, the last one finding the queue idle.
    void reportBoard(Board *board, Type type, const QList<Step> &steps, const QHash<Step, ZuvoDataKitError> &failures = {})
    {
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // True only for the last index: of five steps, 0 to 3 are reported as busy and 4 as
            // idle, and the idle report ends the synchronisation.
            interactor->idle = i == steps.size() - 1;
            // A failure takes the place of that step's completion, and the steps after it are
            // still reported.
            if (failures.contains(steps[i]))
                presenter->boardSyncDidFail(board, type, steps[i], failures.value(steps[i]));
            else
                presenter->boardSyncDidComplete(board, type, steps[i]);
        }
    }

    // Leaves viewController.errors as it is; a test that counts errors in a loop clears them
    // itself.
    void clearLogs()
    {
        interactor->calls.clear();
        delegate->calls.clear();
        viewController.shown.clear();
        children->clear();
    }

    static QList<Step> fullBoardSteps() { return MainViewProgress::allSyncOperations(); }
    static QList<Step> incrementalBoardSteps()
    {
        // The step for updated issues is not among these; the test that lets it fail puts it in
        // front.
        return { Step::boardProjects, Step::boardEpics, Step::boardSprints, Step::board, Step::backlog };
    }
    // The second argument becomes the description, which is the text the view controller's errors
    // hold.
    static ZuvoDataKitError refused(const char *text) { return ZuvoDataKitError::custom(QStringLiteral("Refused"), QString::fromLatin1(text)); }

    QString text(Step step) const { return MainViewProgress::progressText(step); }

    QVariant autoSync;
    FakeMainViewViewController viewController;
    std::shared_ptr<FakeInteractor> interactor = std::make_shared<FakeInteractor>();
    std::shared_ptr<FakeMainViewDelegate> delegate = std::make_shared<FakeMainViewDelegate>();
    std::shared_ptr<QStringList> children = std::make_shared<QStringList>();
    std::shared_ptr<FakeKanban> kanban = std::make_shared<FakeKanban>(children);
    std::shared_ptr<FakeBacklog> backlog = std::make_shared<FakeBacklog>(children);
    std::shared_ptr<FakeIssueListModule> issueList = std::make_shared<FakeIssueListModule>(children);
    std::shared_ptr<FakeSearch> searchModule = std::make_shared<FakeSearch>(children);
    std::shared_ptr<MainViewPresenter> presenter;
    Board *synced = nullptr;
    Board *fresh = nullptr;
    Project *project = nullptr;
    IssueList *list = nullptr;
};

TEST_F(MainViewPresenterTest, AFirstBoardSynchronisationShowsEachStepAndThenTheBoard)
{
    presenter->showBoard(fresh);
    // The progress appears with the selection, before any report has come in, and names the step
    // about to run.
    EXPECT_EQ(viewController.shown, QStringList { QStringLiteral("0/9 ") + text(Step::boardConfiguration) });
    EXPECT_EQ(interactor->calls, QStringList { QStringLiteral("syncBoard 2 full") });
    EXPECT_EQ(delegate->calls, (QStringList { QStringLiteral("showLoader"), QStringLiteral("hideIssueDetail") }));
    EXPECT_TRUE(children->isEmpty()) << "the children get the board only at the end";
    clearLogs();

    interactor->idle = false;
    presenter->boardSyncDidComplete(fresh, Type::full, Step::boardConfiguration);
    for (Step step : { Step::boardProjects, Step::permissions, Step::boardEpics, Step::boardSprints, Step::board,
             Step::backlog })
        presenter->boardSyncDidComplete(fresh, Type::full, step);
    // A step's own progress is added as a fraction: seven steps are done, and 100 of 200 issues
    // are half of the next, which gives 7.5 of 9.
    presenter->boardSyncDidProgress(fresh, 100, 200);
    presenter->boardSyncDidComplete(fresh, Type::full, Step::issues);
    EXPECT_EQ(viewController.shown,
        (QStringList { QStringLiteral("1/9 ") + text(Step::boardProjects), QStringLiteral("2/9 ") + text(Step::permissions),
            QStringLiteral("3/9 ") + text(Step::boardEpics), QStringLiteral("4/9 ") + text(Step::boardSprints),
            QStringLiteral("5/9 ") + text(Step::board), QStringLiteral("6/9 ") + text(Step::backlog),
            QStringLiteral("7/9 ") + text(Step::issues), QStringLiteral("7.5/9 ") + text(Step::issues),
            QStringLiteral("8/9 ") + text(Step::createMeta) }));
    // While the chain runs only the progress view changes. The loader shown at the selection stays
    // until the end.
    EXPECT_TRUE(delegate->calls.isEmpty());

    viewController.shown.clear();
    // Has to come before the report: the presenter asks for it inside the call and would otherwise
    // take createMeta for one more step in the middle.
    interactor->idle = true;
    presenter->boardSyncDidComplete(fresh, Type::full, Step::createMeta);
    EXPECT_EQ(viewController.shown, (QStringList { QStringLiteral("9/9"), QStringLiteral("child kanban") }));
    EXPECT_EQ(interactor->calls, QStringList { QStringLiteral("markBoardSynced 2") });
    EXPECT_EQ(*children, (QStringList { QStringLiteral("kanban show"), QStringLiteral("backlog showBoard") }));
    // A first synchronisation reloads the sidebar; showing or refreshing a board that was
    // synchronised before keeps it.
    EXPECT_EQ(delegate->calls,
        (QStringList { QStringLiteral("hideLoader"), QStringLiteral("viewModeDidUpdate reloadSidebar") }));
    EXPECT_EQ(presenter->viewMode(), Mode::kanban(fresh));
}

TEST_F(MainViewPresenterTest, ASynchronisedBoardIsShownAtOnceAndSynchronisedIncrementally)
{
    presenter->showBoard(synced);
    EXPECT_EQ(viewController.shown, QStringList { QStringLiteral("child kanban") });
    EXPECT_EQ(*children, (QStringList { QStringLiteral("kanban show"), QStringLiteral("backlog showBoard") }));
    EXPECT_EQ(interactor->calls, QStringList { QStringLiteral("syncBoard 1 incremental") });
    // The board is shown before the loader starts, so stored content does not wait for the
    // request.
    EXPECT_EQ(delegate->calls,
        (QStringList { QStringLiteral("viewModeDidUpdate keepSidebar"), QStringLiteral("showLoader") }));
    clearLogs();

    // Selected again as a Kanban board: nothing at all.
    presenter->showBoard(synced);
    EXPECT_TRUE(interactor->calls.isEmpty());
    EXPECT_TRUE(delegate->calls.isEmpty());

    // The backlog of the same board, then the board again: back to the Kanban board.
    presenter->showBacklog();
    EXPECT_EQ(presenter->viewMode(), Mode::backlogBoard(synced));
    presenter->showBoard(synced);
    EXPECT_EQ(presenter->viewMode(), Mode::kanban(synced));
    // The two switches ask for one synchronisation together, and they do so although the fake
    // still counts the first one as running.
    EXPECT_EQ(interactor->calls, QStringList { QStringLiteral("syncBoard 1 incremental") });
    clearLogs();

    reportBoard(synced, Type::incremental, incrementalBoardSteps());
    EXPECT_TRUE(viewController.shown.isEmpty()) << "no progress state for an incremental synchronisation";
    EXPECT_EQ(interactor->calls, QStringList { QStringLiteral("markBoardSynced 1") });
    // Children that already show the board are told to reload and are not given the board a second
    // time.
    EXPECT_EQ(*children, (QStringList { QStringLiteral("kanban reloadColumns"), QStringLiteral("backlog reloadData") }));
    EXPECT_EQ(delegate->calls,
        (QStringList { QStringLiteral("hideLoader"), QStringLiteral("viewModeDidUpdate keepSidebar") }));
}

TEST_F(MainViewPresenterTest, AReportAboutContentNoLongerRequestedChangesNothing)
{
    presenter->showBoard(fresh);
    // This selection replaces the first one, whose chain may still report.
    presenter->showBoard(synced);
    clearLogs();
    // With an idle queue a report taken for the current content would end its synchronisation and
    // leave traces in the logs, so the empty logs below prove that each report was dropped.
    interactor->idle = true;
    presenter->boardSyncDidProgress(fresh, 1, 2);
    presenter->boardSyncDidComplete(fresh, Type::full, Step::createMeta);
    presenter->boardSyncDidFail(fresh, Type::full, Step::boardEpics, refused("epics"));
    presenter->projectSyncDidFail(project, Type::full, Step::issues, refused("project"));
    presenter->issueListSyncDidFail(list, refused("list"));
    presenter->issueListSyncDidProgress(1, 2);
    EXPECT_TRUE(viewController.shown.isEmpty());
    EXPECT_TRUE(viewController.errors.isEmpty());
    EXPECT_TRUE(delegate->calls.isEmpty());
    EXPECT_TRUE(interactor->calls.isEmpty());
    // The late completion did not mark the board either, so selecting it again starts with a full
    // synchronisation.
    EXPECT_EQ(fresh->lastFullSync(), 0);
}

// Which failures show a sheet, and that a synchronisation ends even when its last step
// failed: the content is shown, and it is marked synchronised unless a step failed whose
// data no incremental synchronisation fetches again.
TEST_F(MainViewPresenterTest, AFailedStepShowsItsErrorAndTheSynchronisationStillEnds)
{
    // Each case lets one step fail: sheet says whether the user sees the error, marked whether the
    // board still counts as synchronised afterwards.
    struct Case
    {
        const char *name;
        Type type;
        Step failing;
        bool sheet;
        bool marked;
    };
    // Failed sprints and backlogs stay silent, since some boards have none. A failed configuration
    // or issues step leaves the board unmarked: with a new time, the missing data would be taken
    // for present.
    const QList<Case> cases = {
        { "full, create metadata refused (last step)", Type::full, Step::createMeta, true, true },
        { "full, epics", Type::full, Step::boardEpics, true, true },
        { "full, sprints (kanban boards have none)", Type::full, Step::boardSprints, false, true },
        { "full, backlog (boards without one)", Type::full, Step::backlog, false, true },
        { "full, configuration", Type::full, Step::boardConfiguration, true, false },
        { "full, issues", Type::full, Step::issues, true, false },
        { "incremental, updated issues", Type::incremental, Step::issues, true, false },
        { "incremental, sprints", Type::incremental, Step::boardSprints, false, true },
        { "incremental, epics", Type::incremental, Step::boardEpics, true, true },
        { "incremental, backlog counts as done", Type::incremental, Step::backlog, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The time has to fit the kind reported below: 0 makes showBoard() start a full
        // synchronisation, 50 an incremental one.
        Board *board = makeBoard(100, c.type == Type::full ? 0 : 50);
        presenter->showBoard(board);
        clearLogs();
        viewController.errors.clear();

        QList<Step> steps = c.type == Type::full ? fullBoardSteps() : incrementalBoardSteps();
        // Without this the failing step would not occur in the list, and no failure would be
        // reported at all.
        if (c.type == Type::incremental && c.failing == Step::issues)
            steps.prepend(Step::issues);
        reportBoard(board, c.type, steps, { { c.failing, refused("no") } });

        EXPECT_EQ(viewController.errors.size(), c.sheet ? 1 : 0);
        EXPECT_EQ(interactor->calls.contains(QStringLiteral("markBoardSynced 100")), c.marked);
        EXPECT_EQ(presenter->viewMode(), Mode::kanban(board)) << "the board is shown, not the progress";
        EXPECT_EQ(delegate->calls.count(QStringLiteral("hideLoader")), 1);
        // Turns the presenter to another board first, so that it does not go on showing one that
        // is about to be deleted. The next case uses the id 100 again.
        presenter->showBoard(synced);
        mainContext().deleteObject(board);
    }
}

TEST_F(MainViewPresenterTest, AProjectAndItsFirstSynchronisation)
{
    presenter->showProject(project);
    // The starting state counts to 9 for a project too; the reports then count to the project's
    // own three steps.
    EXPECT_EQ(viewController.shown, QStringList { QStringLiteral("0/9 ") + text(Step::issues) });
    clearLogs();
    interactor->idle = false;
    // 50 of 200 issues are a quarter of the first step, hence 0.25 of 3.
    presenter->projectSyncDidProgress(project, 50, 200);
    presenter->projectSyncDidComplete(project, Type::full, Step::issues);
    presenter->projectSyncDidComplete(project, Type::full, Step::permissions);
    interactor->idle = true;
    // The last step fails while the queue is idle, so this report has to do both: show its error
    // and end the synchronisation. The backlog follows directly, without a "3/3" state in between.
    presenter->projectSyncDidFail(project, Type::full, Step::createMeta, refused("may not create"));
    EXPECT_EQ(viewController.shown,
        (QStringList { QStringLiteral("0.25/3 ") + text(Step::issues), QStringLiteral("1/3 ") + text(Step::permissions),
            QStringLiteral("2/3 ") + text(Step::createMeta), QStringLiteral("child backlog") }));
    EXPECT_EQ(viewController.errors, QStringList { QStringLiteral("may not create") });
    EXPECT_EQ(interactor->calls, QStringList { QStringLiteral("markProjectSynced 3") });
    EXPECT_EQ(*children, QStringList { QStringLiteral("backlog showProject") });
}

TEST_F(MainViewPresenterTest, AnIssueListWithStoredIssuesIsShownAtOnceOtherwiseAfterItsSynchronisation)
{
    interactor->noLocalIssues = false;
    presenter->showIssueList(list);
    EXPECT_EQ(viewController.shown, QStringList { QStringLiteral("child issueList") });
    // Stored issues spare the user the wait but not the request: the list is still brought up to
    // date.
    EXPECT_EQ(interactor->calls, QStringList { QStringLiteral("syncIssueList L") });

    IssueList *empty = makeIssueList(QStringLiteral("E"), QStringLiteral("·status· == \"Closed\""));
    interactor->noLocalIssues = true;
    clearLogs();
    presenter->showIssueList(empty);
    interactor->idle = false;
    // A list has a single step, so 50 of 200 gives 0.25 of 1, and the end of that step gives 1 of
    // 1.
    presenter->issueListSyncDidProgress(50, 200);
    interactor->idle = true;
    presenter->issueListSyncDidComplete(empty, Step::issues);
    EXPECT_EQ(viewController.shown,
        (QStringList { QStringLiteral("0/9 ") + text(Step::issues), QStringLiteral("0.25/1 ") + text(Step::issues),
            QStringLiteral("1/1"), QStringLiteral("child issueList") }));
    // One load only: the child is not given the list while the progress is shown.
    EXPECT_EQ(*children, QStringList { QStringLiteral("issueList load") });
    EXPECT_EQ(delegate->calls,
        (QStringList { QStringLiteral("showLoader"), QStringLiteral("hideIssueDetail"), QStringLiteral("hideLoader"),
            QStringLiteral("viewModeDidUpdate reloadSidebar") }));
}

// Offline, a first selection says that the site cannot be reached instead of standing at
// 0 %; a refresh once the network is back runs the full synchronisation.
TEST_F(MainViewPresenterTest, AFirstSelectionWhileOfflineSaysSoAndARefreshRetriesIt)
{
    // Requests now return false and leave the fake idle, so no report will ever come to end the
    // wait.
    interactor->started = false;
    presenter->showBoard(fresh);
    EXPECT_EQ(viewController.shown,
        (QStringList { QStringLiteral("0/9 ") + text(Step::boardConfiguration), QStringLiteral("notReachable") }));
    // hideLoader comes before hideIssueDetail because the refusal is known while showBoard() is
    // still running.
    EXPECT_EQ(delegate->calls,
        (QStringList { QStringLiteral("showLoader"), QStringLiteral("hideLoader"), QStringLiteral("hideIssueDetail") }));

    clearLogs();
    interactor->started = true;
    presenter->synchronize();
    // The failed attempt did not mark the board, so the refresh is a full synchronisation again.
    EXPECT_EQ(interactor->calls, QStringList { QStringLiteral("syncBoard 2 full") });
    EXPECT_EQ(viewController.shown, QStringList { QStringLiteral("0/9 ") + text(Step::boardConfiguration) });

    // Offline with content shown, the loader does not stay up.
    interactor->started = false;
    // The refresh above left the fake busy; this makes it idle again for the request that is
    // refused next.
    interactor->idle = true;
    presenter->showBoard(synced);
    clearLogs();
    presenter->synchronize();
    EXPECT_EQ(delegate->calls, (QStringList { QStringLiteral("showLoader"), QStringLiteral("hideLoader") }));
}

// A refresh or an auto-sync tick during the first synchronisation of a board or project
// leaves it running: no incremental synchronisation from 2001 replaces it.
TEST_F(MainViewPresenterTest, ARefreshDuringAFirstSynchronisationLeavesItRunning)
{
    presenter->showProject(project);
    clearLogs();
    presenter->synchronize();
    // The same rule has to hold for this second way to ask for a synchronisation. showProject()
    // has left the fake busy and the project has no time yet, so both calls return without a
    // request and without touching the loader.
    presenter->syncShownBoardOrProject();
    EXPECT_TRUE(interactor->calls.isEmpty());
    EXPECT_TRUE(delegate->calls.isEmpty());

    presenter->showBoard(fresh);
    clearLogs();
    presenter->synchronize();
    EXPECT_TRUE(interactor->calls.isEmpty());
}

TEST_F(MainViewPresenterTest, SynchronizeFollowsTheRequest)
{
    // The cases share one presenter and run in order: "its backlog" works on the board that the
    // case before it selected.
    struct Case
    {
        const char *name;
        std::function<void()> request;
        QStringList calls;
        QStringList delegateCalls;
    };
    const QList<Case> cases = {
        { "nothing requested", [] {}, {}, { QStringLiteral("showLoader"), QStringLiteral("hideLoader") } },
        { "a board", [this] { presenter->showBoard(synced); }, { QStringLiteral("syncBoard 1 incremental") },
            { QStringLiteral("showLoader") } },
        { "its backlog", [this] { presenter->showBacklog(); }, { QStringLiteral("syncBoard 1 incremental") },
            { QStringLiteral("showLoader") } },
        { "an issue list", [this] { presenter->showIssueList(list); }, { QStringLiteral("syncIssueList L") },
            { QStringLiteral("showLoader") } },
        { "search", [this] { presenter->search(QStringLiteral("crash")); }, {},
            { QStringLiteral("showLoader"), QStringLiteral("hideLoader") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.request();
        // The selection may have started a request of its own. The flag is set back so that
        // synchronize() does not find one running.
        interactor->idle = true;
        clearLogs();
        presenter->synchronize();
        EXPECT_EQ(interactor->calls, c.calls);
        EXPECT_EQ(delegate->calls, c.delegateCalls);
    }
}

TEST_F(MainViewPresenterTest, ViewModesSwitchAndRedrawOnlyWhenTheyChange)
{
    presenter->showBoard(synced);
    presenter->showBacklog();
    presenter->showBacklog();
    presenter->showKanban();
    // The fifth call gives the mode already in use. Like the second showBacklog() it draws
    // nothing, so five calls leave three entries.
    presenter->setViewMode(Mode::kanban(synced));
    EXPECT_EQ(viewController.shown,
        (QStringList { QStringLiteral("child kanban"), QStringLiteral("child backlog"), QStringLiteral("child kanban") }));

    // The project has a time, so it is shown at once as a backlog, and both calls below find
    // nothing to change.
    presenter->showProject(makeProject(4, 50));
    viewController.shown.clear();
    presenter->showKanban();
    presenter->showBacklog();
    EXPECT_TRUE(viewController.shown.isEmpty()) << "a project's backlog has no Kanban board";

    presenter->search(QStringLiteral("crash"));
    EXPECT_EQ(viewController.shown, QStringList { QStringLiteral("child search") });
    EXPECT_EQ(presenter->lastUserRequestViewMode(), Mode::search());
    EXPECT_TRUE(children->contains(QStringLiteral("search crash")));
}

TEST_F(MainViewPresenterTest, ResetAndResyncSynchronisesTheShownBoardInFullAndShowsItAsAKanbanBoard)
{
    presenter->showBoard(synced);
    presenter->showBacklog();
    clearLogs();
    presenter->resetAndResync();
    // The reset has to come first: it sets the time to 0, and the synchronisation that follows
    // fills the board from the start.
    EXPECT_EQ(interactor->calls, (QStringList { QStringLiteral("resetBoard 1"), QStringLiteral("syncBoard 1 full") }));
    reportBoard(synced, Type::full, fullBoardSteps());
    // The backlog was shown when the reset was asked for; the full synchronisation ends on the
    // Kanban board all the same.
    EXPECT_EQ(presenter->viewMode(), Mode::kanban(synced));

    presenter->search(QStringLiteral("x"));
    clearLogs();
    // A search shows neither a board nor a project, so there is nothing to reset and no request
    // goes out.
    presenter->resetAndResync();
    EXPECT_TRUE(interactor->calls.isEmpty());
}

TEST_F(MainViewPresenterTest, AnIncrementalSynchronisationPutsTheIssueBeingCreatedBackIntoTheBacklog)
{
    Issue *pending = Issue::insertNew(mainContext());
    // The backlog child reports this issue as the one being typed. The test itself does not add it
    // to the board, so finding it there at the end means that the presenter did.
    backlog->pendingIssue = pending;
    presenter->showBoard(synced);
    reportBoard(synced, Type::incremental, incrementalBoardSteps());
    EXPECT_TRUE(synced->backlog().contains(pending));
}

TEST_F(MainViewPresenterTest, TheAutoSyncTimerRunsOnlyWhileTheSettingIsTrue)
{
    struct Case
    {
        const char *name;
        QVariant value;
        bool on;
    };
    // Only the boolean true and the text "true" switch the timer on. A missing value, false and
    // other texts leave it off.
    const QList<Case> cases = {
        { "missing", QVariant(), false },
        { "false", QVariant(false), false },
        { "a text that is not the settings file's true", QVariant(QStringLiteral("yes")), false },
        { "true", QVariant(true), true },
        { "true as the settings file reads it back", QVariant(QStringLiteral("true")), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        autoSync = c.value;
        presenter->restoreLastUserRequestViewMode(true);
        // Fatal on purpose, because the lines below use the timer's pointer.
        ASSERT_EQ(presenter->autoSyncTimer() != nullptr, c.on);
        if (c.on) {
            EXPECT_EQ(presenter->autoSyncTimer()->interval(), 60000);
            EXPECT_FALSE(presenter->autoSyncTimer()->isSingleShot());
        }
    }

    presenter->showBoard(synced);
    interactor->idle = true;
    interactor->started = false; // each tick's request ends at once
    // The last case left the setting on. The short interval is set before the call that starts the
    // timer, as otherwise the test would have to wait a minute for a tick.
    presenter->setAutoSyncInterval(5);
    presenter->restoreLastUserRequestViewMode(true);
    interactor->calls.clear();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return interactor->calls.count(QStringLiteral("syncBoard 1 incremental")) >= 3; }, 10000))
        << "the timer repeats";

    // A tick while a synchronisation runs leaves it alone.
    interactor->idle = false;
    // Lets ticks already due pass before the log is cleared, so that what is counted afterwards
    // falls wholly into the busy time.
    QTest::qWait(10);
    interactor->calls.clear();
    // At 5 ms this leaves room for several ticks, and none of them may send a request while the
    // fake is busy.
    QTest::qWait(30);
    EXPECT_TRUE(interactor->calls.isEmpty());
    interactor->idle = true;
    // The timer kept running through the busy time: once the fake is idle, a later tick sends its
    // request without a new start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !interactor->calls.isEmpty(); }, 10000));

    presenter->stopAutoSync();
    interactor->calls.clear();
    // Waits for several intervals again, now with an idle fake, so that a timer still running
    // would show up in the log.
    QTest::qWait(30);
    EXPECT_TRUE(interactor->calls.isEmpty());
}

} // namespace
