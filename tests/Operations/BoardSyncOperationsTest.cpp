/*
 * Runs the operations that sync one board against a client that hands out prepared answers, and
 * checks what ends up in the store. A test queues answers under an endpoint name, runs an
 * operation on the worker context, then looks at the StepReport, the arguments the client recorded
 * and the board as the worker sees it. Answers queued under one name are used in the order they
 * were added, so that order is part of a test's script. Objects set up through the main context
 * have to be saved with saveMain() before the run, because the operations work in the worker
 * context. The board's relations are read inside inWorker(), which hands plain values back to the
 * test.
 */
#include "BoardSyncTest.h"
#include "Model/Board.h"
#include "Model/Capability.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Permission.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "OperationTestSupport.h"
#include "Operations/FetchBacklogIssueIdsOperation.h"
#include "Operations/FetchBoardConfigurationOperation.h"
#include "Operations/FetchBoardEpicsOperation.h"
#include "Operations/FetchBoardPermissionsOperation.h"
#include "Operations/FetchBoardProjectsCreateMetaOperation.h"
#include "Operations/FetchBoardProjectsOperation.h"
#include "Operations/FetchColumnsIssueIdsOperation.h"

#include <QJsonDocument>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// ---- board configuration

TEST_F(BoardSync, ConfigurationStoresFilterAndRankField)
{
    client.answerJson(
        QStringLiteral("boardConfiguration"), fixture(QStringLiteral("board_configuration.json")));
    StepReport report;
    run(FetchBoardConfigurationOperation::create(MainViewSyncOperation::boardConfiguration, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::boardConfiguration)));
    EXPECT_EQ(report.calls, 1);
    EXPECT_FALSE(report.error.has_value());
    // Both values are copied out in a single visit to the worker, so no board object of the worker
    // context is touched from the test's own thread.
    const auto stored = inWorker(
        [&] { return std::make_pair(workerBoard()->filterId(), workerBoard()->rankCustomFieldKey()); });
    EXPECT_EQ(stored.first, QStringLiteral("12116"));
    EXPECT_EQ(stored.second, QStringLiteral("customfield_10002"));
    ASSERT_EQ(client.calls().size(), 1);
    // The client records arguments as strings, hence "35" for the board's numeric id.
    EXPECT_EQ(client.calls().first().arguments, QStringList { QStringLiteral("35") });
}

// Runs the same operation against four unusable answers and expects one report with the matching
// error kind, and no filter id stored, for each.
TEST_F(BoardSync, ConfigurationAnswersThatCannotBeUsed)
{
    // Body and client error are separate optionals, so a row can describe an answer with neither:
    // that is the "no body" case, which has its own kind, Empty.
    struct Row
    {
        const char *name;
        std::optional<QByteArray> body;
        std::optional<ZuvoDataKitError> clientError;
        ZuvoDataKitError::Kind expected;
    };
    // The first row is valid JSON and fails only on value types: its ids are the numbers 7 and 12,
    // while the next test sends the strings "7" and "12" and succeeds.
    const QList<Row> rows = {
        { "filter id as number", QByteArray(R"({"filter":{"id":7},"ranking":{"rankCustomFieldId":12}})"),
            std::nullopt, ZuvoDataKitError::Kind::Serialization },
        { "not json", QByteArray("<html>"), std::nullopt, ZuvoDataKitError::Kind::Serialization },
        { "no body", std::nullopt, std::nullopt, ZuvoDataKitError::Kind::Empty },
        { "client error", std::nullopt, ZuvoDataKitError::noAccount(), ZuvoDataKitError::Kind::NoAccount },
    };
    // The rows share one board, so a filter id stored by mistake in one row would still be there
    // for the next. A failed ASSERT leaves the whole test, and the trace then tells which row it
    // was.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The status is 200 in every row, so the expected kind has to come from the body or the
        // client error and not from the status code.
        client.answer(QStringLiteral("boardConfiguration"), { row.body, 200, row.clientError });
        StepReport report;
        run(FetchBoardConfigurationOperation::create(MainViewSyncOperation::boardConfiguration, client,
            boardId, workerContext(), recordInto(report, MainViewSyncOperation::boardConfiguration)));
        ASSERT_EQ(report.calls, 1);
        ASSERT_TRUE(report.error.has_value());
        EXPECT_EQ(report.error->kind(), row.expected);
        EXPECT_TRUE(inWorker([&] { return workerBoard()->filterId(); }).isNull());
    }
}

