// The column's actions: the new-issue row and its creation, the move to the backlog and
// the deletion, with the window's loader shown and hidden as often.
#include "KanbanColumnTestSupport.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Modules/Backlog/BacklogInteractor.h"
#include "Modules/Backlog/BacklogLocalDataManager.h"
#include "Operations/FetchProjectIssuesOperation.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"

namespace {

using namespace KanbanColumnTesting;

using Answer = FakeJiraClient::Answer;
using Kind = ConcurrentOperation::Kind;

// The remote data manager as far as the creation goes: what it was asked.
class FakeRemote final : public KanbanColumnRemoteDataManagerInputProtocol
{
public:
    // The client is only kept to be handed back by jiraAPIClient(); none of the overrides below
    // sends anything through it.
    explicit FakeRemote(std::shared_ptr<JiraAPIClientProtocol> client)
        : m_client(std::move(client))
    { }
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_client; }
    // Records the arguments and returns without calling the completion, so a creation started
    // through this class stays open until the test itself reports to the presenter or cancels the
    // row.
    void createIssue(Issue *pendingIssue, const CreateIssueOperation::Fields &, std::optional<qint64> boardId,
        std::optional<qint64> sprintId, Status *status, Column *column, ManagedObjectContext *,
        KanbanColumnOperationCompletion) override
    {
        ++creations;
        created = pendingIssue;
        // The parameters have the names of the fields and hide them, so without this-> these lines
        // would assign the parameters to themselves.
        this->boardId = boardId;
        this->sprintId = sprintId;
        this->status = status;
        this->column = column;
    }
    // This request and the ones below are dropped without an answer; a test that waits for one of
    // them has to leave the module's own remote data manager in place.
    void transition(
        Issue *, Status *, Column *, ManagedObjectContext *, KanbanColumnOperationCompletion) override
    { }
    void cancelIssueCreation() override { ++cancels; }
    void rank(const QList<Issue *> &, Issue *, Issue *, qint64, KanbanColumnAnswerCompletion) override { }
    void cloudMoveToBacklog(const QList<Issue *> &, Board *) override { }
    void serverMoveToBacklog(const QList<Issue *> &, qint64, Board *) override { }
    void serverMoveToBacklogColumn(const QList<Issue *> &, qint64, Board *) override { }
    void deleteIssue(Issue *) override { }

    // Adds up over all modules of a test, since the fixture has a single fake; a test that loops
    // over cases sets it back to 0 to check each case for itself.
    int creations = 0;
    int cancels = 0;
    Issue *created = nullptr;
    // Like the other recorded arguments, this holds what the latest creation passed; nullopt is
    // also the value before the first creation, so creations has to be checked first.
    std::optional<qint64> boardId;
    std::optional<qint64> sprintId;
    Status *status = nullptr;
    Column *column = nullptr;

private:
    std::shared_ptr<JiraAPIClientProtocol> m_client;
};

class KanbanColumnActionsTest : public KanbanColumnTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below need its context and board; the
        // macro leaves this function if that set-up failed fatally.
        ASSERT_NO_FATAL_FAILURE(KanbanColumnTest::SetUp());
        project = Project::create(10, mainContext());
        issueType = IssueType::insertNew(mainContext());
        // Makes the project the board's own, which the first test reads back as the single project
        // offered by the new row.
        board->addToProjects(project);
    }

    // A module whose interactor creates issues through the fake remote data manager.
    ColumnModule creatingModule(Column *column)
    {
        ColumnModule module = makeModule(column);
        // Has to happen before the row is sent, as the interactor passes the creation to whichever
        // remote data manager it holds then.
        module.interactor->setRemoteDataManager(remote);
        return module;
    }

    Project *project = nullptr;
    IssueType *issueType = nullptr;
    // Built with the fixture, before SetUp runs, from the client the base class holds by then. It
    // is shared with the interactors, so what it recorded can still be read after a module is
    // gone.
    std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>(client);
};

