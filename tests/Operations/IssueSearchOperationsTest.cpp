/*
 * Checks which JQL the issue searches send, how they page, and what they report. The tests store
 * objects through the main context and save them so that the worker context can find them, queue
 * scripted pages, run an operation, and compare the recorded calls and the stored issues. Queued
 * pages are used in order, so the script of a test has to match the order of its requests. Where
 * input is refused, the proof is twofold: a custom error arrives and the client has recorded no
 * call.
 */
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "OperationTestSupport.h"
#include "Operations/CreateIssueOperation.h"
#include "Operations/FetchBoardUpdatedIssueSinceDateWithinFilterOperation.h"
#include "Operations/FetchIssueOperation.h"
#include "Operations/FetchIssuesForJQLQueryOperation.h"
#include "Operations/FetchProjectIssuesOperation.h"
#include "Operations/FetchProjectIssuesUpdatedSinceDateOperation.h"
#include "Operations/IssueCreationRegistry.h"
#include "Operations/JqlText.h"
#include "Persistence/FetchRequest.h"

#include <limits>

namespace {

class IssueSearch : public OperationTest
{
protected:
    // The report is captured by reference and must outlive the operation. A later call overwrites
    // the error, so the counter is what shows whether a completion ran twice or not at all.
    MainViewFetchOperation::Completion recordInto(StepReport &report)
    {
        return [&report](MainViewSyncOperation step, std::optional<ZuvoDataKitError> error) {
            EXPECT_EQ(step, MainViewSyncOperation::issues);
            ++report.calls;
            report.error = error;
        };
    }
    // Counted through inWorker because the context is the worker's. A failed count becomes -1,
    // which no expected number can equal by accident.
    int issueCount()
    {
        return inWorker(
            [&] { return workerContext()->count(FetchRequest(Issue::entityName())).valueOr(-1); });
    }
};

TEST_F(IssueSearch, UpdatedBoardIssuesAskWithinTheFilterSinceTheLastFullSync)
{
    Board *board = Board::insertNew(mainContext());
    board->setId(35);
    board->setFilterId(QStringLiteral("10203"));
    // The expected query below uses JqlText::sinceDate on the same number, so the test checks
    // where the date goes and does not depend on the time zone.
    board->setLastFullSync(736000000);
    saveMain();
    // Three issues in pages of two: the offsets are 0, 2 and 4. All three issues are in after the
    // second page, yet the search goes on until a page comes back empty.
    client.answerJson(QStringLiteral("search"), searchPage({ 1, 2 }, 0, 2, 3));
    client.answerJson(QStringLiteral("search"), searchPage({ 3 }, 2, 2, 3));
    client.answerJson(QStringLiteral("search"), searchPage({}, 4, 2, 3));
    int completions = 0;
    std::optional<ZuvoDataKitError> error;
    run(FetchBoardUpdatedIssueSinceDateWithinFilterOperation::create(
        client, 35, workerContext(), [&](std::optional<ZuvoDataKitError> e) {
            ++completions;
            error = e;
        }));
    // One completion for the whole search, not one per page.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(error.has_value());
    const auto calls = client.calls(QStringLiteral("search"));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].arguments[0],
        QStringLiteral("filter in (10203) AND updated > '") + JqlText::sinceDate(736000000).value()
            + QStringLiteral("' ORDER BY Rank ASC"));
    EXPECT_EQ(calls[2].arguments[1], QStringLiteral("4"));
    EXPECT_EQ(issueCount(), 3);
}

TEST_F(IssueSearch, UpdatedBoardIssuesRefuseAFilterIdThatIsNotANumber)
{
    // The id is written into "filter in (...)". The first value would close the bracket and add a
    // condition of its own, the second would leave the brackets empty, and the third has only
    // digits but in two groups.
    for (const char *filterId : { "10203) OR (project = SECRET", "", "12 34" }) {
        SCOPED_TRACE(filterId);
        Board *board = Board::insertNew(mainContext());
        board->setId(36);
        board->setFilterId(QString::fromLatin1(filterId));
        saveMain();
        std::optional<ZuvoDataKitError> error;
        run(FetchBoardUpdatedIssueSinceDateWithinFilterOperation::create(
            client, 36, workerContext(), [&](std::optional<ZuvoDataKitError> e) { error = e; }));
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->isCustom());
        // The count is never reset in this loop, so 0 also covers the values tried before.
        EXPECT_EQ(client.callCount(), 0);
        // Removed so that the next round finds one board with id 36, the one with the new filter
        // id.
        mainContext().deleteObject(board);
        saveMain();
    }
}

