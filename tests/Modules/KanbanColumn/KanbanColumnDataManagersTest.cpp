// The column's data managers: the creation and transition chains on the column's queue,
// and the rank, backlog and delete requests with their answer rule.
#include "KanbanColumnTestSupport.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueTransition.h"
#include "Model/Status.h"
#include "Operations/OperationQueue.h"
#include "Persistence/ManagedObjectContext.h"

namespace {

using namespace KanbanColumnTesting;

using Kind = ConcurrentOperation::Kind;
using Answer = FakeJiraClient::Answer;

// Gives the short words that the expected reports and events in the tables are written in; the
// last step of a creation, completionAdaptor, reads as report.
QString kindName(Kind kind)
{
    // There is no default, so a compiler that checks switches over enums can point out a new Kind
    // without a word here. A value outside the list ends in the empty string below.
    switch (kind) {
    case Kind::createNewIssue:
        return QStringLiteral("create");
    case Kind::moveToSprint:
        return QStringLiteral("sprint");
    case Kind::moveToBoard:
        return QStringLiteral("board");
    case Kind::fetchIssue:
        return QStringLiteral("fetch");
    case Kind::transitionIssue:
        return QStringLiteral("transition");
    case Kind::addAttachments:
        return QStringLiteral("attachments");
    case Kind::completionAdaptor:
        return QStringLiteral("report");
    }
    return {};
}

// What the remote data manager tells the interactor.
class RecordingInteractor final : public KanbanColumnRemoteDataManagerOutputProtocol
{
public:
    // Writes the step after the word created, so the end of a whole creation is recorded as
    // "created report".
    void didCreateIssue(const ObjectId &objectID, Kind kind) override
    {
        created = objectID;
        events.append(QStringLiteral("created ") + kindName(kind));
    }
    void didCreateIssueNotKept(const ZuvoDataKitError &error) override
    {
        events.append(QStringLiteral("created, not kept: ") + error.title());
    }
    void didFailToCreateIssue(const ZuvoDataKitError &error, Kind kind) override
    {
        events.append(
            QStringLiteral("not created ") + kindName(kind) + QStringLiteral(": ") + error.description());
    }
    void didDeleteIssue(Issue *issue) override
    {
        events.append(QStringLiteral("deleted ") + (issue ? issue->key() : QString()));
    }
    void didFailToDeleteIssue(const ZuvoDataKitError &error) override
    {
        events.append(QStringLiteral("delete failed ") + kindOf(error));
    }
    // Records the number of issues and the board's id, as in "moved 1 to 7"; a null board is
    // written as -1.
    void didMoveIssuesToBacklog(const QList<Issue *> &issues, Board *board) override
    {
        events.append(QStringLiteral("moved %1 to %2").arg(issues.size()).arg(board ? board->id() : -1));
    }
    void didFailToMoveIssuesToBacklog(const ZuvoDataKitError &error) override
    {
        events.append(QStringLiteral("move failed ") + kindOf(error));
    }

    // An error of the kind Empty is named by its kind, others by their title. It is static so that
    // a test can also name the error it gets from the rank completion.
    static QString kindOf(const ZuvoDataKitError &error)
    {
        return error.kind() == ZuvoDataKitError::Kind::Empty ? QStringLiteral("empty") : error.title();
    }

    QStringList events;
    std::optional<ObjectId> created;
};

class KanbanColumnDataManagersTest : public KanbanColumnTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KanbanColumnTest::SetUp());
        // Made here for the tests that use one client throughout. The tests that loop over cases
        // replace both client and remote, and must then set the handler again.
        remote = std::make_shared<KanbanColumnRemoteDataManager>(client);
        remote->setRemoteRequestHandler(handler);
    }

    // Every report, or only the failures.
    KanbanColumnOperationCompletion recordInto(QStringList &reports, bool failuresOnly = true)
    {
        // The list is captured by reference, so it has to outlive the last report; the tests wait
        // for the queue to empty before it goes out of scope.
        return [&reports, failuresOnly](Kind kind, std::optional<ZuvoDataKitError> error) {
            // With failuresOnly an empty list means that no step failed, and a failed creation
            // adds "create failed".
            if (error || !failuresOnly)
                reports.append(kindName(kind) + (error ? QStringLiteral(" failed") : QString()));
        };
    }

    // A well-formed page without issues: the search succeeds but brings nothing that would change
    // the issues of the test.
    static QByteArray emptySearchPage()
    {
        return QByteArrayLiteral(R"({"startAt":0,"maxResults":50,"total":0,"issues":[]})");
    }

    // Keeps the order of the calls, so one comparison checks the sequence as well as that no other
    // request was made.
    QStringList callNames() const
    {
        QStringList names;
        for (const auto &call : client->calls())
            names.append(call.name);
        return names;
    }

    // The end of a chain is read from the queue, because the reports stay empty both when nothing
    // fails and when a creation is cancelled.
    bool queueIsEmpty() { return remote->operationQueue().operationCount() == 0; }

    std::shared_ptr<RecordingInteractor> handler = std::make_shared<RecordingInteractor>();
    std::shared_ptr<KanbanColumnRemoteDataManager> remote;
};

