/*
 * Runs the operations that change issues (transition, move, create, attach) and two sidebar
 * fetches against a store on disk and a fake REST client with scripted answers. Tests set up
 * objects on the main context and save them, then hand object ids to an operation, which in nearly
 * all tests works on the worker context. The result comes back through a completion callback, and
 * what was stored is read again on the worker context. Two tests lock the database from a second
 * connection to make a save fail.
 */
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueTransition.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "OperationTestSupport.h"
#include "Operations/AddAttachmentOperation.h"
#include "Operations/CreateIssueOperation.h"
#include "Operations/FetchIssueOperation.h"
#include "Operations/FetchBoardsOperation.h"
#include "Operations/FetchProjectsOperation.h"
#include "Operations/JiraCloudMoveToBoardOperation.h"
#include "Operations/MoveToSprintOperation.h"
#include "Operations/TransitionIssueOperation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTest>

#include <algorithm>

#include <sqlite3.h>

namespace {

// Collects what an operation's completion callback delivered. The counter tells a missing or
// repeated call from a single one; kind and error hold the values of the latest call only, which
// matters where several operations share one report.
struct ActionReport
{
    int calls = 0;
    std::optional<ConcurrentOperation::Kind> kind;
    std::optional<ZuvoDataKitError> error;
};

// Every test starts with issue 10014 in status Open (1), in no column, with a single transition,
// 31, that leads to Done (3). Expected pairs such as (3, 1) or (1, 0) are the stored status id and
// the number of columns.
class Actions : public OperationTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in a called function ends only that function. Without this wrapper the
        // set-up would go on with contexts that the base class may not have made.
        ASSERT_NO_FATAL_FAILURE(OperationTest::SetUp());
        open = Status::create(1, mainContext());
        open->setName(QStringLiteral("Open"));
        done = Status::create(3, mainContext());
        done->setName(QStringLiteral("Done"));
        column = Column::insertNew(mainContext());
        column->setId(12);
        issue = makeIssue(10014, mainContext());
        issue->setStatus(open);
        IssueTransition *toDone = IssueTransition::insertNew(mainContext());
        toDone->setId(31);
        toDone->setToStatus(done);
        issue->addToTransitions(toDone);
        // The worker context looks objects up in the store, so they have to be saved before an
        // operation gets their ids.
        saveMain();
    }

    // The callback keeps a reference to the report, so the report has to outlive the operation it
    // is given to.
    ActionOperation::Completion recordInto(ActionReport &report)
    {
        return [&report](ConcurrentOperation::Kind kind, std::optional<ZuvoDataKitError> error) {
            ++report.calls;
            report.kind = kind;
            report.error = error;
        };
    }

    // Hands over object ids instead of pointers, because the objects belong to the main context
    // while the operation works on another one. The column is the fixture's in each case; it is
    // linked to the issue only if the transition succeeds.
    std::shared_ptr<TransitionIssueOperation> transitionTo(Status *status, ActionReport &report)
    {
        return TransitionIssueOperation::create(issue->objectID(), ConcurrentOperation::Kind::transitionIssue,
            status->objectID(), column->objectID(), client, workerContext(), recordInto(report));
    }

    // Reads the issue on the worker context, so the result shows what was stored and not what the
    // main context holds in memory. A status of -1 stands for an issue without one.
    std::pair<qint64, int> storedStatusAndColumns()
    {
        return inWorker([&] {
            Issue *stored = findIssue(10014, *workerContext());
            return std::make_pair(
                stored->status() ? stored->status()->id() : qint64(-1), stored->columnsCount());
        });
    }

    Status *open = nullptr;
    Status *done = nullptr;
    Column *column = nullptr;
    Issue *issue = nullptr;
};

TEST_F(Actions, TransitionSendsTheTransitionAndStoresStatusAndColumnOnSuccess)
{
    // A 204 without a body counts as success; there is no JSON to read in it.
    client.answer(QStringLiteral("transitionIssue"), { QByteArray(), 204, std::nullopt });
    ActionReport report;
    run(transitionTo(done, report));
    EXPECT_EQ(report.calls, 1);
    EXPECT_EQ(report.kind, ConcurrentOperation::Kind::transitionIssue);
    EXPECT_FALSE(report.error.has_value());
    ASSERT_EQ(client.calls().size(), 1);
    // The second argument is 31, the id of the transition, and not 3, the id of the status: the
    // operation has to find the transition that leads to the wanted status.
    EXPECT_EQ(
        client.calls().first().arguments, (QStringList { QStringLiteral("10014"), QStringLiteral("31") }));
    EXPECT_EQ(storedStatusAndColumns(), std::make_pair(qint64(3), 1));
}