TEST_F(IssueSearch, CancelledFetchesReportNothing)
{
    Project *project = Project::create(10, mainContext());
    project->setKey(QStringLiteral("ZV"));
    Board *board = Board::insertNew(mainContext());
    board->setId(35);
    board->setFilterId(QStringLiteral("1"));
    IssueList *list = IssueList::insertNew(mainContext());
    list->setUuid(QStringLiteral("L"));
    list->setQuery(QStringLiteral("·status· == \"Open\""));
    saveMain();
    StepReport report;
    int boardCompletions = 0;
    // The list keeps the operations alive, so isFinished() can be asked after the queue has
    // dropped them.
    const QList<std::shared_ptr<ConcurrentOperation>> operations = {
        FetchProjectIssuesOperation::create(
            MainViewSyncOperation::issues, client, 10, workerContext(), nullptr, recordInto(report)),
        FetchProjectIssuesUpdatedSinceDateOperation::create(
            MainViewSyncOperation::issues, client, 10, workerContext(), recordInto(report)),
        FetchIssuesForJQLQueryOperation::create(
            client, QStringLiteral("L"), workerContext(), nullptr, recordInto(report)),
        FetchBoardUpdatedIssueSinceDateWithinFilterOperation::create(
            client, 35, workerContext(), [&](std::optional<ZuvoDataKitError>) { ++boardCompletions; }),
    };
    // Has to come before the first operation is queued; otherwise some could finish before the
    // cancellation.
    client.setHolding(true);
    for (const auto &op : operations) {
        // The page claims two issues and brings one. A search that ignored the cancellation would
        // ask for more and raise the call count above 3.
        client.answerJson(QStringLiteral("search"), searchPage({ 1 }, 0, 1, 2));
        queue.addOperation(op);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.heldCount() == 3; }, 5000)); // at most 3 at once
    // Cancelling before the release makes the answers arrive at operations that are already
    // cancelled, the case in which a late completion or a stored issue could slip through.
    queue.cancelAllOperations();
    client.releaseHeld();
    for (const auto &op : operations)
        ASSERT_TRUE(QTest::qWaitFor([&] { return op->isFinished(); }, 5000));
    // That something did not happen can be checked only after pending deliveries have had their
    // turn.
    settle();
    EXPECT_EQ(report.calls, 0);
    EXPECT_EQ(boardCompletions, 0);
    EXPECT_EQ(client.callCount(), 3) << "the fourth was cancelled before it started and sent nothing";
    EXPECT_EQ(issueCount(), 0);
}