TEST_F(BoardSync, ConfigurationWithoutRankingKeepsTheRankFieldAndAMissingBoardIsAnError)
{
    // The key is stored beforehand so that the test can tell "left alone" from "never set". The
    // answer below carries only "12" for the rank field, and neither that nor an empty value may
    // replace customfield_1, while the filter id is still saved.
    board->setRankCustomFieldKey(QStringLiteral("customfield_1"));
    saveMain();
    client.answerJson(QStringLiteral("boardConfiguration"),
        R"({"filter":{"id":"7"},"ranking":{"rankCustomFieldId":"12"}})");
    StepReport report;
    run(FetchBoardConfigurationOperation::create(MainViewSyncOperation::boardConfiguration, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::boardConfiguration)));
    EXPECT_FALSE(report.error.has_value());
    EXPECT_EQ(inWorker([&] { return workerBoard()->rankCustomFieldKey(); }), QStringLiteral("customfield_1"));
    EXPECT_EQ(inWorker([&] { return workerBoard()->filterId(); }), QStringLiteral("7"));

    // The answer itself is usable, so the error can only come from board 999 not being in the
    // store.
    client.answerJson(QStringLiteral("boardConfiguration"), R"({"filter":{"id":"7"}})");
    StepReport missing;
    run(FetchBoardConfigurationOperation::create(MainViewSyncOperation::boardConfiguration, client, 999,
        workerContext(), recordInto(missing, MainViewSyncOperation::boardConfiguration)));
    ASSERT_TRUE(missing.error.has_value());
    EXPECT_TRUE(missing.error->isCustom());
}

// Covers the two moments of cancelling: before the operation is started, when no request may go
// out, and while its answer is pending, when the answer must be dropped. Neither may call the
// completion, so the shared report stays at zero calls throughout.
TEST_F(BoardSync, CancellationSendsNothingBeforeStartAndStoresNothingInFlight)
{
    StepReport report;
    auto early = FetchBoardConfigurationOperation::create(MainViewSyncOperation::boardConfiguration, client,
        boardId, workerContext(), recordInto(report, MainViewSyncOperation::boardConfiguration));
    early->cancel();
    run(early);
    EXPECT_EQ(client.callCount(), 0);
    EXPECT_EQ(report.calls, 0);

    // Holding keeps the answer back inside the client, which gives the test a point where the
    // request is sent but not yet answered.
    client.setHolding(true);
    client.answerJson(
        QStringLiteral("boardConfiguration"), fixture(QStringLiteral("board_configuration.json")));
    auto inFlight = FetchBoardConfigurationOperation::create(MainViewSyncOperation::boardConfiguration,
        client, boardId, workerContext(), recordInto(report, MainViewSyncOperation::boardConfiguration));
    queue.addOperation(inFlight);
    // Cancelling before the request has reached the client would only repeat the first half of the
    // test, so the test waits until one is held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.heldCount() == 1; }, 5000));
    // The cancel has to come before the release. The other way round, the answer could be handled
    // and stored before the cancel takes effect.
    queue.cancelAllOperations();
    client.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inFlight->isFinished(); }, 5000));
    // A check that nothing happened is only worth something once late work has had its chance to
    // run, so the test settles after the operation has finished.
    settle();
    EXPECT_EQ(report.calls, 0);
    EXPECT_TRUE(inWorker([&] { return workerBoard()->filterId(); }).isNull());
}

TEST_F(BoardSync, AFailedSaveIsReportedAndLeavesNothingHalfWritten)
{
    // Another connection holds the store's write lock, so the operation's save fails.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. Other connections can still read, so the operation finds its board and fails only
    // when it saves.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock is released only after run() returns, so waiting for it can never succeed. The
    // short timeout makes the save give up quickly.
    container().setBusyTimeout(20);
    client.answerJson(
        QStringLiteral("boardConfiguration"), fixture(QStringLiteral("board_configuration.json")));
    StepReport report;
    run(FetchBoardConfigurationOperation::create(MainViewSyncOperation::boardConfiguration, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::boardConfiguration)));
    // The other connection is closed before the first ASSERT, since a failed ASSERT returns from
    // the test and would leave the lock held.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(report.calls, 1);
    ASSERT_TRUE(report.error.has_value()) << "a save that failed is not a success";
    EXPECT_EQ(report.error->kind(), ZuvoDataKitError::Kind::CoreData);
    EXPECT_FALSE(inWorker([&] { return workerContext()->hasChanges(); }))
        << "nothing waits to be written by a later save";
    EXPECT_TRUE(inWorker([&] { return workerBoard()->filterId(); }).isNull());
}

