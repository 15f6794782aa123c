/*
 * Exercises two steps of a board's synchronisation, the one that fetches its sprints and the one
 * that fetches issues by id, against a fake client and a real store. A test sets up objects in the
 * main context and saves them, as the steps work in the worker context and meet those objects
 * through the store. It then prepares the client's answers, runs the step with a StepReport to
 * catch its outcome, and reads the result back through inWorker. The requests the client recorded
 * matter as much as the stored result: their number, order and offsets show how the paging went.
 */
#include "BoardSyncTest.h"
#include "Model/Capability.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Operations/FetchBoardSprintsOperation.h"
#include "Operations/FetchIssuesForIdsOperation.h"
#include "StoreIndexes.h"

#include <QJsonDocument>

namespace {

// Sprint 1 is put on the board first, and the ids afterwards must equal the recorded answer's
// exactly. An import that merely added sprints would leave an id the answer lacks and fail the
// comparison.
TEST_F(BoardSync, SprintsOfTheRecordedAnswerReplaceTheBoardsSprints)
{
    Sprint *old = Sprint::insertNew(mainContext());
    old->setId(1);
    board->addToSprints(old);
    saveMain();
    client.answerJson(QStringLiteral("boardSprints"), fixture(QStringLiteral("sprints.json")));
    StepReport report;
    run(FetchBoardSprintsOperation::create(MainViewSyncOperation::boardSprints, client, boardId,
        workerContext(), recordInto(report, MainViewSyncOperation::boardSprints)));
    EXPECT_FALSE(report.error.has_value());
    const auto ids = inWorker([&] {
        QList<qint64> found;
        for (const Sprint *sprint : workerBoard()->sprints())
            found.append(sprint->id());
        // Sorted here and again for the expected ids, so that the comparison does not depend on
        // the order in which the board hands out its sprints.
        std::sort(found.begin(), found.end());
        return found;
    });
    // The expected ids come from the same recording that the client answers with, so a new
    // recording needs no change here.
    const QJsonArray values = QJsonDocument::fromJson(fixture(QStringLiteral("sprints.json")))
                                  .object()
                                  .value(QStringLiteral("values"))
                                  .toArray();
    QList<qint64> expected;
    for (const QJsonValue &v : values)
        expected.append(v.toObject().value(QStringLiteral("id")).toInteger());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

// A board known to have no sprints (synchronised in full, its board data without sprint
// data, as a kanban board's) is not asked for them: the site refuses that request. The step
// still ends once, without error, and leaves the board's sprints as they are.
TEST_F(BoardSync, SprintsAreAskedOnlyOfABoardThatMayHaveThem)
{
    // One state of the board and whether the step should send its request in that state. The rows
    // run one after another on the same board, so the loop has to undo what the row before left.
    struct Row
    {
        const char *name;
        bool fullySynced;
        std::optional<bool> sprintCapability; // none: the board has no sprint capability
        bool asked;
    };
    // The first two rows show that missing or switched off sprints count for nothing until a full
    // sync has happened. The last two have the same capability states after a full sync, and there
    // the request is left out.
    const Row rows[] = {
        { "never synchronised in full, nothing known", false, std::nullopt, true },
        { "never synchronised in full, sprints switched off", false, false, true },
        { "synchronised, with sprints", true, true, true },
        { "synchronised, no sprint capability (kanban)", true, std::nullopt, false },
        { "synchronised, sprints switched off", true, false, false },
    };
    // The prepared answer holds this same id 7, so the board ends with one sprint in every row,
    // whether the step asked or not.
    Sprint *kept = Sprint::insertNew(mainContext());
    kept->setId(7);
    board->addToSprints(kept);
    for (const Row &row : rows) {
        // A time of 0 stands for a board never synchronised in full; the other value just has to
        // differ from 0.
        board->setLastFullSync(row.fullySynced ? 1.0e9 : 0);
        const QSet<Capability *> capabilities = board->capabilities();
        // Removes the capability of the row before, which would otherwise still decide this row.
        // The loop walks a copy of the set, so deleting cannot disturb the iteration.
        for (Capability *capability : capabilities)
            mainContext().deleteObject(capability);
        // An empty optional creates no capability at all, which is a different state from one that
        // exists and is switched off.
        if (row.sprintCapability) {
            Capability *sprints = Capability::insertNew(mainContext());
            sprints->setName(Capability::rawValue(Capability::Name::sprints));
            sprints->setEnabled(*row.sprintCapability);
            sprints->setBoard(board);
        }
        saveMain();
        settle();
        if (row.asked)
            client.answerJson(QStringLiteral("boardSprints"),
                R"({"isLast":true,"maxResults":50,"startAt":0,"values":[{"id":7,"state":"active","name":"Sprint 7"}]})");
        // The client's record of calls grows over the rows, so the check takes the difference. By
        // the fourth row three requests have been made, and 3 - 3 gives the expected 0.
        const qsizetype before = client.calls(QStringLiteral("boardSprints")).size();
        StepReport report;
        run(FetchBoardSprintsOperation::create(MainViewSyncOperation::boardSprints, client, boardId,
            workerContext(), recordInto(report, MainViewSyncOperation::boardSprints)));
        EXPECT_EQ(client.calls(QStringLiteral("boardSprints")).size() - before, row.asked ? 1 : 0) << row.name;
        // The step has to report its end even when it sends nothing.
        EXPECT_EQ(report.calls, 1) << row.name;
        EXPECT_FALSE(report.error.has_value()) << row.name;
        EXPECT_EQ(inWorker([&] { return workerBoard()->sprintsCount(); }), 1) << row.name;
    }
}

// Follows 320 issues through pages of 150: the offsets 0, 150 and 300 bring 150, 150 and 20
// issues, and 450 brings the empty page that ends the reading.
TEST_F(BoardSync, IssuesForIdsPageWithProgressThenFillColumnsAndBacklog)
{
    Column *done = Column::insertNew(mainContext());
    done->setId(12);
    // The column is tied to status 3, the key under which the ids are handed to the step below.
    // That is how they find their way into this column.
    done->addToStatus(Status::create(3, mainContext()));
    board->addToColumns(done);
    saveMain();

    QList<qint64> all;
    for (qint64 id = 1; id <= 320; ++id)
        all.append(id);
    client.answerJson(QStringLiteral("search"), searchPage(all.mid(0, 150), 0, 150, 320));
    client.answerJson(QStringLiteral("search"), searchPage(all.mid(150, 150), 150, 150, 320));
    client.answerJson(QStringLiteral("search"), searchPage(all.mid(300), 300, 150, 320));
    client.answerJson(QStringLiteral("search"), searchPage({}, 450, 150, 320));
    QList<std::pair<qint64, qint64>> progress;
    StepReport report;
    auto op = FetchIssuesForIdsOperation::create(
        MainViewSyncOperation::issues, client, boardId, workerContext(),
        [&](qint64 done, qint64 total) {
            // The parameter done hides the column of the same name outside the lambda; here it is
            // the number of issues imported so far.
            progress.append({ done, total });
        },
        recordInto(report, MainViewSyncOperation::issues));
    // Ids 1 to 300 belong to the board and 301 to 320 to the backlog. One query covers both
    // groups, which is why its id list is checked to begin with 1 and to end with 320.
    op->setIssueIdsInBoardToFetch(all.mid(0, 300));
    op->setIssueIdsInBacklogToFetch(all.mid(300));
    op->setIssueIdsPerStatusForColumns({ { 3, all.mid(0, 300) } });
    run(op);
    EXPECT_FALSE(report.error.has_value());
    const auto calls = client.calls(QStringLiteral("search"));
    // An assertion rather than an expectation, as the lines below index into the calls.
    ASSERT_EQ(calls.size(), 4);
    QStringList offsets;
    for (const auto &call : calls)
        offsets.append(call.arguments[1]);
    EXPECT_EQ(offsets,
        (QStringList {
            QStringLiteral("0"), QStringLiteral("150"), QStringLiteral("300"), QStringLiteral("450") }));
    EXPECT_TRUE(calls[0].arguments[0].startsWith(QStringLiteral("id IN (1, 2, 3")));
    EXPECT_TRUE(calls[0].arguments[0].endsWith(QStringLiteral("320) ORDER BY Rank ASC")));
    // The third page completes the 320 and brings no progress entry of its own, nor does the empty
    // page.
    EXPECT_EQ(progress, (QList<std::pair<qint64, qint64>> { { 150, 320 }, { 300, 320 } }));
    EXPECT_EQ(inWorker([&] { return (*workerBoard()->columns().begin())->issuesCount(); }), 300);
    EXPECT_EQ(inWorker([&] { return workerBoard()->backlogCount(); }), 20);
}

// 2,300 ids go out in chunks of at most 1,000, the pages of each chunk in turn; a chunk
// before the last ends at the total its pages report (one id of the second is not found),
// only the last one reads on to its empty page, and the progress counts over all chunks.
TEST_F(BoardSync, IssuesForManyIdsGoOutInChunksPagedInTurn)
{
    Column *done = Column::insertNew(mainContext());
    done->setId(12);
    done->addToStatus(Status::create(3, mainContext()));
    board->addToColumns(done);
    saveMain();

    QList<qint64> all;
    for (qint64 id = 1; id <= 2300; ++id)
        all.append(id);
    // A site of 500 issues a page; issue 1500 is not found.
    client.handle(QStringLiteral("search"), [](const FakeJiraClient::Call &call) {
        // Reads the ids back out of the query. "id IN (" is 7 characters long, so for "id IN (1,
        // 2) ORDER BY" the closing bracket is at 11 and mid(7, 4) gives "1, 2".
        const QString jql = call.arguments[0];
        QList<qint64> found;
        for (const QString &id : jql.mid(7, jql.indexOf(QLatin1Char(')')) - 7).split(QStringLiteral(", ")))
            if (id.toLongLong() != 1500)
                found.append(id.toLongLong());
        const qint64 startAt = call.arguments[1].toLongLong();
        // The total is the number of issues found, so the second chunk reports 999 instead of
        // 1000. An offset past the end, such as 500 in the last chunk of 300, gives an empty page.
        return FakeJiraClient::Answer { searchPage(found.mid(startAt, 500), startAt, 500, found.size()), 200, {} };
    });
    QList<std::pair<qint64, qint64>> progress;
    StepReport report;
    auto op = FetchIssuesForIdsOperation::create(
        MainViewSyncOperation::issues, client, boardId, workerContext(),
        [&](qint64 done, qint64 total) { progress.append({ done, total }); },
        recordInto(report, MainViewSyncOperation::issues));
    // The first two chunks hold the board's 2000 ids and the third the 300 of the backlog, so both
    // the column and the backlog counts depend on more than the first chunk.
    op->setIssueIdsInBoardToFetch(all.mid(0, 2000));
    op->setIssueIdsInBacklogToFetch(all.mid(2000));
    op->setIssueIdsPerStatusForColumns({ { 3, all.mid(0, 2000) } });
    run(op);
    EXPECT_FALSE(report.error.has_value());

    const auto calls = client.calls(QStringLiteral("search"));
    // Five requests for the first chunk, three of them dropped guesses, and two for each of the
    // other chunks.
    ASSERT_EQ(calls.size(), 9);
    QStringList sent; // "first id-last id @ startAt" of each request
    for (const auto &call : calls) {
        const QString jql = call.arguments[0];
        // The prefix must hold before the ids are cut out below, as the cut counts on its 7
        // characters.
        ASSERT_TRUE(jql.startsWith(QStringLiteral("id IN ("))) << qPrintable(jql);
        ASSERT_TRUE(jql.endsWith(QStringLiteral(") ORDER BY Rank ASC"))) << qPrintable(jql);
        const QStringList ids = jql.mid(7, jql.indexOf(QLatin1Char(')')) - 7).split(QStringLiteral(", "));
        EXPECT_LE(ids.size(), 1000);
        sent.append(ids.first() + QLatin1Char('-') + ids.last() + QStringLiteral(" @ ") + call.arguments[1]);
    }
    // 150, 300 and 450: guessed before the first answer told the page size, and dropped.
    // Its answer guesses on into the chunks after.
    EXPECT_EQ(sent,
        (QStringList { QStringLiteral("1-1000 @ 0"), QStringLiteral("1-1000 @ 150"), QStringLiteral("1-1000 @ 300"),
            QStringLiteral("1-1000 @ 450"), QStringLiteral("1-1000 @ 500"),
            QStringLiteral("1001-2000 @ 0"), QStringLiteral("1001-2000 @ 500"), QStringLiteral("2001-2300 @ 0"),
            QStringLiteral("2001-2300 @ 500") }));
    // The total falls from 2300 to 2299 once the second chunk reports 999 issues: 1000 + 999 +
    // 300. The last chunk's 300 issues complete that total and add no entry.
    EXPECT_EQ(progress,
        (QList<std::pair<qint64, qint64>> { { 500, 2300 }, { 1000, 2300 }, { 1500, 2299 }, { 1999, 2299 } }));
    // One less than the 2000 ids given for status 3, since issue 1500 was never answered and so
    // has no object to put in the column.
    EXPECT_EQ(inWorker([&] { return (*workerBoard()->columns().begin())->issuesCount(); }), 1999);
    EXPECT_EQ(inWorker([&] { return workerBoard()->backlogCount(); }), 300);
}

// The three pages after the one imported are asked for early (the first three along with
// the first page); when later ones come in first, they wait their turn: every page is imported
// once, in order, with its progress.
TEST_F(BoardSync, IssuesForIdsImportPagesInOrderWhateverOrderTheyComeIn)
{
    QList<qint64> all;
    for (qint64 id = 1; id <= 320; ++id)
        all.append(id);
    client.answerJson(QStringLiteral("search"), searchPage(all.mid(0, 150), 0, 150, 320));
    client.answerJson(QStringLiteral("search"), searchPage(all.mid(150, 150), 150, 150, 320));
    client.answerJson(QStringLiteral("search"), searchPage(all.mid(300), 300, 150, 320));
    client.answerJson(QStringLiteral("search"), searchPage({}, 450, 150, 320));
    QList<std::pair<qint64, qint64>> progress;
    StepReport report;
    auto op = FetchIssuesForIdsOperation::create(
        MainViewSyncOperation::issues, client, boardId, workerContext(),
        [&](qint64 done, qint64 total) { progress.append({ done, total }); },
        recordInto(report, MainViewSyncOperation::issues));
    op->setIssueIdsInBoardToFetch(all);
    // Holding has to start before the operation is queued, or an answer could get through before
    // all four requests are out. The operation is queued by hand here because the test must act
    // while it is still under way.
    client.setHolding(true);
    queue.addOperation(op);
    // If the step waited for the first answer before asking further, the count would stay at 1 and
    // this wait would run out after 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.heldCount() == 4; }, 10000)) << "0, 150, 300 and 450 asked for";
    client.deliverHeldLastFirst(); // the empty page at 450, then 300, then 150, then the first page
    client.setHolding(false);
    client.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->isFinished(); }, 10000));
    settle(10);
    EXPECT_FALSE(report.error.has_value());
    QStringList offsets;
    for (const auto &call : client.calls(QStringLiteral("search")))
        offsets.append(call.arguments[1]);
    // Four offsets and no repeats: a page that came too early is kept until its turn, not asked
    // for again.
    EXPECT_EQ(offsets,
        (QStringList {
            QStringLiteral("0"), QStringLiteral("150"), QStringLiteral("300"), QStringLiteral("450") }));
    // The same progress as when the pages come in order. Importing on arrival would have begun
    // with the 20 issues of the page at 300.
    EXPECT_EQ(progress, (QList<std::pair<qint64, qint64>> { { 150, 320 }, { 300, 320 } }));
    // A failed count becomes -1, so it shows as a mismatch with the expected number.
    EXPECT_EQ(inWorker([&] { return workerContext()->count(FetchRequest(Issue::entityName())).valueOr(-1); }), 320);
}