TEST_F(KanbanColumnActionsTest, TheAddButtonMakesOnePendingIssueAndStartsItsRow)
{
    // The board's last used project and issue type fill in the new pending issue; the checks on
    // pending below read both back.
    board->setLastProjectUsedForNewIssue(project);
    board->setLastIssueTypeUsedForNewIssue(issueType);
    makeIssue(1, QStringLiteral("ZV-1"), QStringLiteral("a"), todo);
    ColumnModule module = makeModule(todo);
    // The filter hides ZV-1, so the list starts empty. The pending issue, which keys() shows as *,
    // must appear although it does not match the text either, and ZV-1 must stay hidden.
    module.window().text = QStringLiteral("nothing matches this");
    module.presenter->filterIssues({}, std::nullopt, module.presenter->searchText(), std::nullopt, nullptr);
    ASSERT_TRUE(module.keys().isEmpty());

    module.presenter->addIssue();
    // The second press must find the pending issue of the first one: the list keeps a single * and
    // the row is configured once, not twice.
    module.presenter->addIssue();
    EXPECT_EQ(module.keys(), words("*"));
    Issue *pending = module.presenter->issuesBeingCreated();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->project(), project);
    EXPECT_EQ(pending->issueType(), issueType);
    EXPECT_EQ(module.row->configured, QList<Issue *> { pending });
    EXPECT_EQ(module.row->configuredProjects, std::optional(QList<Project *> { project }));

    module.presenter->newIssueTableCellDidChangeHeight();
    EXPECT_EQ(module.view->heightRows, QList<int> { 0 });

    module.presenter->newIssueTableCellDidCancel();
    EXPECT_TRUE(pending->isDeleted());
    // The object counts as deleted at once, but the list is read only after pending work has had
    // its turn.
    settle();
    EXPECT_TRUE(module.keys().isEmpty());
}

