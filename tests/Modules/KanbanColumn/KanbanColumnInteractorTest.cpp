// The column interactor: whether an issue may enter the column, the rank field id, the
// backlog routing for the three kinds of board, transitions, deletions and the local
// effects of the answers.
#include "KanbanColumnTestSupport.h"

#include "IssueCollections/IssueActions.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Persistence/ManagedObjectContext.h"

namespace {

using namespace KanbanColumnTesting;

using Kind = ConcurrentOperation::Kind;
using Answer = FakeJiraClient::Answer;

// The presenter's side, recorded.
class RecordingPresenter final : public KanbanColumnInteractorOutputProtocol
{
public:
    // The recording callbacks write to one list but in different forms: description alone, title
    // alone, or title and description joined by a bar. The form of an entry therefore tells which
    // kind of callback made it.
    void didFail(const ZuvoDataKitError &error, Kind) override { failures.append(error.description()); }
    void didFinish(Issue *issue, Kind) override { finished.append(issue); }
    void didCreateIssueNotKept(const ZuvoDataKitError &error) override { failures.append(error.title()); }
    void didDelete(Issue *issue) override { deleted.append(issue); }
    void didFailToDelete(const ZuvoDataKitError &error) override { failures.append(error.description()); }
    void didFail(const ZuvoDataKitError &error) override
    {
        failures.append(error.title() + u'|' + error.description());
    }
    // Appends the whole list as one entry, so a test can tell one report about two issues from two
    // reports about one.
    void didMoveToBacklog(const QList<Issue *> &issues) override { movedToBacklog.append(issues); }

    QStringList failures;
    QList<Issue *> finished;
    QList<Issue *> deleted;
    QList<QList<Issue *>> movedToBacklog;
};

// Puts a real interactor and real data managers between a recording presenter and the fake client.
// A test calls the interactor, then reads the requests from the client and the outcome from the
// presenter.
class KanbanColumnInteractorTest : public KanbanColumnTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp leaves just that function. This wrapper stops here
        // too, before the managers are built on a stack that may not exist.
        ASSERT_NO_FATAL_FAILURE(KanbanColumnTest::SetUp());
        interactor = std::make_shared<KanbanColumnInteractor>();
        local = std::make_shared<KanbanColumnLocalDataManager>(client, stack);
        remote = std::make_shared<KanbanColumnRemoteDataManager>(client);
        interactor->setPresenter(presenter);
        interactor->setLocalDataManager(local);
        interactor->setRemoteDataManager(remote);
        // Sends the answers to remote requests back into the interactor, which turns them into
        // local changes and presenter calls.
        remote->setRemoteRequestHandler(interactor);
    }

    // Gives a request as its name and arguments separated by spaces, for example "rank 5,6 ZV-7
    // nil 10019". It reads the current client, so after a test replaces the client the earlier
    // requests no longer appear.
    QStringList calls() const
    {
        QStringList texts;
        for (const auto &call : client->calls())
            texts.append(call.name + u' ' + call.arguments.join(u' '));
        return texts;
    }

    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    std::shared_ptr<KanbanColumnInteractor> interactor;
    std::shared_ptr<KanbanColumnLocalDataManager> local;
    std::shared_ptr<KanbanColumnRemoteDataManager> remote;
};

TEST_F(KanbanColumnInteractorTest, AnIssueMayEnterAColumnItReachesOrAlreadyStandsIn)
{
    // makeIssue gives the issue the status of the To Do column, so it stands in To Do and can
    // reach In Progress through transition 21.
    Issue *issue = makeIssue(5, QStringLiteral("ZV-5"), QStringLiteral("a"), todo);
    addTransition(issue, 21, progressStatus);
    // A column without statuses accepts no issue.
    EXPECT_FALSE(interactor->canMove(issue, {}));
    EXPECT_TRUE(interactor->canMove(issue, { progressStatus }));
    // One fitting status is enough: Done is out of reach, but To Do is the status the issue
    // already has.
    EXPECT_TRUE(interactor->canMove(issue, { doneStatus, toDoStatus }));
    EXPECT_FALSE(interactor->canMove(issue, { doneStatus, closedStatus }));
}