// A board moves cards on the main context, which also holds the user's own unsaved
// changes: a transition whose save fails there reports the error and keeps them all.
TEST_F(Actions, AFailedSaveOnTheMainContextKeepsItsOtherChanges)
{
    issue->setSummary(QStringLiteral("Typed, not saved yet"));
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so this second connection keeps the
    // operation from saving. The short busy timeout makes the save give up soon instead of waiting
    // for the lock.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    container().setBusyTimeout(20);
    client.answer(QStringLiteral("transitionIssue"), { QByteArray(), 204, std::nullopt });
    ActionReport report;
    // Works on the main context, unlike transitionTo(), so the operation's changes and the unsaved
    // summary sit in the same context and go into the same save.
    run(TransitionIssueOperation::create(issue->objectID(), ConcurrentOperation::Kind::transitionIssue,
        done->objectID(), column->objectID(), client, &mainContext(), recordInto(report)));
    // The lock is released before the first assertion, because the save further down needs it and
    // a failed ASSERT would leave the test with the lock still held.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(report.error.has_value());
    EXPECT_EQ(report.error->kind(), ZuvoDataKitError::Kind::CoreData);
    EXPECT_EQ(issue->summary(), QStringLiteral("Typed, not saved yet"));
    // The new status stays in memory although the save failed: rolling the context back would undo
    // it, but would throw away the typed summary as well.
    EXPECT_EQ(issue->status(), done);
    ASSERT_TRUE(mainContext().save()) << "the next save writes what was kept";
    EXPECT_EQ(storedStatusAndColumns(), std::make_pair(qint64(3), 1));
}

TEST_F(Actions, TransitionNeedsNoRequestToTheStatusItHasOrOneOfTheSameName)
{
    ActionReport report;
    run(transitionTo(open, report));
    // Another id but the same name as the current status. Names decide here, so this counts as
    // being there already: no request, no error, and the stored status id stays 1.
    Status *otherOpen = Status::create(7, mainContext());
    otherOpen->setName(QStringLiteral("Open"));
    Status *closed = Status::create(8, mainContext());
    closed->setName(QStringLiteral("Closed"));
    saveMain();
    run(transitionTo(otherOpen, report));
    EXPECT_EQ(client.callCount(), 0);
    EXPECT_FALSE(report.error.has_value());
    EXPECT_EQ(storedStatusAndColumns(), std::make_pair(qint64(1), 0));

    // No transition of the issue leads to Closed, so the operation fails with a custom error
    // before it asks the server.
    run(transitionTo(closed, report));
    ASSERT_TRUE(report.error.has_value());
    EXPECT_TRUE(report.error->isCustom());
    EXPECT_EQ(client.callCount(), 0);
}