TEST_F(KanbanColumnActionsTest, CreatingNeedsAProjectAnIssueTypeAndAColumnStatus)
{
    // This column belongs to the board but is given no status, so there is nothing a new issue
    // could be created in.
    Column *noStatus = Column::insertNew(mainContext());
    noStatus->setBoard(board);
    struct Case
    {
        const char *name;
        Column *column;
        bool withProject;
        // The alert's strings joined by a bar, title first. An alert without a further text
        // therefore ends in the bar, as in the second case.
        const char *alert;
    };
    const QList<Case> cases {
        { "no project", todo, false,
            "Choose a project and an issue type|The new issue needs a project and an issue type before it "
            "can be created." },
        { "no status", noStatus, true, "This column has no status for a new issue.|" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColumnModule module = creatingModule(c.column);
        module.presenter->addIssue();
        Issue *pending = module.presenter->issuesBeingCreated();
        ASSERT_NE(pending, nullptr);
        // The second case gets project and issue type so that only the missing status can refuse
        // it. In the first case they stay unset, because this test gives the board no last used
        // ones.
        if (c.withProject) {
            pending->setProject(project);
            pending->setIssueType(issueType);
        }
        module.presenter->newIssueTableCellDidCreate({});
        ASSERT_EQ(module.view->alerts.size(), 1);
        EXPECT_EQ(module.view->alerts.first().join(u'|'), QString::fromLatin1(c.alert));
        // A refusal ends the row's progress and keeps the pending issue, so the user can fill in
        // what is missing and send the row again; nothing has reached the remote data manager.
        EXPECT_EQ(module.row->progress, QList<bool> { false });
        EXPECT_EQ(remote->creations, 0);
        EXPECT_FALSE(pending->isDeleted());
        module.presenter->newIssueTableCellDidCancel();
    }
}

TEST_F(KanbanColumnActionsTest, ANewIssueGoesToTheRightSprintOrBoardAndTheColumnsFirstStatus)
{
    Sprint *s2 = makeSprint(2, QStringLiteral("active"));
    Sprint *s3 = makeSprint(3, QStringLiteral("active"));
    Sprint *s5 = makeSprint(5, QStringLiteral("future"));
    struct Case
    {
        const char *name;
        bool sprints;
        bool backlog;
        // The sprints chosen in the window's title bar; nullopt means that there is no choice at
        // all.
        std::optional<QList<Sprint *>> selected;
        QList<Sprint *> active; // the board's sprints that are active
        std::optional<qint64> sprintId;
        std::optional<qint64> boardId;
    };
    // In the first case s5 is closed, which leaves s3 and s2 of the selection, and the lower id
    // gives sprint 2; the backlog capability then adds no board id. In the second case the only
    // selected sprint is closed, so the board's active s3 is taken. In the fourth case s2 is
    // selected and active but the board has no sprints, so the board id 7 is sent instead.
    const QList<Case> cases {
        { "the selected active sprint of lowest id", true, true, QList<Sprint *> { s5, s3, s2 }, { s2, s3 },
            2, std::nullopt },
        { "no selected active sprint: the board's", true, false, QList<Sprint *> { s5 }, { s3 }, 3,
            std::nullopt },
        { "no active sprint", true, false, std::nullopt, {}, std::nullopt, std::nullopt },
        { "a board with a backlog and no sprints", false, true, QList<Sprint *> { s2 }, { s2 }, std::nullopt,
            7 },
        { "neither", false, false, std::nullopt, { s2 }, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setCapability(QStringLiteral("SPRINTS"), c.sprints);
        setCapability(QStringLiteral("BACKLOG"), c.backlog);
        // Each case sets all three states anew, which also overwrites the states given at creation
        // and those left by the case before. A sprint missing from active is closed.
        for (Sprint *sprint : { s2, s3, s5 })
            sprint->setState(c.active.contains(sprint) ? QStringLiteral("active") : QStringLiteral("closed"));
        ColumnModule module = creatingModule(done);
        // The selection has to be in place before the row is sent, since the sprint of the new
        // issue is looked for there first.
        module.window().titlebar->sprints = c.selected;
        module.presenter->addIssue();
        Issue *pending = module.presenter->issuesBeingCreated();
        pending->setProject(project);
        pending->setIssueType(issueType);

        module.presenter->newIssueTableCellDidCreate({});
        ASSERT_EQ(remote->creations, 1);
        // The fake outlives the module of this case, so without the reset the next case would
        // count 2 creations.
        remote->creations = 0;
        EXPECT_EQ(remote->sprintId, c.sprintId);
        EXPECT_EQ(remote->boardId, c.boardId);
        EXPECT_EQ(remote->status, closedStatus) << "the status of lowest id";
        EXPECT_EQ(remote->column, done);
        // The pending issue itself must be put in the same sprint as the request names, and in
        // none where the request has no sprint id; both sides are nullopt then.
        EXPECT_EQ(pending->sprint() ? std::optional(pending->sprint()->id()) : std::nullopt, c.sprintId);
        // A sent creation leaves its project and issue type on the board, where the next pending
        // issue takes them from.
        EXPECT_EQ(board->lastProjectUsedForNewIssue(), project);
        EXPECT_EQ(board->lastIssueTypeUsedForNewIssue(), issueType);
        EXPECT_TRUE(module.view->alerts.isEmpty());
        // The fake never finishes the creation, so the pending issue would stay in the column and
        // the next case's module would bring it back instead of making a new one.
        module.presenter->newIssueTableCellDidCancel();
    }
}

TEST_F(KanbanColumnActionsTest, TheCreationsReportsReachTheRow)
{
    ColumnModule module = creatingModule(todo);
    module.presenter->addIssue();
    Issue *pending = module.presenter->issuesBeingCreated();
    const ZuvoDataKitError refused
        = ZuvoDataKitError::custom(QStringLiteral("Refused"), QStringLiteral("No"));

    // A failed creation cancels the rest of it; a later step's failure cancels nothing.
    module.presenter->didFail(refused, Kind::createNewIssue);
    // By the time of the sprint move the issue exists at the site, so its failure is shown like
    // the first one but must leave the remaining steps running: two errors, one cancel.
    module.presenter->didFail(refused, Kind::moveToSprint);
    EXPECT_EQ(remote->cancels, 1);
    EXPECT_EQ(module.row->progress, (QList<bool> { false, false }));
    EXPECT_EQ(module.view->errors.size(), 2);
    EXPECT_FALSE(pending->isDeleted());

    // Only the last step's report ends the creation.
    module.presenter->didFinish(pending, Kind::fetchIssue);
    // Still the two entries of the failures: the report of a step in the middle neither touches
    // the progress nor scrolls the list.
    EXPECT_EQ(module.row->progress.size(), 2);
    EXPECT_TRUE(module.view->scrolledTo.isEmpty());
    // The ranks decide the final order: 0|a sorts before 0|b, so the new ZV-2 comes out as row 0,
    // the row that is then selected and scrolled to.
    makeIssue(1, QStringLiteral("ZV-1"), QStringLiteral("0|b"), todo);
    // The fake changes no issue, so the test gives the pending one the state of a finished
    // creation before the last report: no longer being created, with a key and a rank.
    pending->setIsBeingCreated(false);
    pending->setKey(QStringLiteral("ZV-2"));
    pending->setLexoRank(QStringLiteral("0|a"));
    module.presenter->didFinish(pending, Kind::completionAdaptor);
    EXPECT_EQ(module.row->progress.last(), false);
    EXPECT_EQ(module.keys(), words("ZV-2 ZV-1"));
    EXPECT_EQ(module.presenter->arrayController()->selectedObjects(), QList<Issue *> { pending });
    EXPECT_EQ(module.view->scrolledTo, QList<int> { 0 });
}

// The row's issue belongs to its column: neither a synchronisation of its project (on the
// worker, from the store) nor the project's backlog takes it for a leftover of an earlier
// run, while the column shows it or not (another board shown meanwhile); the column brings
// it back, with what was typed in it, when it loads.
TEST_F(KanbanColumnActionsTest, TheRowsIssueStaysThroughTheTidiesOfItsProject)
{
    // With these the pending issue belongs to the project from the start, so both tidies have it
    // within their reach and must spare it for its column's sake.
    board->setLastProjectUsedForNewIssue(project);
    board->setLastIssueTypeUsedForNewIssue(issueType);
    auto backlog = std::make_shared<BacklogInteractor>();
    backlog->setLocalDataManager(std::make_shared<BacklogLocalDataManager>(stack));
    // The project's synchronisation tidies in the worker context and saves; the main context
    // hears of what it deleted.
    const auto syncProject = [this] {
        // Blocks until the worker context has run the block. A failing ASSERT inside leaves only
        // the block, not the test, so the caller goes on to its own checks.
        workerContext()->performAndWait([this] {
            ASSERT_FALSE(FetchProjectIssuesOperation::deleteIssuesBeingCreated(project->id(), *workerContext()));
            ASSERT_TRUE(workerContext()->save().ok());
        });
        // Lets the main context take in the worker's save; a wrong deletion would otherwise go
        // unnoticed by the checks that follow.
        settle();
    };

    // Held by pointer so that the column can be destroyed and built again in the middle of the
    // test while the contexts and the pending issue live on.
    auto module = std::make_unique<ColumnModule>(makeModule(todo));
    module->presenter->addIssue();
    Issue *pending = module->presenter->issuesBeingCreated();
    ASSERT_TRUE(pending);
    pending->setSummary(QStringLiteral("Typed and not yet sent"));
    EXPECT_TRUE(backlog->leftoverPendingIssues(nullptr, project).isEmpty()) << "before its first save";
    // The worker reads from the store, so syncProject can only put the pending issue to the test
    // once it has been saved.
    saveMain();
    EXPECT_TRUE(backlog->leftoverPendingIssues(nullptr, project).isEmpty());
    syncProject();
    ASSERT_FALSE(pending->isDeleted());
    EXPECT_EQ(module->keys(), words("*"));

    // The program ends and starts again: the stored row is the loaded column's.
    module.reset();
    module = std::make_unique<ColumnModule>(makeModule(todo));
    // The same object is expected, not an equal one: the new column must take up the draft the
    // main context still holds and must not insert a second.
    ASSERT_EQ(module->presenter->issuesBeingCreated(), pending);
    EXPECT_EQ(module->row->configured, QList<Issue *> { pending });
    syncProject();
    ASSERT_FALSE(pending->isDeleted());
    EXPECT_EQ(pending->summary(), QStringLiteral("Typed and not yet sent"));

    module.reset();
    EXPECT_TRUE(backlog->leftoverPendingIssues(nullptr, project).isEmpty()) << "no column shows it now";
    syncProject();
    ASSERT_FALSE(pending->isDeleted());
    module = std::make_unique<ColumnModule>(makeModule(todo));
    EXPECT_EQ(module->presenter->issuesBeingCreated(), pending);

    // A project's issue being created in no column is a leftover still.
    Issue *leftover = Issue::insertNew(mainContext());
    leftover->setIsBeingCreated(true);
    leftover->setProject(project);
    saveMain();
    // The only difference from the row's issue is the missing column. The backlog lists this one
    // alone, and it is the synchronisation below that removes it.
    EXPECT_EQ(backlog->leftoverPendingIssues(nullptr, project), QList<Issue *> { leftover });
    syncProject();
    // Counts by a fetch and does not touch leftover, whose object is to be deleted. A failed fetch
    // counts as 0, which cannot satisfy the wait for 1.
    const auto drafts = [this] {
        FetchRequest request(Issue::entityName());
        request.setPredicate(Predicate::fromFormat(QStringLiteral("isBeingCreated == true")));
        return mainContext().fetch<Issue>(request).valueOr({}).size();
    };
    // Two drafts exist before the synchronisation, the row's and the leftover. The count drops to
    // 1 only when the worker's deletion has reached the main context, hence the wait.
    EXPECT_TRUE(waitFor([&] { return drafts() == 1; }));
}

// An issue the site made but the store could not keep: the error is shown and the row goes,
// so that it cannot be sent a second time.
TEST_F(KanbanColumnActionsTest, AnIssueTheSiteMadeButTheStoreCouldNotKeepClosesTheRow)
{
    ColumnModule module = creatingModule(todo);
    module.presenter->addIssue();
    Issue *pending = module.presenter->issuesBeingCreated();
    ASSERT_TRUE(pending);
    // Unlike didFail, which keeps the pending issue for another try, this report deletes it after
    // ending the progress and showing the error.
    module.presenter->didCreateIssueNotKept(
        ZuvoDataKitError::custom(QStringLiteral("ZV-7 was created"), QStringLiteral("not kept")));
    EXPECT_EQ(module.row->progress, QList<bool> { false });
    ASSERT_EQ(module.view->errors.size(), 1);
    EXPECT_EQ(module.view->errors.first().title(), QStringLiteral("ZV-7 was created"));
    EXPECT_TRUE(pending->isDeleted()) << "the row's issue goes, and the row with it";
}

TEST_F(KanbanColumnActionsTest, MovesToTheBacklogShowTheLoaderOncePerReport)
{
    setCapability(QStringLiteral("SPRINTS"), true);
    // The two issues get different sprints because a move is sent once for each sprint, not once
    // for each issue.
    Sprint *first = makeSprint(101, QStringLiteral("active"));
    Sprint *second = makeSprint(102, QStringLiteral("future"));
    Issue *a = makeIssue(1, QStringLiteral("ZV-1"), QStringLiteral("a"), todo);
    Issue *b = makeIssue(2, QStringLiteral("ZV-2"), QStringLiteral("b"), todo);
    makeIssue(3, QStringLiteral("ZV-3"), QStringLiteral("c"), todo);
    a->setSprint(first);
    b->setSprint(second);
    // The rank 0 puts the pending issue on top, so the row numbers used below are 0 for it and 1
    // to 3 for ZV-1 to ZV-3.
    Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), todo);
    pending->setIsBeingCreated(true);
    saveMain();
    // One handler serves both requests alike. An empty body is still a body and counts as success;
    // only an answer with no body at all is an error.
    client->handle(QStringLiteral("serverMoveToBacklog"), [](const FakeJiraClient::Call &) {
        return Answer { QByteArray(), 204, std::nullopt };
    });
    ColumnModule module = makeModule(todo);
    ASSERT_EQ(module.keys(), words("* ZV-1 ZV-2 ZV-3"));

    // Row 0 is the pending issue, which the site does not know, and row 7 lies beyond the four
    // rows. Nothing is left to move, so the loader must not appear.
    module.presenter->moveIssuesToBacklog({ 0, 7 });
    EXPECT_EQ(module.window().shows, 0);

    // Two sprints sent, one issue in no sprint reported at once.
    module.presenter->moveIssuesToBacklog({ 3, 1, 2, 0 });
    // The backlog is reloaded once for each of the two moves that succeed, so a size of 2 means
    // that both answers have been handled.
    ASSERT_TRUE(waitFor([&] { return module.board->reloadedBacklog.size() == 2; }));
    EXPECT_EQ(client->calls(QStringLiteral("serverMoveToBacklog")).size(), 2);
    // Two requests and the error for ZV-3 make three reports, and each of them shows and hides the
    // loader once; the count of the loader is back at 0.
    EXPECT_EQ(module.window().shows, 3);
    EXPECT_EQ(module.window().hides, 3);
    EXPECT_EQ(module.window().loader, 0);
    ASSERT_EQ(module.view->errors.size(), 1);
    EXPECT_TRUE(module.view->errors.first().description().endsWith(QStringLiteral("\nZV-3")));
    EXPECT_EQ(module.board->mainView->syncs, 1);
    // The moved issues leave the column. ZV-3 stays because it was in no sprint to be moved out
    // of, and the pending issue was left out of the move.
    EXPECT_EQ(module.keys(), words("* ZV-3"));
    EXPECT_TRUE(board->backlog().contains(a));
}