TEST_F(KanbanColumnInteractorTest, TheRankFieldIdIsTheNumberAfterTheKeysLastUnderscore)
{
    // What follows the last underscore must consist of digits alone, so "a_b__12" gives 12 while
    // "12x" and "-3" give nothing. A key without an underscore is read as a whole, which is why
    // "10019" is accepted.
    const QList<std::pair<std::optional<QString>, std::optional<qint64>>> cases {
        { QStringLiteral("customfield_10019"), 10019 },
        { QStringLiteral("a_b__12"), 12 },
        { QStringLiteral("10019"), 10019 },
        { QStringLiteral("customfield_"), std::nullopt },
        { QStringLiteral("customfield_12x"), std::nullopt },
        { QStringLiteral("customfield_-3"), std::nullopt },
        { QString(), std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto &[key, id] : cases)
        EXPECT_EQ(IssueActions::rankCustomFieldId(key), id)
            << qPrintable(key.value_or(QStringLiteral("none")));
}

TEST_F(KanbanColumnInteractorTest, RanksGoOutWithTheFieldIdOrFailWithoutOne)
{
    Issue *a = makeIssue(5, QStringLiteral("ZV-5"), QStringLiteral("a"), todo);
    Issue *b = makeIssue(6, QStringLiteral("ZV-6"), QStringLiteral("b"), todo);
    Issue *c = makeIssue(7, QStringLiteral("ZV-7"), QStringLiteral("c"), todo);
    client->answer(QStringLiteral("rank"), Answer { QByteArray(), 204, std::nullopt });

    // The outer optional says whether the callback has run, the inner one whether it brought an
    // error. Success is thus a filled outer optional with an empty inner one.
    std::optional<std::optional<ZuvoDataKitError>> outcome;
    const auto record = [&outcome](std::optional<ZuvoDataKitError> error) { outcome = error; };
    EXPECT_TRUE(interactor->rank({ a, b }, c, nullptr, QStringLiteral("customfield_10019"), record));
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->has_value());
    // The ranked issues go out by id, the neighbour by its key, a missing neighbour as nil, and
    // the field id is cut from customfield_10019.
    EXPECT_EQ(calls(), QStringList { QStringLiteral("rank 5,6 ZV-7 nil 10019") });

    // A missing key and a key without a number must end in the same error.
    for (const std::optional<QString> &key :
        { std::optional<QString>(), std::optional(QStringLiteral("rank")) }) {
        // Clears the earlier outcome, so the check below cannot pass on a result left from the
        // call before.
        outcome.reset();
        EXPECT_TRUE(interactor->rank({ a }, nullptr, b, key, record));
        // There is no wait here: without a field id the callback has to run before rank returns.
        ASSERT_TRUE(outcome && *outcome);
        EXPECT_EQ((*outcome)->title(), QStringLiteral("Ranking key is not defined"));
        EXPECT_EQ((*outcome)->description(), QString());
    }
    // The count is still the one from the successful ranking, so neither failing call reached the
    // client.
    EXPECT_EQ(client->callCount(), 1);
}

TEST_F(KanbanColumnInteractorTest, BacklogMovesAreRoutedByAccountAndBoard)
{
    // The expected requests are joined with bars in the order they are sent. The reports field is
    // the number that moveToBacklog returns, which covers requests sent as well as failures found
    // before sending.
    struct Case
    {
        const char *name;
        AccountType account;
        bool sprints;
        qint64 backlogColumnId;
        const char *calls;
        int reports;
        const char *failure;
    };
    // On the server board with sprints, issues 5 and 8 share sprint 101 and issue 6 is in 102,
    // which makes two requests. ZV-9 has no sprint and adds one failure, so three reports are
    // expected. The server board without sprints or backlog column sends nothing and still counts
    // one report, its failure.
    const QList<Case> cases {
        { "cloud: one request for all", AccountType::cloud, true, 0, "cloudMoveToBacklog 7 5,6,8", 1, "" },
        { "server with sprints: one per sprint", AccountType::server, true, 0,
            "serverMoveToBacklog 7 101 5,8|serverMoveToBacklog 7 102 6", 3,
            "Something went wrong|These issues are in no sprint and were not moved to the backlog:\nZV-9" },
        { "server Kanban board: the backlog column", AccountType::server, false, 40,
            "serverMoveToBacklogOrToBoard 7 40 5,6,8,9", 1, "" },
        { "server Kanban board without backlog", AccountType::server, false, 0, "", 1,
            "Something went wrong|This board has no backlog to move issues to." },
    };
    Sprint *first = makeSprint(101, QStringLiteral("active"));
    Sprint *second = makeSprint(102, QStringLiteral("future"));
    Issue *a = makeIssue(5, QStringLiteral("ZV-5"), QStringLiteral("a"), todo);
    Issue *b = makeIssue(6, QStringLiteral("ZV-6"), QStringLiteral("b"), todo);
    Issue *c = makeIssue(8, QStringLiteral("ZV-8"), QStringLiteral("c"), todo);
    // Has no sprint on purpose: grouping by sprint cannot place it, while the backlog column
    // request takes it like the others.
    Issue *noSprint = makeIssue(9, QStringLiteral("ZV-9"), QStringLiteral("d"), todo);
    a->setSprint(first);
    b->setSprint(second);
    c->setSprint(first);
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // A new client starts each case with an empty call list. The remote manager is bound to
        // its client, so it has to be rebuilt and handed to the interactor again, or the requests
        // would go to the old client.
        client = std::make_shared<FakeJiraClient>();
        client->setAccountType(test.account);
        remote = std::make_shared<KanbanColumnRemoteDataManager>(client);
        interactor->setRemoteDataManager(remote);
        presenter->failures.clear();
        setCapability(QStringLiteral("SPRINTS"), test.sprints);
        // An id of 0 means that the board has no backlog column.
        board->setBacklogColumnId(test.backlogColumnId);
        // The cloud case leaves out the issue without a sprint, so its single request names 5, 6
        // and 8.
        const QList<Issue *> issues = test.account == AccountType::cloud
            ? QList<Issue *> { a, b, c }
            : QList<Issue *> { a, b, c, noSprint };

        EXPECT_EQ(interactor->moveToBacklog(issues, board), test.reports);
        EXPECT_EQ(calls().join(u'|'), QString::fromLatin1(test.calls));
        // An empty failure text means that no failure is expected at all, not one failure with an
        // empty text.
        EXPECT_EQ(presenter->failures,
            test.failure[0] ? QStringList { QString::fromUtf8(test.failure) } : QStringList());
    }
    // This is the client of the last case, which sent nothing, so a count of 0 shows that a move
    // without an account type sends nothing either.
    client->setAccountType(std::nullopt);
    EXPECT_EQ(interactor->moveToBacklog({ a }, board), 0);
    EXPECT_EQ(client->callCount(), 0);
}