TEST_F(Actions, RefusedTransitionsChangeNothing)
{
    struct Row
    {
        const char *name;
        FakeJiraClient::Answer answer;
        QString message;
    };
    // A status of 200 is not enough for success: a body with errorMessages is a refusal, even when
    // the list is empty and leaves no text to show. Messages are joined with line breaks, field
    // errors become "name: text", and only an answer without a body falls back to the status
    // number.
    const QList<Row> rows = {
        { "two error messages",
            { QByteArray(R"({"errorMessages":["No way","Not now"],"errors":{}})"), 200, std::nullopt },
            QStringLiteral("No way\nNot now") },
        { "empty error messages", { QByteArray(R"({"errorMessages":[]})"), 200, std::nullopt }, QString() },
        { "field errors",
            { QByteArray(R"({"errorMessages":[],"errors":{"resolution":"required"}})"), 200, std::nullopt },
            QStringLiteral("resolution: required") },
        { "status 409 without body", { QByteArray(), 409, std::nullopt },
            QStringLiteral("The server answered with status 409") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        client.answer(QStringLiteral("transitionIssue"), row.answer);
        ActionReport report;
        run(transitionTo(done, report));
        ASSERT_TRUE(report.error.has_value());
        EXPECT_EQ(report.error->message(), row.message);
        // Nothing may be written on refusal. It also keeps the rows independent, since the next
        // one starts from the same issue in status 1.
        EXPECT_EQ(storedStatusAndColumns(), std::make_pair(qint64(1), 0));
    }
}

TEST_F(Actions, ActionsCancelledBeforeTheyStartSendNothing)
{
    ActionReport report;
    // One operation of each kind that changes something on the site. They can share a report
    // because none of them is supposed to call its completion.
    const QList<std::shared_ptr<ConcurrentOperation>> operations = {
        transitionTo(done, report),
        MoveToSprintOperation::create(issue->objectID(), ConcurrentOperation::Kind::moveToSprint, 5, client,
            workerContext(), recordInto(report)),
        JiraCloudMoveToBoardOperation::create(issue->objectID(), ConcurrentOperation::Kind::moveToBoard, 35,
            client, workerContext(), recordInto(report)),
        AddAttachmentOperation::create(issue->objectID(), ConcurrentOperation::Kind::addAttachments, client,
            QList<QUrl>(), workerContext(), recordInto(report)),
        CreateIssueOperation::create(ConcurrentOperation::Kind::createNewIssue, client, issue->objectID(),
            CreateIssueOperation::Fields {}, workerContext(), recordInto(report)),
    };
    for (const auto &op : operations) {
        op->cancel();
        // A cancelled operation still has to reach its finished state when it is queued, or
        // whoever waits for it would wait in vain.
        run(op);
    }
    EXPECT_EQ(client.callCount(), 0);
    // Cancelling is silent: the completion is not called at all, so callers must not count on it
    // for their cleaning up.
    EXPECT_EQ(report.calls, 0);
}

// Cancelled once started but before the worker context got to them (as when the screen that
// queued them closes, taking the REST client with it): they touch neither client nor store.
TEST_F(Actions, ActionsCancelledWhileWaitingForTheWorkerSendNothing)
{
    ActionReport report;
    const QList<std::shared_ptr<ConcurrentOperation>> operations = {
        transitionTo(done, report),
        FetchIssueOperation::create(issue->objectID(), ConcurrentOperation::Kind::fetchIssue, true, client,
            workerContext(), recordInto(report)),
        MoveToSprintOperation::create(issue->objectID(), ConcurrentOperation::Kind::moveToSprint, 5, client,
            workerContext(), recordInto(report)),
    };
    QSemaphore busy;
    // Occupies the worker context until the semaphore is released, so whatever the operations hand
    // to that context has to queue up behind this block. The limit of 10 seconds keeps a failed
    // test from hanging.
    workerContext()->perform([&] { busy.tryAcquire(1, 10000); });
    for (const auto &op : operations)
        queue.addOperation(op);
    // Cancelling too early would only repeat the case of operations that have not begun; each one
    // must be executing first.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(operations.cbegin(), operations.cend(), [](const auto &op) { return op->isExecuting(); });
    }));
    for (const auto &op : operations)
        op->cancel();
    // Released only after each operation was cancelled. In the other order the worker could get to
    // their work first and send a request.
    busy.release();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(operations.cbegin(), operations.cend(), [](const auto &op) { return op->isFinished(); });
    }));
    settle();
    EXPECT_EQ(client.callCount(), 0);
    EXPECT_EQ(report.calls, 0);
    EXPECT_EQ(storedStatusAndColumns(), std::make_pair(qint64(1), 0));
}