// The title Refused is what kindOf() returns for this error and what the answer rule test looks
// for.
ZuvoDataKitError serverError()
{
    return ZuvoDataKitError::custom(QStringLiteral("Refused"), QStringLiteral("No"));
}

TEST_F(KanbanColumnDataManagersTest, TheCreationChainStopsWhereTheCreationFailsAndGoesOnAfterLaterSteps)
{
    struct Case
    {
        const char *name;
        // An empty name equals no call, so every answer in that case is a success.
        const char *failing; // the client call that fails, or ""
        bool withTransition; // the issue must be transitioned by a request
        // The list is split at spaces, so a report of two words is written with an underscore,
        // which is turned back into a space before the comparison.
        const char *reports;
        const char *calls;
        const char *interactorHears;
    };
    // A failed creation ends the chain after one call and the interactor hears nothing through its
    // events. A failure in a later step only adds a report: the other calls are still made and
    // "created report" still comes, since the issue exists at the site by then.
    const QList<Case> cases {
        { "nothing fails", "", false, "", "createIssue moveToSprint search search", "created report" },
        { "the creation", "createIssue", false, "create_failed", "createIssue", "" },
        { "the sprint move", "moveToSprint", false, "sprint_failed", "createIssue moveToSprint search search",
            "created report" },
        { "the parent fetch", "search", false, "fetch_failed", "createIssue moveToSprint search search",
            "created report" },
        { "the transition", "transitionIssue", true, "transition_failed",
            "createIssue moveToSprint search transitionIssue search", "created report" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case drops the recorded calls and the answers that the case before
        // left unused. The handler is shared by the cases, so its events are cleared instead.
        client = std::make_shared<FakeJiraClient>();
        remote = std::make_shared<KanbanColumnRemoteDataManager>(client);
        remote->setRemoteRequestHandler(handler);
        handler->events.clear();

        Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), progress);
        pending->setIsBeingCreated(true);
        // The issue starts in another status than the wanted one and knows a transition that leads
        // there, which makes the chain send a transition request. The other cases expect none.
        if (c.withTransition) {
            pending->setStatus(toDoStatus);
            addTransition(pending, 21, progressStatus);
        }
        // The creation works in the worker context, which can find the issue only once it is in
        // the store.
        saveMain();

        const QString failing = QString::fromLatin1(c.failing);
        const auto answer = [&](const QString &name, const QByteArray &body, int status) {
            if (name == failing)
                client->answerError(name, serverError());
            else
                client->answer(name, Answer { body, status, std::nullopt });
        };
        answer(QStringLiteral("createIssue"), QByteArrayLiteral(R"({"id":"10001","key":"ZV-1"})"), 201);
        answer(QStringLiteral("moveToSprint"), QByteArray(), 204);
        answer(QStringLiteral("search"), emptySearchPage(), 200);
        // The second search always succeeds. When search is the failing call, only the first one,
        // the parent fetch, is refused and the chain must go on to this one.
        client->answer(QStringLiteral("search"), Answer { emptySearchPage(), 200, std::nullopt });
        answer(QStringLiteral("transitionIssue"), QByteArray(), 204);

        QStringList reports;
        remote->createIssue(
            pending, {}, std::nullopt, 55, progressStatus, progress, workerContext(), recordInto(reports));
        ASSERT_TRUE(waitFor([&] { return queueIsEmpty(); }));
        // Gives reports that are delivered after the last operation time to arrive, expected and
        // unexpected ones alike.
        settle(50);

        QStringList expectedReports = words(c.reports);
        for (QString &report : expectedReports)
            report.replace(QLatin1Char('_'), QLatin1Char(' '));
        EXPECT_EQ(reports, expectedReports);
        EXPECT_EQ(callNames(), words(c.calls));
        // An empty string must become an empty list; a list holding one empty string would not
        // equal the events of a creation that failed.
        EXPECT_EQ(handler->events,
            QStringList(c.interactorHears[0] ? QStringList { QString::fromLatin1(c.interactorHears) }
                                             : QStringList()));
        // No move is sent when the creation fails, and first() must not be called on an empty
        // list. Where it is sent, it names sprint 55 and the id 10001 from the creation's answer.
        if (!client->calls(QStringLiteral("moveToSprint")).isEmpty()) {
            EXPECT_EQ(client->calls(QStringLiteral("moveToSprint")).first().arguments, words("55 10001"));
        }
        // Otherwise the next case would start with two issues being created in the same column.
        mainContext().deleteObject(pending);
        saveMain();
    }
}