TEST_F(KanbanColumnInteractorTest, MoveToBacklogIsOfferedOnlyOnBoardsWithABacklog)
{
    struct Case
    {
        const char *name;
        std::optional<AccountType> account;
        bool sprints;
        bool backlog;
        qint64 backlogColumnId;
        bool offered;
    };
    // Sprints are enough for both account types. Without them a cloud board needs the BACKLOG
    // capability, while a server board needs a backlog column id other than 0 and the capability
    // alone does not help. Without an account the answer is no, even with everything else present.
    const QList<Case> cases {
        { "cloud scrum board", AccountType::cloud, true, false, 0, true },
        { "cloud Kanban board with backlog", AccountType::cloud, false, true, 0, true },
        { "cloud Kanban board", AccountType::cloud, false, false, 0, false },
        { "server scrum board", AccountType::server, true, false, 0, true },
        { "server Kanban board with backlog column", AccountType::server, false, true, 40, true },
        { "server Kanban board", AccountType::server, false, true, 0, false },
        { "no account", std::nullopt, true, true, 40, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client->setAccountType(c.account);
        // Both capabilities and the column id are set again in each case, so nothing carries over
        // from the case before.
        setCapability(QStringLiteral("SPRINTS"), c.sprints);
        setCapability(QStringLiteral("BACKLOG"), c.backlog);
        board->setBacklogColumnId(c.backlogColumnId);
        EXPECT_EQ(interactor->canMoveToBacklog(board), c.offered);
    }
}

TEST_F(KanbanColumnInteractorTest, AMoveToTheBacklogTakesTheIssuesOffTheBoard)
{
    setCapability(QStringLiteral("SPRINTS"), true);
    Sprint *sprint = makeSprint(101, QStringLiteral("active"));
    Issue *parent = makeIssue(5, QStringLiteral("ZV-5"), QStringLiteral("a"), todo);
    // The issue now stands in two columns, which shows that the move clears all of them and not
    // just the first.
    parent->addToColumns(progress);
    parent->setSprint(sprint);
    Issue *subtask = makeIssue(6, QStringLiteral("ZV-6"), QStringLiteral("b"), todo);
    subtask->setIsSubtask(true);
    subtask->setSprint(sprint);

    // Calls the handler for a finished move directly, so the local effects are tested without a
    // request.
    interactor->didMoveIssuesToBacklog({ parent, subtask }, board);
    EXPECT_TRUE(parent->columns().isEmpty());
    EXPECT_EQ(parent->sprint(), nullptr);
    // A subtask keeps its column and sprint, unlike its companion, though both are added to the
    // backlog of the board.
    EXPECT_EQ(subtask->columns(), QSet<Column *> { todo });
    EXPECT_EQ(subtask->sprint(), sprint);
    EXPECT_EQ(board->backlog(), (QSet<Issue *> { parent, subtask }));
    ASSERT_EQ(presenter->movedToBacklog.size(), 1);
}

TEST_F(KanbanColumnInteractorTest, TransitionsNeedATransitionToTheStatus)
{
    Issue *issue = makeIssue(5, QStringLiteral("ZV-5"), QStringLiteral("a"), todo);
    saveMain();
    QList<std::pair<Kind, std::optional<ZuvoDataKitError>>> reports;
    // Keeps the kind beside the optional error. An entry without an error stands for success.
    const auto record = [&reports](Kind kind, std::optional<ZuvoDataKitError> error) {
        reports.append({ kind, error });
    };

    // The issue has no transitions, so the refusal is reported before the call returns and no wait
    // is needed.
    interactor->transition(issue, progressStatus, progress, record);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().first, Kind::transitionIssue);
    ASSERT_TRUE(reports.first().second);
    EXPECT_EQ(reports.first().second->description(),
        QStringLiteral("The issue cannot be moved to this status from its current one."));

    // Already there: nothing to send, and nothing wrong.
    reports.clear();
    interactor->transition(issue, toDoStatus, todo, record);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_FALSE(reports.first().second);
    // Gives a request that was put off to the event loop time to show up. Without the pause a
    // count of 0 would prove little.
    settle(30);
    EXPECT_EQ(client->callCount(), 0);
}