// A second sync of the same answers takes its issues as unchanged, but for one edited here
// since: that one is imported again and has the answer's summary back; every issue has
// its time of sync moved on.
TEST_F(BoardSync, IssuesForIdsSyncedAgainTakeOnlyWhatChangedSinceAsChanged)
{
    QList<qint64> all;
    for (qint64 id = 1; id <= 200; ++id)
        all.append(id);
    // Prepares a full set of answers for each run: 150 issues, then 50, then the empty page at
    // 300. Both runs thus get the same content, and any difference in the store comes from the
    // edit between them.
    const auto sync = [&] {
        client.answerJson(QStringLiteral("search"), searchPage(all.mid(0, 150), 0, 150, 200));
        client.answerJson(QStringLiteral("search"), searchPage(all.mid(150), 150, 150, 200));
        client.answerJson(QStringLiteral("search"), searchPage({}, 300, 150, 200));
        StepReport report;
        auto op = FetchIssuesForIdsOperation::create(MainViewSyncOperation::issues, client, boardId, workerContext(),
                                                     nullptr, recordInto(report, MainViewSyncOperation::issues));
        op->setIssueIdsInBoardToFetch(all);
        run(op);
        EXPECT_FALSE(report.error.has_value());
    };
    const auto lastSyncs = [&] {
        return inWorker([&] {
            QList<double> times;
            // Issues 1 and 100 are on the first page and 200 is on the second, so the times cover
            // both pages.
            for (qint64 id : {qint64(1), qint64(100), qint64(200)})
                times.append(findIssue(id, *workerContext())->lastSync());
            return times;
        });
    };
    sync();
    // Read before the edit, as this is the value that the second sync has to bring back. Issue 160
    // is on the second page.
    const QString answered = inWorker([&] { return findIssue(160, *workerContext())->summary(); });
    const QList<double> first = lastSyncs();
    findIssue(160, mainContext())->setSummary(QStringLiteral("Edited here"));
    saveMain();
    // The times are compared with a strict greater-than below, so the clock needs a moment to move
    // on between the two syncs.
    QTest::qWait(5);
    sync();
    EXPECT_EQ(inWorker([&] { return findIssue(160, *workerContext())->summary(); }), answered);
    const QList<double> second = lastSyncs();
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(second[i], first[i]) << i;
    // Still 200: the second sync found the stored issues again and inserted no duplicates.
    EXPECT_EQ(inWorker([&] { return workerContext()->count(FetchRequest(Issue::entityName())).valueOr(-1); }), 200);
}