// ---- paged projects, epics and sprints

QByteArray agilePage(const QJsonArray &values, qint64 startAt, qint64 maxResults, bool isLast)
{
    // The paging fields are given separately from the values, so a test can describe a page
    // shorter than its maxResults, or one that claims not to be last yet leads nowhere.
    return QJsonDocument(
        QJsonObject { { QStringLiteral("values"), values }, { QStringLiteral("startAt"), startAt },
            { QStringLiteral("maxResults"), maxResults }, { QStringLiteral("isLast"), isLast } })
        .toJson(QJsonDocument::Compact);
}

QJsonObject projectValue(qint64 id)
{
    // The id is sent as a string. For id 1 the result is "1", "P1" and "Project 1".
    return QJsonObject { { QStringLiteral("id"), QString::number(id) },
        { QStringLiteral("key"), QStringLiteral("P%1").arg(id) },
        { QStringLiteral("name"), QStringLiteral("Project %1").arg(id) } };
}

QList<qint64> linkedProjectIds(Board *board)
{
    // The relation's own order is not something to rely on, so the ids are sorted to allow
    // comparison with a literal list.
    QList<qint64> ids;
    for (const Project *project : board->projects())
        ids.append(project->id());
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(BoardSync, ProjectPagesFollowTheAnswersOffsetsAndUnlinkWhatNoPageListed)
{
    // Linked before the run, and not listed now: unlinked at the end, kept in the store.
    Project *stale = Project::create(900, mainContext());
    board->addToProjects(stale);
    saveMain();
    // The second element has the number 5 as its id, where projectValue() sends a string. It is
    // passed over without failing the page, which is why 5 appears in no expected list.
    client.answerJson(QStringLiteral("boardProjects"),
        agilePage({ projectValue(1), QJsonObject { { QStringLiteral("id"), 5 } } }, 0, 150, false));
    // Project 1 comes again on this page, as can happen when the list shifts between two requests.
    // It must stay one linked project.
    client.answerJson(
        QStringLiteral("boardProjects"), agilePage({ projectValue(2), projectValue(1) }, 150, 150, true));
    StepReport report;
    auto op = FetchBoardProjectsOperation::create(MainViewSyncOperation::boardProjects, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::boardProjects));
    run(op);
    EXPECT_FALSE(report.error.has_value());
    const auto calls = client.calls(QStringLiteral("boardProjects"));
    ASSERT_EQ(calls.size(), 2);
    // The first request starts at 0, and the next one at startAt + maxResults of the first answer,
    // 0 + 150 = 150.
    EXPECT_EQ(calls[0].arguments, (QStringList { QStringLiteral("35"), QStringLiteral("0") }));
    EXPECT_EQ(calls[1].arguments, (QStringList { QStringLiteral("35"), QStringLiteral("150") }))
        << "from the page, not from its 2 elements";
    EXPECT_EQ(inWorker([&] { return linkedProjectIds(workerBoard()); }), (QList<qint64> { 1, 2 }));
    // One usable element on the first page and two on the second make 3, with project 1 counted
    // both times.
    EXPECT_EQ(op->fetchedObjectIds().size(), 3) << "a project on two pages is recorded twice";
    EXPECT_EQ(
        inWorker([&] { return Project::find(900, *workerContext()).valueOr(nullptr) != nullptr; }), true);
}