TEST_F(KanbanColumnDataManagersTest, TheMoveStepDependsOnTheSprintTheBoardAndTheAccount)
{
    struct Case
    {
        const char *name;
        AccountType account;
        std::optional<qint64> boardId;
        std::optional<qint64> sprintId;
        const char *calls;
    };
    // The sprint wins when both ids are given. A board alone leads to a move on a cloud account
    // only; on a server account the chain goes straight from the creation to the searches, as it
    // does without either id.
    const QList<Case> cases {
        { "sprint and board on cloud: the sprint", AccountType::cloud, 7, 55,
            "createIssue moveToSprint search search" },
        { "board on cloud", AccountType::cloud, 7, std::nullopt, "createIssue moveToBoard search search" },
        { "board on server: no move", AccountType::server, 7, std::nullopt, "createIssue search search" },
        { "neither", AccountType::cloud, std::nullopt, std::nullopt, "createIssue search search" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<FakeJiraClient>();
        client->setAccountType(c.account);
        remote = std::make_shared<KanbanColumnRemoteDataManager>(client);
        remote->setRemoteRequestHandler(handler);
        Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), progress);
        pending->setIsBeingCreated(true);
        saveMain();
        client->answerJson(
            QStringLiteral("createIssue"), QByteArrayLiteral(R"({"id":"10001","key":"ZV-1"})"), 201);
        // Both moves could be answered, so a wrong choice shows in the list of calls and not as a
        // failed request.
        for (const char *name : { "moveToSprint", "moveToBoard" })
            client->answer(QString::fromLatin1(name), Answer { QByteArray(), 204, std::nullopt });
        client->handle(QStringLiteral("search"), [](const FakeJiraClient::Call &) {
            return Answer { emptySearchPage(), 200, std::nullopt };
        });

        QStringList reports;
        remote->createIssue(pending, {}, c.boardId, c.sprintId, progressStatus, progress, workerContext(),
            recordInto(reports));
        ASSERT_TRUE(waitFor([&] { return queueIsEmpty(); }));
        settle(30);
        EXPECT_EQ(callNames(), words(c.calls));
        // Only failures are recorded here, so this also shows that leaving out the move is not
        // reported as an error.
        EXPECT_TRUE(reports.isEmpty()) << qPrintable(reports.join(u','));
        mainContext().deleteObject(pending);
        saveMain();
    }
}

TEST_F(KanbanColumnDataManagersTest, CancellingACreationLeavesTheColumnsTransitionsQueued)
{
    Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), progress);
    pending->setIsBeingCreated(true);
    Issue *moved = makeIssue(5, QStringLiteral("ZV-5"), QStringLiteral("a"), todo);
    addTransition(moved, 21, progressStatus);
    saveMain();
    // Holds the creation's answer back so that the cancelling falls in the middle of its request.
    client->setHolding(true);
    client->answerJson(
        QStringLiteral("createIssue"), QByteArrayLiteral(R"({"id":"10001","key":"ZV-1"})"), 201);
    client->answer(QStringLiteral("transitionIssue"), Answer { QByteArray(), 204, std::nullopt });
    client->handle(QStringLiteral("search"), [](const FakeJiraClient::Call &) {
        return Answer { emptySearchPage(), 200, std::nullopt };
    });

    QStringList creationReports;
    QStringList transitionReports;
    // All reports are recorded here, successes too, so an empty list at the end proves that the
    // cancelled creation reported nothing at all.
    remote->createIssue(pending, {}, std::nullopt, std::nullopt, progressStatus, progress, workerContext(),
        recordInto(creationReports, false));
    remote->transition(moved, progressStatus, progress, &mainContext(), recordInto(transitionReports, false));
    // One held call although two jobs were given: the transition waits on the same queue behind
    // the creation and has sent nothing yet.
    ASSERT_TRUE(waitFor([&] { return client->heldCount() == 1; }));

    // Cancelled before the answer is released, so the creation's good answer arrives too late to
    // be passed on or to start the next steps.
    remote->cancelIssueCreation();
    client->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return queueIsEmpty(); }));
    settle(50);

    // The single search is the fetch after the transition. The cancelled creation adds no call
    // beyond the one that was already sent.
    EXPECT_EQ(callNames(), words("createIssue transitionIssue search"));
    EXPECT_TRUE(creationReports.isEmpty());
    EXPECT_TRUE(handler->events.isEmpty());
    // The transition reports twice: for itself, then for the fetch after it.
    EXPECT_EQ(transitionReports, words("transition fetch"));
    // The transition is applied to the issue in the context it was given, here the main one, so
    // status and column can be read without another fetch.
    EXPECT_EQ(moved->status(), progressStatus);
    EXPECT_TRUE(moved->columns().contains(progress));
}