// A cloud site pages by token: nothing is asked for on a guess, each page follows the
// token of the one before.
TEST_F(BoardSync, IssuesForIdsOnACloudSiteAskForEachPageByTheTokenBeforeIt)
{
    // Set before the step is created and run, so that it pages by token from its first request.
    client.setAccountType(AccountType::cloud);
    QList<qint64> all;
    for (qint64 id = 1; id <= 320; ++id)
        all.append(id);
    // Turns an offset page into a token page: startAt and maxResults are taken out, and the page
    // carries either the token of the next one or, when token is null, the mark that it is the
    // last.
    const auto tokenPage = [&](qsizetype from, qsizetype count, const char *token) {
        QJsonObject page = QJsonDocument::fromJson(searchPage(all.mid(from, count), 0, 150, std::nullopt)).object();
        page.remove(QStringLiteral("startAt"));
        page.remove(QStringLiteral("maxResults"));
        if (token)
            page.insert(QStringLiteral("nextPageToken"), QString::fromLatin1(token));
        else
            page.insert(QStringLiteral("isLast"), true);
        return json(page);
    };
    // The first page answers the search itself and the later ones the request for a next page. The
    // tokens "b" and "c" must come back in that order, and the last page carries none, which ends
    // the reading without an empty page.
    client.answerJson(QStringLiteral("search"), tokenPage(0, 150, "b"));
    client.answerJson(QStringLiteral("searchNextPage"), tokenPage(150, 150, "c"));
    client.answerJson(QStringLiteral("searchNextPage"), tokenPage(300, 20, nullptr));
    StepReport report;
    auto op = FetchIssuesForIdsOperation::create(MainViewSyncOperation::issues, client, boardId,
        workerContext(), nullptr, recordInto(report, MainViewSyncOperation::issues));
    op->setIssueIdsInBoardToFetch(all);
    run(op);
    EXPECT_FALSE(report.error.has_value());
    // One search shows that no offsets were guessed; the rest of the 320 issues came through the
    // tokens.
    EXPECT_EQ(client.calls(QStringLiteral("search")).size(), 1);
    QStringList tokens;
    for (const auto &call : client.calls(QStringLiteral("searchNextPage")))
        tokens.append(call.arguments[1]);
    EXPECT_EQ(tokens, (QStringList { QStringLiteral("b"), QStringLiteral("c") }));
    EXPECT_EQ(inWorker([&] { return workerContext()->count(FetchRequest(Issue::entityName())).valueOr(-1); }), 320);
}