TEST_F(Actions, MovesSendTheIssueAndFailOnErrorAnswers)
{
    client.answer(QStringLiteral("moveToSprint"), { QByteArray(), 204, std::nullopt });
    // The status is 200 and there is no errorMessages member; the filled errors object alone makes
    // this a failure.
    client.answer(QStringLiteral("moveToBoard"),
        { QByteArray(R"({"errors":{"issues":"cannot move"}})"), 200, std::nullopt });
    ActionReport sprint, board;
    run(MoveToSprintOperation::create(issue->objectID(), ConcurrentOperation::Kind::moveToSprint, 5, client,
        workerContext(), recordInto(sprint)));
    run(JiraCloudMoveToBoardOperation::create(issue->objectID(), ConcurrentOperation::Kind::moveToBoard, 35,
        client, workerContext(), recordInto(board)));
    EXPECT_FALSE(sprint.error.has_value());
    // The sprint comes first and the issue second, while a transition passes the issue first.
    EXPECT_EQ(client.calls(QStringLiteral("moveToSprint")).first().arguments,
        (QStringList { QStringLiteral("5"), QStringLiteral("10014") }));
    ASSERT_TRUE(board.error.has_value());
    EXPECT_EQ(board.error->message(), QStringLiteral("issues: cannot move"));

    // The id is copied first, because the pointer must not be used any more once the deletion is
    // saved.
    const ObjectId gone = issue->objectID();
    mainContext().deleteObject(issue);
    saveMain();
    ActionReport missing;
    run(MoveToSprintOperation::create(
        gone, ConcurrentOperation::Kind::moveToSprint, 5, client, workerContext(), recordInto(missing)));
    ASSERT_TRUE(missing.error.has_value());
    EXPECT_TRUE(missing.error->isCustom());
    // Still the one call from the successful move: for a deleted issue the operation gives up
    // before it reaches the client.
    EXPECT_EQ(client.calls(QStringLiteral("moveToSprint")).size(), 1);
}

TEST_F(Actions, CreateWritesTheServersIdAndKeyIntoTheWaitingIssue)
{
    Issue *waiting = makeIssue(QStringLiteral("new"), mainContext());
    waiting->setIsBeingCreated(true);
    saveMain();
    const ObjectId waitingId = waiting->objectID();

    // The form of the request body depends on the type of account, so without one the operation
    // has to fail before anything is sent.
    client.setAccountType(std::nullopt);
    ActionReport report;
    run(CreateIssueOperation::create(ConcurrentOperation::Kind::createNewIssue, client, waitingId,
        CreateIssueOperation::Fields {}, workerContext(), recordInto(report)));
    ASSERT_TRUE(report.error.has_value());
    EXPECT_EQ(client.callCount(), 0) << "nobody signed in: nothing is sent";

    client.setAccountType(AccountType::cloud);
    // The id has to be text that holds a whole number. 10100 as a JSON number, "10x" and a missing
    // id are each refused as a serialization error, although the status of 201 says that the site
    // accepted the request.
    for (const char *bad :
        { R"({"id":10100,"key":"ZV-1"})", R"({"id":"10x","key":"ZV-1"})", R"({"key":"ZV-1"})" }) {
        SCOPED_TRACE(bad);
        client.answerJson(QStringLiteral("createIssue"), bad, 201);
        ActionReport refused;
        run(CreateIssueOperation::create(ConcurrentOperation::Kind::createNewIssue, client, waitingId,
            CreateIssueOperation::Fields {}, workerContext(), recordInto(refused)));
        ASSERT_TRUE(refused.error.has_value());
        EXPECT_EQ(refused.error->kind(), ZuvoDataKitError::Kind::Serialization);
    }
    // The first of the bad answers names 10100 as well, so this would find an issue stored in
    // spite of the refusal.
    EXPECT_TRUE(inWorker([&] { return findIssue(10100, *workerContext()) == nullptr; }));

    client.answerJson(QStringLiteral("createIssue"), R"({"id":"10100","key":"ZV-100","self":"x"})", 201);
    ActionReport created;
    std::optional<ObjectId> permanentSeen;
    // Declared apart from its assignment because the callback captures it by reference. The
    // operation starts only in run(), so op is set by the time the callback reads it.
    std::shared_ptr<CreateIssueOperation> op;
    op = CreateIssueOperation::create(ConcurrentOperation::Kind::createNewIssue, client, waitingId,
        CreateIssueOperation::Fields {}, workerContext(),
        [&](ConcurrentOperation::Kind kind, std::optional<ZuvoDataKitError> error) {
            recordInto(created)(kind, error);
            // Read inside the callback on purpose: the permanent id must be in place before the
            // completion is called, since callers go on to the new issue from there.
            permanentSeen = op->newIssuePermanentObjectID();
        });
    run(op);
    EXPECT_FALSE(created.error.has_value());
    ASSERT_TRUE(permanentSeen.has_value());
    const auto stored = inWorker([&] {
        Issue *issue = dynamic_cast<Issue *>(workerContext()->existingObject(*permanentSeen));
        // If the object is not found, the values returned differ from the expected ones in each
        // part, so a missing issue cannot pass for a stored one.
        return issue ? std::make_tuple(issue->id(), issue->key(), issue->isBeingCreated())
                     : std::make_tuple(qint64(0), QString(), true);
    });
    EXPECT_EQ(stored, std::make_tuple(qint64(10100), QStringLiteral("ZV-100"), false));
}