TEST_F(BoardSync, AnErrorOnTheSecondPageUnlinksNothing)
{
    Project *kept = Project::create(900, mainContext());
    board->addToProjects(kept);
    saveMain();
    // A page of size 1 that is not the last one, so the operation has to ask again and meets the
    // error queued next.
    client.answerJson(QStringLiteral("boardProjects"), agilePage({ projectValue(1) }, 0, 1, false));
    client.answerError(QStringLiteral("boardProjects"),
        ZuvoDataKitError::custom(QStringLiteral("t"), QStringLiteral("down")));
    StepReport report;
    run(FetchBoardProjectsOperation::create(MainViewSyncOperation::boardProjects, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::boardProjects)));
    ASSERT_TRUE(report.error.has_value());
    EXPECT_EQ(report.error->message(), QStringLiteral("down"));
    // Project 1 from the first page stays linked although the run failed. Project 900 stays too:
    // without the complete list, its absence from the first page proves nothing.
    EXPECT_EQ(inWorker([&] { return linkedProjectIds(workerBoard()); }), (QList<qint64> { 1, 900 }));
}

TEST_F(BoardSync, APageThatWouldNotAdvanceEndsWithAnErrorAndUnlinksNothing)
{
    Project *kept = Project::create(900, mainContext());
    board->addToProjects(kept);
    saveMain();
    // With maxResults 0 and isLast false the next offset would be 0 + 0 = 0, the same page again
    // without end.
    client.answerJson(QStringLiteral("boardProjects"), agilePage({ projectValue(1) }, 0, 0, false));
    StepReport report;
    run(FetchBoardProjectsOperation::create(MainViewSyncOperation::boardProjects, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::boardProjects)));
    ASSERT_TRUE(report.error.has_value());
    // Exactly one call shows that the operation stopped by itself instead of asking for offset 0
    // again.
    EXPECT_EQ(client.calls().size(), 1);
    EXPECT_EQ(inWorker([&] { return linkedProjectIds(workerBoard()); }), (QList<qint64> { 1, 900 }));
}

TEST_F(BoardSync, EpicsAreFoundByKeyAndMissingBoardIsAnError)
{
    const QJsonArray epics { QJsonObject { { QStringLiteral("id"), 7 },
        { QStringLiteral("key"), QStringLiteral("ZV-7") },
        { QStringLiteral("name"), QStringLiteral("Search") }, { QStringLiteral("done"), false } } };
    // The same page is queued twice, once for each of the two runs below. The second run has to
    // find the epic stored by the first and not insert another.
    client.answerJson(QStringLiteral("boardEpics"), agilePage(epics, 0, 50, true));
    client.answerJson(QStringLiteral("boardEpics"), agilePage(epics, 0, 50, true));
    StepReport report;
    run(FetchBoardEpicsOperation::create(MainViewSyncOperation::boardEpics, client, boardId, workerContext(),
        recordInto(report, MainViewSyncOperation::boardEpics)));
    run(FetchBoardEpicsOperation::create(MainViewSyncOperation::boardEpics, client, boardId, workerContext(),
        recordInto(report, MainViewSyncOperation::boardEpics)));
    EXPECT_FALSE(report.error.has_value());
    // A failed count becomes -1, so it cannot be taken for an empty store.
    EXPECT_EQ(
        inWorker([&] { return workerContext()->count(FetchRequest(QStringLiteral("Epic"))).valueOr(-1); }),
        1);
    EXPECT_EQ(inWorker([&] { return workerBoard()->epicsCount(); }), 1);

    StepReport missing;
    // The page is a good one, so the missing board 999 is what causes the error.
    client.answerJson(QStringLiteral("boardEpics"), agilePage(epics, 0, 50, true));
    run(FetchBoardEpicsOperation::create(MainViewSyncOperation::boardEpics, client, 999, workerContext(),
        recordInto(missing, MainViewSyncOperation::boardEpics)));
    EXPECT_TRUE(missing.error.has_value());
}

// ---- permissions and create metadata

QByteArray permissionsAnswer(bool canCreate)
{
    // A refusal is an entry whose havePermission is false, not an entry left out, so both answers
    // have the same shape and differ in that one value.
    return QJsonDocument(QJsonObject { { QStringLiteral("permissions"),
                             QJsonObject { { QStringLiteral("CREATE_ISSUES"),
                                 QJsonObject { { QStringLiteral("id"), QStringLiteral("11") },
                                     { QStringLiteral("key"), QStringLiteral("CREATE_ISSUES") },
                                     { QStringLiteral("name"), QStringLiteral("Create Issues") },
                                     { QStringLiteral("type"), QStringLiteral("PROJECT") },
                                     { QStringLiteral("havePermission"), canCreate } } } } } })
        .toJson(QJsonDocument::Compact);
}