// Columns and backlog are filled after all pages are in, so a failure midway must leave their
// former contents, while the pages already imported stay in the store.
TEST_F(BoardSync, IssuesForIdsErrorOnSecondPageKeepsColumnsAndBacklog)
{
    Column *done = Column::insertNew(mainContext());
    done->setId(12);
    done->addToStatus(Status::create(3, mainContext()));
    board->addToColumns(done);
    // Issue 900 is not among the ids fetched. It marks the former contents of both the column and
    // the backlog.
    Issue *placed = makeIssue(900, mainContext());
    done->addToIssues(placed);
    board->addToBacklog(placed);
    saveMain();
    // Pages of two: the first one comes, every later one fails.
    client.handle(QStringLiteral("search"), [](const FakeJiraClient::Call &call) {
        // The total of 4 with two issues a page makes the step need a second page, which then
        // fails.
        if (call.arguments[1] == QStringLiteral("0"))
            return FakeJiraClient::Answer { searchPage({ 1, 2 }, 0, 2, 4), 200, {} };
        return FakeJiraClient::Answer {
            std::nullopt, 500, ZuvoDataKitError::custom(QStringLiteral("t"), QStringLiteral("down")) };
    });
    StepReport report;
    auto op = FetchIssuesForIdsOperation::create(MainViewSyncOperation::issues, client, boardId,
        workerContext(), nullptr, recordInto(report, MainViewSyncOperation::issues));
    op->setIssueIdsInBoardToFetch({ 1, 2, 3, 4 });
    op->setIssueIdsPerStatusForColumns({ { 3, { 1, 2, 3, 4 } } });
    run(op);
    ASSERT_TRUE(report.error.has_value());
    EXPECT_EQ(inWorker([&] { return findIssue(1, *workerContext()) != nullptr; }), true)
        << "the first page stays imported";
    // The one issue is 900. Had the column been filled from the first page, issues 1 and 2 would
    // be in it.
    EXPECT_EQ(inWorker([&] { return (*workerBoard()->columns().begin())->issuesCount(); }), 1);
    EXPECT_EQ(inWorker([&] { return workerBoard()->backlogCount(); }), 1);
}