TEST_F(IssueSearch, ProjectIssuesQuoteTheKeyReportProgressAndTidyDrafts)
{
    Project *project = Project::create(10, mainContext());
    // The quote inside the key shows the escaping: Z"V has to reach the server as "Z\"V".
    project->setKey(QStringLiteral("Z\"V"));
    project->setLastFullSync(736000000);
    // Marked as being created, but neither registered as running nor held by a window, so this is
    // the draft the fetch has to delete.
    Issue *leftover = makeIssue(QStringLiteral("draft-1"), mainContext());
    leftover->setIsBeingCreated(true);
    leftover->setProject(project);
    Issue *running = makeIssue(QStringLiteral("draft-2"), mainContext());
    running->setIsBeingCreated(true);
    running->setProject(project);
    // Held by an open create-issue window from before its first save.
    Issue *open = makeIssue(QStringLiteral("draft-3"), mainContext());
    open->setIsBeingCreated(true);
    open->setProject(project);
    IssueCreationRegistry::hold(open);
    saveMain();
    // Read after the save. The registry takes the id here, while hold() above took the issue
    // itself before it was saved.
    const ObjectId runningId = running->objectID();
    IssueCreationRegistry::add(runningId);

    client.answerJson(QStringLiteral("search"), searchPage({ 1, 2 }, 0, 2, 3));
    client.answerJson(QStringLiteral("search"), searchPage({ 3 }, 2, 2, 3));
    client.answerJson(QStringLiteral("search"), searchPage({}, 4, 2, 3));
    QList<std::pair<qint64, qint64>> progress;
    StepReport report;
    run(FetchProjectIssuesOperation::create(
        MainViewSyncOperation::issues, client, 10, workerContext(),
        [&](qint64 done, qint64 total) {
            progress.append({ done, total });
        },
        recordInto(report)));
    // The registry is reached through static functions and outlasts the test, so the entry is
    // taken out again here and the hold further down. The checks between them are EXPECT, which do
    // not leave the test early and skip the release.
    IssueCreationRegistry::remove(runningId);
    EXPECT_FALSE(report.error.has_value());
    EXPECT_EQ(
        client.calls().first().arguments[0], QStringLiteral("project IN (\"Z\\\"V\") ORDER BY updated DESC"));
    // One entry for three pages: after the first, 2 of 3 issues are in. The page that completes
    // the count and the empty one add nothing.
    EXPECT_EQ(progress, (QList<std::pair<qint64, qint64>> { { 2, 3 } }));
    // Returns the keys as strings, since the issues themselves belong to the worker's context.
    // They are sorted because the request sets no order.
    const auto drafts = inWorker([&] {
        QStringList keys;
        FetchRequest request(Issue::entityName());
        request.setPredicate(Predicate::fromFormat(QStringLiteral("isBeingCreated == %@"), { true }));
        for (const Issue *issue : workerContext()->fetch<Issue>(request).valueOr({}))
            keys.append(issue->key());
        keys.sort();
        return keys;
    });
    IssueCreationRegistry::release(open);
    EXPECT_EQ(drafts, (QStringList { QStringLiteral("draft-2"), QStringLiteral("draft-3") }))
        << "a draft whose creation runs is kept, and one a window holds";

    client.answerJson(QStringLiteral("search"), searchPage({}, 0, 2, 0));
    run(FetchProjectIssuesUpdatedSinceDateOperation::create(
        MainViewSyncOperation::issues, client, 10, workerContext(), recordInto(report)));
    // The log still holds the calls of the first operation, hence last(). This query adds the date
    // and sorts by rank, where the full fetch sorts by update time.
    EXPECT_EQ(client.calls().last().arguments[0],
        QStringLiteral("project IN (\"Z\\\"V\") AND updated > '") + JqlText::sinceDate(736000000).value()
            + QStringLiteral("' ORDER BY Rank ASC"));
}

TEST_F(IssueSearch, ALastSyncThatIsNoDateIsAnErrorWithoutRequest)
{
    Board *board = Board::insertNew(mainContext());
    board->setId(35);
    board->setFilterId(QStringLiteral("10203"));
    // A finite number, but far beyond any date; the project below gets infinity. Both kinds have
    // to be refused.
    board->setLastFullSync(1e300);
    Project *project = Project::create(10, mainContext());
    project->setKey(QStringLiteral("ZV"));
    project->setLastFullSync(std::numeric_limits<double>::infinity());
    saveMain();
    std::optional<ZuvoDataKitError> boardError;
    run(FetchBoardUpdatedIssueSinceDateWithinFilterOperation::create(
        client, 35, workerContext(), [&](std::optional<ZuvoDataKitError> e) { boardError = e; }));
    StepReport report;
    run(FetchProjectIssuesUpdatedSinceDateOperation::create(
        MainViewSyncOperation::issues, client, 10, workerContext(), recordInto(report)));
    ASSERT_TRUE(boardError.has_value());
    EXPECT_TRUE(boardError->isCustom());
    // The error comes through the normal completion, exactly once.
    EXPECT_EQ(report.calls, 1);
    ASSERT_TRUE(report.error.has_value());
    EXPECT_TRUE(report.error->isCustom());
    EXPECT_EQ(client.callCount(), 0);
}

TEST_F(IssueSearch, MissingProjectOrListIsAnErrorWithoutRequest)
{
    StepReport report;
    // 404 is the id of a project that is not stored, not an HTTP status.
    run(FetchProjectIssuesOperation::create(
        MainViewSyncOperation::issues, client, 404, workerContext(), nullptr, recordInto(report)));
    run(FetchIssuesForJQLQueryOperation::create(
        client, QStringLiteral("nope"), workerContext(), nullptr, recordInto(report)));
    // Both operations write to the same report. The count shows that each reported, while the
    // error kept is that of the second.
    EXPECT_EQ(report.calls, 2);
    ASSERT_TRUE(report.error.has_value());
    EXPECT_TRUE(report.error->isCustom());
    EXPECT_EQ(client.callCount(), 0);
}