TEST_F(BoardSync, PermissionsAreAskedProjectByProjectAndAFailureStopsTheRest)
{
    // Three projects but only two answers: a grant, then an error. The order in which the projects
    // are asked is not assumed anywhere below.
    for (qint64 id : { 1, 2, 3 })
        board->addToProjects(Project::create(id, mainContext()));
    saveMain();
    client.answerJson(QStringLiteral("permissions"), permissionsAnswer(true));
    client.answerError(QStringLiteral("permissions"),
        ZuvoDataKitError::custom(QStringLiteral("t"), QStringLiteral("refused")));
    StepReport report;
    run(FetchBoardPermissionsOperation::create(MainViewSyncOperation::permissions, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::permissions)));
    ASSERT_TRUE(report.error.has_value());
    const auto calls = client.calls(QStringLiteral("permissions"));
    ASSERT_EQ(calls.size(), 2) << "the third project is not asked";
    // The id is taken from the recorded call because any of the three projects may have been asked
    // first.
    const qint64 first = calls[0].arguments[0].toLongLong();
    // Counts the projects that have stored permissions. The result is 1: what the first answer
    // brought is kept although the run ended with an error on the second.
    const int withPermissions = inWorker([&] {
        int count = 0;
        for (qint64 id : { 1, 2, 3 })
            count += Project::find(id, *workerContext()).value()->permissionsCount() > 0 ? 1 : 0;
        return count;
    });
    EXPECT_EQ(withPermissions, 1);
    EXPECT_TRUE(inWorker(
        [&] { return Project::find(first, *workerContext()).value()->hasPermissionToCreateIssues(); }));
}

TEST_F(BoardSync, CreateMetaIsAskedOnlyForProjectsThatMayCreateIssues)
{
    StepReport report;
    // No projects: the permission step is an error, create metadata has nothing to ask.
    run(FetchBoardPermissionsOperation::create(MainViewSyncOperation::permissions, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::permissions)));
    EXPECT_TRUE(report.error.has_value());
    StepReport meta;
    run(FetchBoardProjectsCreateMetaOperation::create(MainViewSyncOperation::createMeta, client, boardId,
        workerContext(), recordInto(meta, MainViewSyncOperation::createMeta)));
    EXPECT_FALSE(meta.error.has_value());
    // The count covers both operations above, so the permission step reported its error without
    // sending a request.
    EXPECT_EQ(client.callCount(), 0);

    Project *allowed = Project::create(1, mainContext());
    Project *refused = Project::create(2, mainContext());
    board->addToProjects(allowed);
    board->addToProjects(refused);
    saveMain();
    client.answerJson(QStringLiteral("permissions"), permissionsAnswer(true));
    client.answerJson(QStringLiteral("permissions"), permissionsAnswer(false));
    // Both answers go to whichever project is asked first; make the order known.
    run(FetchBoardPermissionsOperation::create(MainViewSyncOperation::permissions, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::permissions)));
    // The run without projects sent nothing, so the first recorded call belongs to the run just
    // above, and its project is the one that got the grant.
    const qint64 firstAsked = client.calls(QStringLiteral("permissions")).first().arguments[0].toLongLong();
    // A server before 8.4: the combined form.
    client.answerJson(QStringLiteral("createMetaIssueTypes"), R"({"errorMessages":["Not found"]})", 404);
    // After the 404 the operation falls back to this endpoint. The empty project list makes the
    // fallback fail, which shows that its answer is checked too.
    client.answerJson(QStringLiteral("createMeta"), R"({"projects":[]})");
    run(FetchBoardProjectsCreateMetaOperation::create(MainViewSyncOperation::createMeta, client, boardId,
        workerContext(), recordInto(meta, MainViewSyncOperation::createMeta)));
    const auto typeCalls = client.calls(QStringLiteral("createMetaIssueTypes"));
    // Two projects are linked but only one is asked about, because the other was refused the right
    // to create issues.
    ASSERT_EQ(typeCalls.size(), 1);
    EXPECT_EQ(typeCalls[0].arguments, (QStringList { QString::number(firstAsked), QStringLiteral("0") }));
    const auto metaCalls = client.calls(QStringLiteral("createMeta"));
    ASSERT_EQ(metaCalls.size(), 1);
    EXPECT_EQ(metaCalls[0].arguments, QStringList { QString::number(firstAsked) });
    // The earlier run left meta without an error, as checked above, so an error here comes from
    // this run.
    ASSERT_TRUE(meta.error.has_value()) << "an answer naming no project is an error";
    EXPECT_TRUE(meta.error->isCustom());
}