// Once the site has answered with the new issue's key, the issue exists: a store that
// cannot keep it makes no failed creation (a retry would make a second issue). The key and
// the store's error are there for the caller; the waiting issue stays as it was.
TEST_F(Actions, ACreationTheStoreCannotKeepStillNamesTheCreatedIssue)
{
    Issue *waiting = makeIssue(QStringLiteral("new"), mainContext());
    waiting->setIsBeingCreated(true);
    saveMain();
    client.answerJson(QStringLiteral("createIssue"), R"({"id":"10100","key":"ZV-100"})", 201);
    ActionReport report;
    // The operation is kept in a variable because the key, the store's error and the permanent id
    // are read from it after it has finished, not from the completion.
    auto op = CreateIssueOperation::create(ConcurrentOperation::Kind::createNewIssue, client, waiting->objectID(),
        CreateIssueOperation::Fields {}, workerContext(), recordInto(report));

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().toUtf8().constData(), &other), SQLITE_OK);
    // Taken only after the set-up was saved, since no other connection can write while this
    // transaction is open.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    container().setBusyTimeout(20);
    run(op);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(report.calls, 1);
    EXPECT_FALSE(report.error.has_value()) << "the site made the issue";
    EXPECT_EQ(op->createdIssueKey(), std::optional(QStringLiteral("ZV-100")));
    EXPECT_FALSE(op->newIssuePermanentObjectID().has_value()) << "nothing stored to go on with";
    ASSERT_TRUE(op->storeError().has_value());
    EXPECT_EQ(op->storeError()->kind(), ZuvoDataKitError::Kind::CoreData);
    const auto stored = inWorker([&] {
        Issue *issue = dynamic_cast<Issue *>(workerContext()->existingObject(waiting->objectID()));
        // Id 0 with the flag still set is how the issue was saved before the operation. A missing
        // object would give -1 and false.
        return issue ? std::make_pair(issue->id(), issue->isBeingCreated()) : std::make_pair(qint64(-1), false);
    });
    EXPECT_EQ(stored, std::make_pair(qint64(0), true)) << "the waiting issue is as it was";
}

TEST_F(Actions, CreateBuildsItsBodyForTheAccountType)
{
    Issue *waiting = makeIssue(QStringLiteral("new"), mainContext());
    waiting->setIsBeingCreated(true);
    saveMain();
    using ValueType = IssueField::IssueFieldValueType;
    // Covers a user in a system field, plain text, the parent, a custom field with one user and
    // one with a list of users. The values are bare strings; turning them into JSON objects is the
    // operation's job.
    const CreateIssueOperation::Fields fields = {
        { IssueField(CustomFieldSystem::assignee), QStringLiteral("u-1") },
        { IssueField(CustomFieldSystem::reporter), QStringLiteral("u-2") },
        { IssueField(CustomFieldSystem::summary), QStringLiteral("Crash") },
        { IssueField(CustomFieldSystem::parent), QStringLiteral("ZV-1") },
        { IssueField(QStringLiteral("customfield_1"), ValueType::user()), QStringLiteral("u-3") },
        { IssueField(QStringLiteral("customfield_2"), ValueType::array(ValueType::user())),
            QStringList { QStringLiteral("u-4"), QStringLiteral("u-5") } },
    };
    struct Row
    {
        AccountType type;
        const char *member;
    };
    // Cloud accounts name a user by id and server accounts by name: "u-1" becomes {"id":"u-1"} for
    // the first and {"name":"u-1"} for the second. The same applies to each user in a list, while
    // the parent is sent as {"key":"ZV-1"} for both.
    for (const Row row : { Row { AccountType::cloud, "id" }, Row { AccountType::server, "name" } }) {
        SCOPED_TRACE(row.member);
        client.setAccountType(row.type);
        client.answerJson(QStringLiteral("createIssue"), R"({"id":"10100","key":"ZV-100"})", 201);
        ActionReport report;
        run(CreateIssueOperation::create(ConcurrentOperation::Kind::createNewIssue, client, waiting->objectID(),
            fields, workerContext(), recordInto(report)));
        EXPECT_FALSE(report.error.has_value());
        const QString m = QString::fromLatin1(row.member);
        const QJsonObject user1 { { m, QStringLiteral("u-1") } };
        const QJsonObject expected {
            { QStringLiteral("assignee"), user1 },
            { QStringLiteral("reporter"), QJsonObject { { m, QStringLiteral("u-2") } } },
            { QStringLiteral("summary"), QStringLiteral("Crash") },
            { QStringLiteral("parent"), QJsonObject { { QStringLiteral("key"), QStringLiteral("ZV-1") } } },
            { QStringLiteral("customfield_1"), QJsonObject { { m, QStringLiteral("u-3") } } },
            { QStringLiteral("customfield_2"),
                QJsonArray { QJsonObject { { m, QStringLiteral("u-4") } },
                    QJsonObject { { m, QStringLiteral("u-5") } } } },
        };
        // Comparing text works because QJsonObject keeps its members sorted by key, so the order
        // in which they were put in does not show in the compact output.
        EXPECT_EQ(client.calls(QStringLiteral("createIssue")).last().arguments.value(0),
            QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)));
    }
}