// A board none of whose issues the store holds loads them with the indexes of the
// relationships put off, but the parent's, which the store's triggers find subtasks by;
// they are all there again when the step ends, whether it succeeds or a page fails. With
// one of its issues stored, the load keeps every index.
struct FirstLoadCase
{
    // Becomes the suffix of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    const char *name;
    bool oneStored;
    bool secondPageFails;
    // Expected result: whether the relationship indexes are missing while the pages are being
    // loaded.
    bool putOff;
};

// BoardSync is already a test fixture, so only the parameter interface is added to it for TEST_P.
class FirstLoad : public BoardSync, public testing::WithParamInterface<FirstLoadCase>
{
};

TEST_P(FirstLoad, PutsOffTheRelationshipsIndexesOnlyForANewBoardAndEndsWithAll)
{
    const FirstLoadCase &c = GetParam();
    if (c.oneStored) {
        // Issue 3 comes with the second page. Its index check happens before that page is
        // answered, so the case shows that a stored issue counts even when the first page does not
        // contain it.
        makeIssue(3, mainContext());
        saveMain();
    }
    // Taken before the load, as the list that the store has to match again at the end.
    const QStringList every = storeIndexNames(storePath());
    QStringList during;
    client.handle(QStringLiteral("search"), [&](const FakeJiraClient::Call &call) {
        const QString startAt = call.arguments[1];
        if (startAt == QStringLiteral("0"))
            return FakeJiraClient::Answer { searchPage({ 1, 2 }, 0, 2, 4), 200, {} };
        if (startAt == QStringLiteral("2")) {
            // The indexes are looked at from inside the request because they are missing only
            // during the load. Offset 2 cannot be an early guess: those go by pages of 150, and 2
            // follows from the first answer's page size.
            during = storeIndexNames(storePath()); // the first page is in
            if (c.secondPageFails)
                return FakeJiraClient::Answer {
                    std::nullopt, 500, ZuvoDataKitError::custom(QStringLiteral("t"), QStringLiteral("down")) };
            return FakeJiraClient::Answer { searchPage({ 3, 4 }, 2, 2, 4), 200, {} };
        }
        // Serves the closing page at offset 4 and also the offsets guessed before the page size
        // was known.
        return FakeJiraClient::Answer { searchPage({}, 4, 2, 4), 200, {} };
    });
    StepReport report;
    auto op = FetchIssuesForIdsOperation::create(MainViewSyncOperation::issues, client, boardId, workerContext(),
                                                 nullptr, recordInto(report, MainViewSyncOperation::issues));
    op->setIssueIdsInBoardToFetch({ 1, 2, 3, 4 });
    run(op);
    EXPECT_EQ(report.error.has_value(), c.secondPageFails);
    // Without this, a handler never asked for offset 2 would leave the list empty, and the checks
    // for missing indexes would pass for the wrong reason.
    ASSERT_FALSE(during.isEmpty());
    EXPECT_EQ(!during.contains(QStringLiteral("ZI_Issue_status")), c.putOff);
    EXPECT_EQ(!during.contains(QStringLiteral("ZI_Comment_issue")), c.putOff);
    EXPECT_TRUE(during.contains(QStringLiteral("ZI_Issue_parent")));
    EXPECT_TRUE(during.contains(QStringLiteral("ZI_Issue_id")));
    EXPECT_EQ(storeIndexNames(storePath()), every);
    EXPECT_FALSE(inWorker([&] { return workerContext()->defersIndexes(); }));
    // A failing second page leaves issues 1 and 2, and 3 as well where it was stored before. A
    // full load gives 4 in either case, as a stored issue 3 is updated and not doubled.
    EXPECT_EQ(inWorker([&] { return workerContext()->count(FetchRequest(Issue::entityName())).valueOr(-1); }),
              c.secondPageFails ? (c.oneStored ? 3 : 2) : 4);
}