TEST_F(KanbanColumnActionsTest, DeletionsAreConfirmedSentOneByOneAndBalanceTheLoader)
{
    Issue *a = makeIssue(1, QStringLiteral("ZV-1"), QStringLiteral("a"), todo);
    Issue *b = makeIssue(2, QStringLiteral("ZV-2"), QStringLiteral("b"), todo);
    Issue *c = makeIssue(3, QStringLiteral("ZV-3"), QStringLiteral("c"), todo);
    Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), todo);
    pending->setIsBeingCreated(true);
    saveMain();
    ColumnModule module = makeModule(todo);

    // The rows come in any order, but the question lists the issues in list order. Row 0, the
    // pending issue, and row 9, past the end, are dropped.
    module.presenter->confirmDelete({ 3, 1, 2, 0, 9 });
    EXPECT_EQ(module.view->deleteText, QStringLiteral("ZV-1\nZV-2\nZV-3\n\nTheir subtasks are deleted too."));
    EXPECT_EQ(module.view->deleteIssues, (QList<Issue *> { a, b, c }));

    // The three answers are used up in the order of the requests: ZV-1 is deleted, ZV-2 is
    // refused, ZV-3 is deleted. The result below therefore also shows that a refusal does not stop
    // the deletions after it.
    client->answer(QStringLiteral("deleteIssue"), Answer { QByteArray(), 204, std::nullopt });
    client->answerError(QStringLiteral("deleteIssue"),
        ZuvoDataKitError::custom(QStringLiteral("Refused"), QStringLiteral("No")));
    client->answer(QStringLiteral("deleteIssue"), Answer { QByteArray(), 204, std::nullopt });
    // The pending issue is added by hand to show that the deletion itself leaves it out too; only
    // three requests are counted.
    module.presenter->deleteIssues(module.view->deleteIssues + QList<Issue *> { pending });
    ASSERT_TRUE(waitFor([&] { return module.window().hides == 3; }));
    EXPECT_EQ(client->calls(QStringLiteral("deleteIssue")).size(), 3);
    // Every request has its own show and hide, the refused one included, so the loader ends at 0.
    EXPECT_EQ(module.window().shows, 3);
    EXPECT_EQ(module.window().loader, 0);
    EXPECT_EQ(module.window().deleted, (QList<Issue *> { a, c }));
    ASSERT_EQ(module.view->errors.size(), 1);
    EXPECT_EQ(module.view->reloads, 1);
    settle();
    EXPECT_EQ(module.keys(), words("* ZV-2"));
}

TEST_F(KanbanColumnActionsTest, AColumnThatGoesWithRequestsUnderWayHidesItsLoader)
{
    Issue *a = makeIssue(1, QStringLiteral("ZV-1"), QStringLiteral("a"), todo);
    saveMain();
    // The request stays unanswered until releaseHeld(), so the column can be destroyed while it is
    // under way.
    client->setHolding(true);
    // Kept outside the block so that the window outlives the column and its counts can be read
    // afterwards.
    std::shared_ptr<FakeMainWindow> window;
    {
        ColumnModule module = makeModule(todo);
        window = module.board->mainView->window;
        module.presenter->deleteIssues({ a });
        EXPECT_EQ(window->loader, 1);
    }
    // The destroyed column must take back the loader it had shown, as no answer will do that for
    // it.
    EXPECT_EQ(window->loader, 0);
    client->releaseHeld();
    settle();
    // The late answer must not hide the loader a second time, which would unbalance the count for
    // the window's other users.
    EXPECT_EQ(window->hides, 1);
}

} // namespace