TEST_F(KanbanColumnInteractorTest, EachDeleteIsItsOwnRequestAndDeletesOnlyItsIssue)
{
    Issue *a = makeIssue(5, QStringLiteral("ZV-5"), QStringLiteral("a"), todo);
    Issue *b = makeIssue(6, QStringLiteral("ZV-6"), QStringLiteral("b"), todo);
    Issue *c = makeIssue(8, QStringLiteral("ZV-8"), QStringLiteral("c"), todo);
    saveMain();
    // The three answers are used up in order: issue 5 succeeds, issue 6 is refused and issue 8
    // succeeds. The failure in the middle shows that it neither stops the later deletion nor
    // undoes the earlier one.
    client->answer(QStringLiteral("deleteIssue"), Answer { QByteArray(), 204, std::nullopt });
    client->answerError(QStringLiteral("deleteIssue"),
        ZuvoDataKitError::custom(QStringLiteral("No"), QStringLiteral("refused")));
    client->answer(QStringLiteral("deleteIssue"), Answer { QByteArray(), 204, std::nullopt });

    EXPECT_EQ(interactor->deleteIssues({ a, b, c }), 3);
    // An issue ends up in one of the two lists, so their sizes add up to 3 once all answers are
    // in.
    ASSERT_TRUE(waitFor([&] { return presenter->deleted.size() + presenter->failures.size() == 3; }));
    // The underscore keeps name and id together while the text is split into words, then becomes
    // the space that calls() puts between them.
    EXPECT_EQ(calls(),
        words("deleteIssue_5 deleteIssue_6 deleteIssue_8")
            .replaceInStrings(QStringLiteral("_"), QStringLiteral(" ")));
    EXPECT_EQ(presenter->deleted, (QList<Issue *> { a, c }));
    EXPECT_EQ(presenter->failures, QStringList { QStringLiteral("refused") });
    EXPECT_TRUE(a->isDeleted());
    EXPECT_FALSE(b->isDeleted());
    EXPECT_TRUE(c->isDeleted());
    // The test does not save after the deletions, so the context can come to rest only if the
    // deletion itself saves.
    EXPECT_TRUE(waitFor([&] { return !mainContext().hasChanges(); }));
}

TEST_F(KanbanColumnInteractorTest, ThePendingIssueIsMadeForTheColumnAndSaved)
{
    // Both null arguments are accepted. The returned issue is ready at once, while its save may
    // finish later, hence the wait further down.
    Issue *pending = interactor->createPendingIssue(progress, nullptr, nullptr);
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(pending->isBeingCreated());
    EXPECT_EQ(pending->lexoRank(), QStringLiteral("0"));
    EXPECT_EQ(pending->summary(), QString());
    EXPECT_EQ(pending->columns(), QSet<Column *> { progress });
    EXPECT_TRUE(pending->createdAt().isValid());
    EXPECT_TRUE(waitFor([&] { return !mainContext().hasChanges(); }));
    // The pending issue can be found again through its column, with no need to keep the pointer.
    EXPECT_EQ(interactor->pendingIssue(progress), pending);

    // Without a local store the creation fails at once, in the creation's kind.
    interactor->setLocalDataManager(nullptr);
    interactor->createIssue(pending, {}, nullptr, nullptr, progressStatus, progress);
    EXPECT_EQ(presenter->failures, QStringList { QStringLiteral("The local store is not available.") });
}

} // namespace
