/*
 * Runs the whole chain of board operations against a local HTTP site and checks what ends up in
 * the store. The test saves a bare board, queues the chain, waits for its last operation, and then
 * compares the reported steps, the stored counts and the requests the server saw. The counts are
 * read in the worker context and carried out as plain values.
 */
#include "Accounts/AccountManagerService.h"
#include "ListeningJiraSite.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSession.h"
#include "OperationTestSupport.h"
#include "Persistence/FetchRequest.h"

#include <QJsonDocument>

namespace {

// Adds nothing to OperationTest; it gives the test a suite name of its own.
class BoardChainEndToEnd : public OperationTest
{
};

TEST_F(BoardChainEndToEnd, FullBoardChainOverRealHttpFillsColumnsSprintsBacklogAndIssues)
{
    ListeningJiraSite site(200);
    ASSERT_TRUE(site.listening);
    JiraAPIClient &jira = *site.client;
    Board *board = Board::insertNew(mainContext());
    board->setId(site.boardId());
    saveMain();

    QList<MainViewSyncOperation> steps;
    QList<std::optional<ZuvoDataKitError>> errors;
    // The callback writes to steps and errors by reference, so both must outlive the chain. It
    // appends to both at once, which lets errors[i] belong to steps[i].
    const auto chain = addFullBoardChain(queue, jira, workerContext(), site.boardId(),
        [&](MainViewSyncOperation step, std::optional<ZuvoDataKitError> error) {
            steps.append(step);
            errors.append(error);
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return chain.last()->isFinished(); }, 60000));
    settle();

    using S = MainViewSyncOperation;
    // Comparing whole lists checks the order too, and fails on a step that is missing or reported
    // twice.
    EXPECT_EQ(steps,
        (QList<S> { S::boardConfiguration, S::boardProjects, S::permissions, S::boardEpics, S::boardSprints,
            S::board, S::backlog, S::issues, S::createMeta }));
    for (qsizetype i = 0; i < errors.size(); ++i)
        EXPECT_FALSE(errors[i].has_value())
            << "step " << i << ": " << qPrintable(errors[i] ? errors[i]->description() : QString());

    struct Stored
    {
        QString filterId;
        int projects = 0, sprints = 0, backlog = 0, issues = 0, issueTypes = 0;
        QMap<qint64, int> issuesPerColumn;
    };
    // Only numbers and a string leave the worker, no managed objects. The test inserts a single
    // board, so first() takes it. A failed issue count turns into -1, which cannot pass for 200.
    const Stored stored = inWorker([&] {
        Stored s;
        FetchRequest request(Board::entityName());
        Board *b = workerContext()->fetch<Board>(request).value().first();
        s.filterId = b->filterId();
        s.projects = b->projectsCount();
        s.sprints = b->sprintsCount();
        s.backlog = b->backlogCount();
        for (const Column *column : b->columns())
            s.issuesPerColumn.insert(column->id(), column->issuesCount());
        s.issues = workerContext()->count(FetchRequest(Issue::entityName())).valueOr(-1);
        for (const Project *project : b->projects())
            s.issueTypes += project->issueTypesCount();
        return s;
    });
    EXPECT_EQ(stored.filterId, QStringLiteral("12116"));
    EXPECT_EQ(stored.projects, 1);
    EXPECT_EQ(stored.sprints, 2) << "the active and the future sprint, as the chain asks";
    EXPECT_EQ(stored.issues, 200);
    EXPECT_EQ(stored.backlog, 200) << "the active sprint's issues too, as a site's backlog plans them";
    // Every column of the board has an entry, so an extra column fails as well. 80 + 80 leaves at
    // least 40 of the 200 issues in neither column.
    EXPECT_EQ(stored.issuesPerColumn, (QMap<qint64, int> { { 11, 80 }, { 12, 80 } }));
    EXPECT_EQ(stored.issueTypes, 4);

    // The searches went out as the client builds them, authenticated, page by page.
    int searches = 0;
    // The authorization header is checked on every request, not just on the searches.
    for (const auto &request : site.server->requests()) {
        EXPECT_EQ(request.headers.value("authorization"),
            QByteArray("Basic ") + QByteArray("user0:secret").toBase64());
        if (request.path == u"/rest/api/2/search") {
            EXPECT_EQ(request.method, QByteArray("POST"));
            ++searches;
        }
    }
    // The pages hold 150, 50 and 0 issues: the short second page does not end the run.
    EXPECT_EQ(searches, 3) << "200 issues at 150 a page, and the empty page that ends the run";
}

} // namespace