// The failing page is paired with a new board, where indexes have been put off and must be
// restored on the error path too.
INSTANTIATE_TEST_SUITE_P(Cases, FirstLoad,
    testing::Values(FirstLoadCase { "newBoard", false, false, true },
        FirstLoadCase { "newBoardWithAFailingPage", false, true, true },
        FirstLoadCase { "boardWithAStoredIssue", true, false, false }),
    [](const testing::TestParamInfo<FirstLoadCase> &info) { return std::string(info.param.name); });

// No ids are set on the operation, so it has nothing to fetch, yet it still has to finish its work
// on the columns.
TEST_F(BoardSync, IssuesForNoIdsSendNothingAndEmptyTheColumns)
{
    Column *done = Column::insertNew(mainContext());
    done->setId(12);
    board->addToColumns(done);
    done->addToIssues(makeIssue(900, mainContext()));
    saveMain();
    StepReport report;
    run(FetchIssuesForIdsOperation::create(MainViewSyncOperation::issues, client, boardId, workerContext(),
        nullptr, recordInto(report, MainViewSyncOperation::issues)));
    EXPECT_EQ(report.calls, 1);
    EXPECT_FALSE(report.error.has_value());
    // Counts requests of every kind, not just searches.
    EXPECT_EQ(client.callCount(), 0);
    // Issue 900 is taken out of the column: an empty set of ids means that the column is now
    // empty, unlike an error, which leaves it alone.
    EXPECT_EQ(inWorker([&] { return (*workerBoard()->columns().begin())->issuesCount(); }), 0);
}

} // namespace