TEST_F(Actions, AttachmentGoesUpForAnIssueThatStillExists)
{
    // An empty JSON array is a good answer here; success does not depend on the server listing any
    // attachment.
    client.answerJson(QStringLiteral("addAttachment"), "[]");
    ActionReport report;
    run(AddAttachmentOperation::create(issue->objectID(), ConcurrentOperation::Kind::addAttachments, client,
        QList<QUrl>(), workerContext(), recordInto(report)));
    EXPECT_FALSE(report.error.has_value());
    EXPECT_EQ(client.calls(QStringLiteral("addAttachment")).size(), 1)
        << "an empty list of files still goes up";
}

// ---- sidebar

TEST_F(Actions, SidebarBoardsAndProjectsReportTheirObjectIdsInOrder)
{
    // The middle board is left out because its id is text, without failing the whole answer. The
    // ids of boards 1 and 2 remain in the order of the answer, which is why boardIds[1] is
    // "Second" below.
    client.answerJson(QStringLiteral("rapidViews"),
        R"({"views":[{"id":1,"name":"SAMPLEPROJECT"},{"id":"12","name":"text id"},{"id":2,"name":"Second"}]})");
    client.answerJson(QStringLiteral("projects"), fixture(QStringLiteral("projects.json")));
    // Answers to the same call are used up in the order they were added: the first projects fetch
    // gets the fixture, the second this object.
    client.answerJson(QStringLiteral("projects"), R"({"not":"an array"})");
    QList<SidebarFetchOperation::Result> results;
    auto completion
        = [&](SidebarSyncOperation, SidebarFetchOperation::Result result) { results.append(result); };
    // Each run ends before the next begins, so results[0] belongs to the boards and the other two
    // to the project fetches in turn.
    run(FetchBoardsOperation::create(SidebarSyncOperation::boards, client, workerContext(), completion));
    run(FetchProjectsOperation::create(SidebarSyncOperation::projects, client, workerContext(), completion));
    run(FetchProjectsOperation::create(SidebarSyncOperation::projects, client, workerContext(), completion));
    ASSERT_EQ(results.size(), 3);
    ASSERT_TRUE(std::holds_alternative<QList<ObjectId>>(results[0]));
    const auto boardIds = std::get<QList<ObjectId>>(results[0]);
    ASSERT_EQ(boardIds.size(), 2) << "an id given as text is skipped";
    EXPECT_EQ(
        inWorker([&] { return static_cast<Board *>(workerContext()->existingObject(boardIds[1]))->name(); }),
        QStringLiteral("Second"));
    ASSERT_TRUE(std::holds_alternative<QList<ObjectId>>(results[1]));
    EXPECT_EQ(std::get<QList<ObjectId>>(results[1]).size(), 3);
    // Valid JSON of the wrong shape, an object in place of an array, is reported as an error and
    // not as an empty list of projects.
    ASSERT_TRUE(std::holds_alternative<ZuvoDataKitError>(results[2]));
    EXPECT_EQ(std::get<ZuvoDataKitError>(results[2]).kind(), ZuvoDataKitError::Kind::Serialization);
}

} // namespace