TEST_F(KanbanColumnDataManagersTest, DirectRequestsFollowTheAnswerRule)
{
    struct AnswerCase
    {
        const char *name;
        Answer answer;
        const char *outcome; // "ok", "empty" or "failed"
    };
    // What decides is whether there is a body, not whether anything is in it: an empty byte array
    // passes, while nullopt becomes an error of the kind Empty. An error in the answer is passed
    // on as it is.
    const QList<AnswerCase> answers {
        { "a body", Answer { QByteArrayLiteral("{}"), 200, std::nullopt }, "ok" },
        { "an empty body", Answer { QByteArray(), 204, std::nullopt }, "ok" },
        { "no body at all", Answer { std::nullopt, 0, std::nullopt }, "empty" },
        { "an error", Answer { QByteArray(), 400, serverError() }, "failed" },
    };
    Issue *issue = makeIssue(5, QStringLiteral("ZV-5"), QStringLiteral("a"), todo);
    Issue *neighbour = makeIssue(6, QStringLiteral("ZV-6"), QStringLiteral("b"), todo);
    saveMain();
    for (const AnswerCase &a : answers) {
        SCOPED_TRACE(a.name);
        const QString outcome = QString::fromLatin1(a.outcome);
        handler->events.clear();
        // One answer for each request is added in every round, and each round uses up its own.
        for (const char *name : { "rank", "cloudMoveToBacklog", "deleteIssue" })
            client->answer(QString::fromLatin1(name), a.answer);

        // The outer optional tells whether the completion was called, the inner one whether it
        // brought an error. With a single optional, a success could not be told from no answer
        // yet.
        std::optional<std::optional<ZuvoDataKitError>> ranked;
        remote->rank({ issue }, nullptr, neighbour, 10019,
            [&](std::optional<ZuvoDataKitError> error) { ranked = error; });
        remote->cloudMoveToBacklog({ issue }, board);
        remote->deleteIssue(issue);
        // The rank answers through its completion, the other two through the interactor, so both
        // places have to be waited for.
        ASSERT_TRUE(waitFor([&] { return ranked.has_value() && handler->events.size() == 2; }));

        const QString failure = outcome == u"empty" ? QStringLiteral("empty") : QStringLiteral("Refused");
        EXPECT_EQ(ranked->has_value(), outcome != u"ok");
        if (ranked->has_value()) {
            EXPECT_EQ(RecordingInteractor::kindOf(**ranked), failure);
        }
        // The move was sent before the deletion, and the events are expected in that order.
        EXPECT_EQ(handler->events,
            outcome == u"ok"
                ? (QStringList { QStringLiteral("moved 1 to 7"), QStringLiteral("deleted ZV-5") })
                : (QStringList {
                    QStringLiteral("move failed ") + failure, QStringLiteral("delete failed ") + failure }));
    }
    // The requests as sent.
    EXPECT_EQ(client->calls(QStringLiteral("rank")).first().arguments, words("5 nil ZV-6 10019"));
    // The board's id comes first, then the ids of the issues.
    EXPECT_EQ(client->calls(QStringLiteral("cloudMoveToBacklog")).first().arguments, words("7 5"));
    EXPECT_EQ(client->calls(QStringLiteral("deleteIssue")).first().arguments, words("5"));
}

TEST_F(KanbanColumnDataManagersTest, TheLocalDataManagerFindsThePendingIssueAndTransitions)
{
    KanbanColumnLocalDataManager local(client, stack);
    Issue *issue = makeIssue(5, QStringLiteral("ZV-5"), QStringLiteral("a"), todo);
    addTransition(issue, 21, progressStatus);
    addTransition(issue, 31, doneStatus);
    Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), todo);
    pending->setIsBeingCreated(true);

    EXPECT_EQ(local.pendingIssue(todo), pending);
    EXPECT_EQ(local.pendingIssue(progress), nullptr);
    // Checked with ASSERT because the next line dereferences the result. Of the transitions 21 and
    // 31, only the second leads to doneStatus.
    ASSERT_NE(local.transition(issue, doneStatus), nullptr);
    EXPECT_EQ(local.transition(issue, doneStatus)->id(), 31);
    // Null is the answer both when no transition of the issue leads to the status and, on the next
    // line, when the issue has no transitions.
    EXPECT_EQ(local.transition(issue, closedStatus), nullptr);
    EXPECT_EQ(local.transition(pending, doneStatus), nullptr);
}

} // namespace