// ---- column and backlog issue ids

QByteArray workMode(bool withSprints, bool withColumns)
{
    // Three issues are usable: 101 and 103 with status 3, and 102 with status 1. The other two are
    // not: 104 has the status "3a", which is no number, and 105 has its id as a string. The tests
    // expect both to be left out without failing the answer.
    QJsonObject answer { { QStringLiteral("issuesData"),
        QJsonObject { { QStringLiteral("issues"),
            QJsonArray { QJsonObject { { QStringLiteral("id"), 101 },
                             { QStringLiteral("statusId"), QStringLiteral("3") } },
                QJsonObject {
                    { QStringLiteral("id"), 102 }, { QStringLiteral("statusId"), QStringLiteral("1") } },
                QJsonObject {
                    { QStringLiteral("id"), 103 }, { QStringLiteral("statusId"), QStringLiteral("3") } },
                QJsonObject {
                    { QStringLiteral("id"), 104 }, { QStringLiteral("statusId"), QStringLiteral("3a") } },
                QJsonObject { { QStringLiteral("id"), QStringLiteral("105") },
                    { QStringLiteral("statusId"), QStringLiteral("3") } } } } } } };
    // The object is empty on purpose: its presence alone is what switches the sprint capability
    // on.
    if (withSprints)
        answer.insert(QStringLiteral("sprintsData"), QJsonObject());
    // Column 11 takes status 1 and column 12 takes status 3, so with these columns issue 102
    // belongs in 11, and 101 and 103 in 12.
    if (withColumns)
        answer.insert(QStringLiteral("columnsData"),
            QJsonObject { { QStringLiteral("columns"),
                QJsonArray { QJsonObject { { QStringLiteral("id"), 11 },
                                 { QStringLiteral("name"), QStringLiteral("To do") },
                                 { QStringLiteral("statusIds"), QJsonArray { QStringLiteral("1") } } },
                    QJsonObject { { QStringLiteral("id"), 12 },
                        { QStringLiteral("name"), QStringLiteral("Done") },
                        { QStringLiteral("statusIds"), QJsonArray { QStringLiteral("3") } } } } } });
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

TEST_F(BoardSync, ColumnIdsAreRecordedByStatusAndLocalIssuesGoIntoColumns)
{
    // Only 101 and 102 exist locally. Issue 103 is in the answer but not in the store, so its id
    // is recorded while no column can hold it.
    makeIssue(101, mainContext());
    makeIssue(102, mainContext());
    saveMain();
    client.answerJson(QStringLiteral("boardIssues"), workMode(true, true));
    client.answerJson(QStringLiteral("boardIssues"), workMode(true, false));
    StepReport report;
    auto op = FetchColumnsIssueIdsOperation::create(MainViewSyncOperation::board, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::board));
    run(op);
    EXPECT_FALSE(report.error.has_value());
    // The ids keep the order of the answer, across statuses.
    EXPECT_EQ(op->issueIdsInColumn(), (QList<qint64> { 101, 102, 103 }));
    EXPECT_EQ(op->issueIdsPerStatus().value(3), (QList<qint64> { 101, 103 }));
    EXPECT_EQ(op->issueIdsPerStatus().value(1), (QList<qint64> { 102 }));
    // Walks the worker's board, so it has to be called through inWorker(). An empty column still
    // gets an entry, which lets the last check tell an empty column from a deleted one.
    auto columnIssues = [&] {
        QMap<qint64, QList<qint64>> byColumn;
        for (const Column *column : workerBoard()->columns()) {
            QList<qint64> ids;
            for (const Issue *issue : column->issues())
                ids.append(issue->id());
            std::sort(ids.begin(), ids.end());
            byColumn.insert(column->id(), ids);
        }
        return byColumn;
    };
    // Issue 102 has status 1 and lands in column 11, and 101 has status 3 and lands in 12. Issue
    // 103 is missing because it is not stored locally.
    EXPECT_EQ(inWorker(columnIssues), (QMap<qint64, QList<qint64>> { { 11, { 102 } }, { 12, { 101 } } }));

    // A second answer without columns keeps them, and a second run keeps one capability;
    // an answer without sprint data switches it off.
    auto sprintCapabilities = [&] {
        // Gathers every match instead of stopping at the first, so a duplicate capability would
        // show up as a list of two.
        QList<bool> enabled;
        for (const Capability *c : workerBoard()->capabilities()) {
            if (c->name() == QStringLiteral("SPRINTS"))
                enabled.append(c->enabled());
        }
        return enabled;
    };
    run(FetchColumnsIssueIdsOperation::create(MainViewSyncOperation::board, client, boardId, workerContext(),
        recordInto(report, MainViewSyncOperation::board)));
    EXPECT_EQ(inWorker(columnIssues).size(), 2);
    EXPECT_EQ(inWorker(sprintCapabilities), QList<bool>{true});
    client.answerJson(QStringLiteral("boardIssues"), workMode(false, false));
    run(FetchColumnsIssueIdsOperation::create(MainViewSyncOperation::board, client, boardId, workerContext(),
        recordInto(report, MainViewSyncOperation::board)));
    EXPECT_EQ(inWorker(sprintCapabilities), QList<bool>{false});

    // An issue that moved to another status changes column; one no longer on the board
    // leaves its column, which stays, empty.
    QJsonDocument moved = QJsonDocument::fromJson(workMode(true, false));
    QJsonObject answer = moved.object();
    // insert() replaces the value already under this key, so the five issues give way to 101
    // alone, now with status 1. The answer has no columns, so the stored ones decide where it
    // goes.
    answer.insert(QStringLiteral("issuesData"),
        QJsonObject { { QStringLiteral("issues"),
            QJsonArray { QJsonObject { { QStringLiteral("id"), 101 }, { QStringLiteral("statusId"), QStringLiteral("1") } } } } });
    client.answerJson(QStringLiteral("boardIssues"), QJsonDocument(answer).toJson(QJsonDocument::Compact));
    run(FetchColumnsIssueIdsOperation::create(MainViewSyncOperation::board, client, boardId, workerContext(),
        recordInto(report, MainViewSyncOperation::board)));
    EXPECT_FALSE(report.error.has_value());
    EXPECT_EQ(inWorker(columnIssues), (QMap<qint64, QList<qint64>> { { 11, { 101 } }, { 12, {} } }));
}