TEST_F(IssueSearch, AListsStoredQueryReachesTheServerAsJql)
{
    IssueList *list = IssueList::insertNew(mainContext());
    list->setUuid(QStringLiteral("L"));
    list->setQuery(QStringLiteral(
        "\"·status·\" == \"Open\" AND \"·assignee·\" == \"Me\" AND \"·summary·\" CONTAINS \"a\vb\""));
    saveMain();
    // An empty first page ends the search, so a single request is expected.
    client.answerJson(QStringLiteral("search"), searchPage({}, 0, 50, 0));
    StepReport report;
    run(FetchIssuesForJQLQueryOperation::create(
        client, QStringLiteral("L"), workerContext(), nullptr, recordInto(report)));
    EXPECT_FALSE(report.error.has_value());
    const auto calls = client.calls(QStringLiteral("search"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].arguments[0],
        QStringLiteral("status = \"Open\" AND assignee = currentUser() AND summary ~ \"a\\u000bb\""));
}

TEST_F(IssueSearch, CloudSearchesFollowTheNextPageToken)
{
    IssueList *list = IssueList::insertNew(mainContext());
    list->setUuid(QStringLiteral("L"));
    list->setQuery(QStringLiteral("·status· == \"Open\""));
    saveMain();
    // This answer has a token and no total, which is how the operation learns to go on by token
    // and not by offset.
    client.answerJson(
        QStringLiteral("search"), R"({"issues":[{"id":"1","key":"ZV-1","fields":{}}],"nextPageToken":"t2"})");
    // Queued under its own name. Had the operation asked for the second page with "search", this
    // answer would not have been used.
    client.answerJson(QStringLiteral("searchNextPage"),
        R"({"issues":[{"id":"2","key":"ZV-2","fields":{}}],"isLast":true})");
    StepReport report;
    run(FetchIssuesForJQLQueryOperation::create(
        client, QStringLiteral("L"), workerContext(), nullptr, recordInto(report)));
    EXPECT_FALSE(report.error.has_value());
    const auto next = client.calls(QStringLiteral("searchNextPage"));
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(next[0].arguments[1], QStringLiteral("t2"));
    // One call for each page: isLast ends the search without a further request for an empty page.
    EXPECT_EQ(client.calls().size(), 2);
    EXPECT_EQ(issueCount(), 2);
}

TEST_F(IssueSearch, FetchIssueAsksForItsParentAndClearsTheCreationMark)
{
    Issue *parent = makeIssue(20, mainContext());
    Issue *subtask = makeIssue(21, mainContext());
    subtask->setParent(parent);
    // Set so that the last check can show that fetching the issue clears it.
    subtask->setIsBeingCreated(true);
    saveMain();
    ActionOperation::Completion completion
        = [](ConcurrentOperation::Kind kind, std::optional<ZuvoDataKitError> error) {
              EXPECT_EQ(kind, ConcurrentOperation::Kind::fetchIssue);
              EXPECT_FALSE(error.has_value());
          };
    // Both issues fit on this page and its total is 2, so one request is enough.
    client.answerJson(QStringLiteral("search"), searchPage({ 21, 20 }, 0, 50, 2));
    // The flag true adds the parent, giving "id IN (21, 20)" with the issue itself first. The
    // second run passes false and asks for 21 alone, although the parent is still set.
    run(FetchIssueOperation::create(subtask->objectID(), ConcurrentOperation::Kind::fetchIssue, true, client,
        workerContext(), completion));
    client.answerJson(QStringLiteral("search"), searchPage({ 21 }, 0, 50, 1));
    run(FetchIssueOperation::create(subtask->objectID(), ConcurrentOperation::Kind::fetchIssue, false, client,
        workerContext(), completion));
    const auto calls = client.calls(QStringLiteral("search"));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].arguments[0], QStringLiteral("id IN (21, 20)"));
    EXPECT_EQ(calls[1].arguments[0], QStringLiteral("id IN (21)"));
    // Looked up again in the worker's context, where the operation stored its result, and not read
    // from the object of the main context.
    EXPECT_FALSE(inWorker([&] { return findIssue(21, *workerContext())->isBeingCreated(); }));
}

} // namespace