// The issues being created in a column's or the backlog's new-issue row are no issue of the
// site's answers: a synchronisation of the board leaves them in their column and backlog, one
// not yet saved too, with what was typed in them.
TEST_F(BoardSync, NewIssueRowsStayInTheirColumnAndBacklog)
{
    makeIssue(101, mainContext());
    makeIssue(102, mainContext());
    saveMain();
    client.answerJson(QStringLiteral("boardIssues"), workMode(true, true));
    StepReport report;
    run(FetchColumnsIssueIdsOperation::create(MainViewSyncOperation::board, client, boardId, workerContext(),
        recordInto(report, MainViewSyncOperation::board)));
    // The columns were created in the worker context. Settling lets them reach the main context
    // before board->columns() is read there.
    settle();
    Column *toDo = nullptr;
    for (Column *column : board->columns())
        toDo = column->id() == 11 ? column : toDo;
    ASSERT_TRUE(toDo);
    // Makes an issue that is marked as being created and has a summary but no id from the site,
    // and puts it in the backlog or in the column found above.
    const auto draft = [&](const QString &summary, bool inBacklog) {
        Issue *issue = Issue::insertNew(mainContext());
        issue->setIsBeingCreated(true);
        issue->setSummary(summary);
        if (inBacklog)
            issue->addToBacklog(board);
        else
            issue->addToColumns(toDo);
        return issue;
    };
    Issue *columnRow = draft(QStringLiteral("typed in the column"), false);
    Issue *backlogRow = draft(QStringLiteral("typed in the backlog"), true);
    saveMain();
    // Created after saveMain(), so it exists only in the main context and the worker cannot see it
    // while the operations run.
    Issue *unsaved = draft(QStringLiteral("typed, not saved yet"), false);

    client.answerJson(QStringLiteral("boardIssues"), workMode(true, true));
    // Issue 101 is in the backlog answer and, by its status, in column 12 as well. The two
    // relations are independent, so it is expected in both.
    client.answerJson(QStringLiteral("backlog"), R"({"issues":[{"id":101}]})");
    run(FetchColumnsIssueIdsOperation::create(MainViewSyncOperation::board, client, boardId, workerContext(),
        recordInto(report, MainViewSyncOperation::board)));
    EXPECT_FALSE(report.error.has_value());
    run(FetchBacklogIssueIdsOperation::create(MainViewSyncOperation::backlog, client, boardId, workerContext(),
        recordInto(report, MainViewSyncOperation::backlog)));
    EXPECT_FALSE(report.error.has_value());
    // The checks at the end read main context objects, so the changes saved by the worker have to
    // arrive there first.
    settle();
    // Turns each placement into a string such as "11:102". Issues being created are shown by their
    // summary, which also proves that the typed text survived.
    const auto stored = inWorker([&] {
        QStringList rows;
        for (const Column *column : workerBoard()->columns())
            for (const Issue *issue : column->issues())
                rows.append(QString::number(column->id()) + u':' + (issue->isBeingCreated() ? issue->summary() : QString::number(issue->id())));
        for (const Issue *issue : workerBoard()->backlog())
            rows.append(u"backlog:"_s + (issue->isBeingCreated() ? issue->summary() : QString::number(issue->id())));
        rows.sort();
        return rows;
    });
    // Two site issues in columns, 101 in the backlog and the two saved drafts make five rows. The
    // unsaved draft is not in the store, so it is checked through the main context below.
    EXPECT_EQ(stored,
        (QStringList { u"11:102"_s, u"11:typed in the column"_s, u"12:101"_s, u"backlog:101"_s,
            u"backlog:typed in the backlog"_s }));
    EXPECT_TRUE(columnRow->columns().contains(toDo));
    EXPECT_TRUE(unsaved->columns().contains(toDo));
    // The link is checked from the column's side too, since a refresh of the column could drop the
    // unsaved issue there while the issue still pointed to it.
    EXPECT_TRUE(toDo->issues().contains(unsaved));
    EXPECT_TRUE(backlogRow->backlog().contains(board));
}

TEST_F(BoardSync, BacklogWithout404AnswerDisablesTheCapabilityAndReportsTheError)
{
    // Only 201 exists locally. The answer also lists 202, which is recorded but cannot be linked,
    // and "203", whose string id is passed over. Hence two recorded ids but a backlog count of 1.
    makeIssue(201, mainContext());
    // Starts from 5 so that the 77 found later must have come from the answer.
    board->setBacklogColumnId(5);
    saveMain();
    client.answerJson(QStringLiteral("backlog"),
        R"({"issues":[{"id":201},{"id":202},{"id":"203"}],"backlogColumn":{"id":77}})");
    StepReport report;
    auto op = FetchBacklogIssueIdsOperation::create(MainViewSyncOperation::backlog, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::backlog));
    run(op);
    EXPECT_FALSE(report.error.has_value());
    EXPECT_EQ(op->issueIdsInBacklog(), (QList<qint64> { 201, 202 }));
    EXPECT_EQ(inWorker([&] { return workerBoard()->backlogColumnId(); }), 77);
    EXPECT_EQ(inWorker([&] { return workerBoard()->backlogCount(); }), 1);

    // The error is queued together with status 404. The operation has to pass the error on and
    // also remember that this board has no backlog.
    client.answerError(QStringLiteral("backlog"),
        ZuvoDataKitError::custom(QStringLiteral("t"), QStringLiteral("no backlog")), 404);
    StepReport failed;
    run(FetchBacklogIssueIdsOperation::create(MainViewSyncOperation::backlog, client, boardId,
        workerContext(), recordInto(failed, MainViewSyncOperation::backlog)));
    EXPECT_TRUE(failed.error.has_value());
    const auto backlogEnabled = inWorker([&] {
        // The optional stays empty if the board has no BACKLOG capability at all, so a missing one
        // cannot pass for one that is switched off.
        std::optional<bool> enabled;
        for (const Capability *c : workerBoard()->capabilities()) {
            if (c->name() == QStringLiteral("BACKLOG"))
                enabled = c->enabled();
        }
        return enabled;
    });
    EXPECT_EQ(backlogEnabled, std::optional<bool>(false));
}

} // namespace
