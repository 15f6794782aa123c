/*
 * Runs the sidebar fetches and a full board chain against a generated site while the answers to
 * one path at a time are broken, for a server and for a cloud site. A first undisturbed run gives
 * the reference: the board as text, the ids already shared and the paths that were requested. Each
 * later round breaks one path, runs the chain, heals the session and runs it again. The rounds
 * share one store, so damage that a healthy sync does not repair shows up in the comparison with
 * the reference. The client and the test hold the same session, which is how the test switches the
 * breakage on and off.
 */
#include "AnswerMutations.h"
#include "ListeningJiraSite.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/ZuvoModel.h"
#include "NetworkKit/JiraAPIClient.h"
#include "OperationTestSupport.h"
#include "Operations/FetchBoardsOperation.h"
#include "Operations/FetchProjectsOperation.h"
#include "Persistence/FetchRequest.h"
#include "Testing/JiraSiteSession.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace {

// A small generated site (six issues, two pages of search) of either kind, its answers
// broken one kind at a time (see AnswerMutations), read by the sidebar's fetches and a
// board's whole chain into one store: every chain ends, leaves nothing unsaved, and the
// healthy sync after it brings the board back as it was, with no two objects of one id.
class BrokenAnswers : public OperationTest, public ::testing::WithParamInterface<JiraSite::Kind>
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone, so the macro ends
        // this one too instead of going on without a store.
        ASSERT_NO_FATAL_FAILURE(OperationTest::SetUp());
        JiraSiteGenerator::Options options;
        options.issues = 6;
        options.people = 3;
        options.labels = 2;
        JiraSite::Options siteOptions;
        siteOptions.kind = GetParam();
        siteOptions.maximumSearchResults = 4; // two pages of issues
        // The site's time stands still at the generator's own, so two runs cannot differ by the
        // clock. It is captured by value because options ends with this function.
        siteOptions.clock = [now = options.now] { return now; };
        m_boardId = options.boardId;
        // The breaking session wraps the site's session, so requests pass through it on their way
        // to the site.
        session = std::make_shared<BreakingSession>(std::make_shared<JiraSiteSession>(
            std::make_shared<JiraSite>(JiraSiteGenerator::make(options), siteOptions)));
        client = std::make_unique<JiraAPIClient>(
            std::make_shared<SiteAccount>(QStringLiteral("jira.invalid"),
                GetParam() == JiraSite::Kind::cloud ? AccountType::cloud : AccountType::server), session);
        // The chain is told only the board's id and works in the worker context, so the board is
        // made and saved here first.
        Board *board = Board::insertNew(mainContext());
        board->setId(m_boardId);
        saveMain();
    }

    // Runs the sidebar's fetches and the board's whole chain; false when they did not end
    // in time.
    bool runChain(QStringList *errors = nullptr)
    {
        const auto sidebar = [errors](SidebarSyncOperation, SidebarFetchOperation::Result result) {
            if (std::holds_alternative<ZuvoDataKitError>(result) && errors)
                errors->append(std::get<ZuvoDataKitError>(result).description());
        };
        const QList<std::shared_ptr<ConcurrentOperation>> lists = {
            FetchBoardsOperation::create(SidebarSyncOperation::boards, *client, workerContext(), sidebar),
            FetchProjectsOperation::create(SidebarSyncOperation::projects, *client, workerContext(), sidebar),
        };
        queue.addOperations(lists);
        const auto chain = addFullBoardChain(queue, *client, workerContext(), m_boardId,
            [errors](MainViewSyncOperation, std::optional<ZuvoDataKitError> error) {
                if (error && errors)
                    errors->append(error->description());
            });
        // Waiting for the last operation of the chain is not enough: the two sidebar fetches share
        // the queue and may end later.
        return runEventsUntil(
            [&] { return chain.last()->isFinished() && lists[0]->isFinished() && lists[1]->isFinished(); }, 30000);
    }

    // What a sync must bring back whatever came before it: the board's columns and their
    // issues, its backlog and sprints, and each issue's key, summary and status.
    QString boardState()
    {
        // The state leaves the worker as plain text, so no managed object is touched outside its
        // context.
        return inWorker([&] {
            QStringList lines;
            FetchRequest request(Board::entityName());
            Board *board = workerContext()->fetch<Board>(request).value().first();
            lines << QStringLiteral("filter %1 rank %2").arg(board->filterId(), board->rankCustomFieldKey());
            QStringList columns;
            for (const Column *column : board->columns()) {
                QStringList ids;
                for (const Issue *issue : column->issues())
                    ids << QString::number(issue->id());
                // Sorted as text ("10" before "9"), which is enough here: the order only has to be
                // the same in two runs, whatever order the relation gives.
                std::sort(ids.begin(), ids.end());
                columns << QStringLiteral("column %1: %2").arg(column->id()).arg(ids.join(u' '));
            }
            std::sort(columns.begin(), columns.end());
            lines << columns;
            QStringList backlog;
            // The form of arg() with several strings replaces them in one pass, so a "%2" inside a
            // summary stays as it is.
            for (const Issue *issue : board->backlog())
                backlog << QStringLiteral("%1 %2 %3").arg(issue->key(), issue->summary(),
                    issue->status() ? issue->status()->name() : QStringLiteral("-"));
            std::sort(backlog.begin(), backlog.end());
            lines << backlog;
            QStringList sprints;
            for (const Sprint *sprint : board->sprints())
                sprints << QStringLiteral("sprint %1 %2").arg(sprint->id()).arg(sprint->name());
            std::sort(sprints.begin(), sprints.end());
            lines << sprints;
            return lines.join(u'\n');
        });
    }

    // Reads the store file through a connection of its own. A sound database answers with the
    // single row "ok"; a file that does not open gives an empty string, which fails the comparison
    // as well.
    QString integrity()
    {
        sqlite3 *db = nullptr;
        QString result;
        if (sqlite3_open_v2(storePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW)
                result += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            sqlite3_finalize(statement);
        }
        // SQLite wants the handle closed even when opening failed, and closing a null one does
        // nothing.
        sqlite3_close(db);
        return result;
    }

    std::shared_ptr<BreakingSession> session;
    std::unique_ptr<JiraAPIClient> client;

private:
    qint64 m_boardId = 0;
};

TEST_P(BrokenAnswers, TheSidebarAndBoardChainEndsOnEveryBrokenAnswerAndAHealthySyncRestoresTheBoard)
{
    ASSERT_TRUE(runChain());
    const QString healthy = boardState();
    // Ids shared after the healthy run are the measure, rather than an empty map, so the later
    // check fails on a change from this state.
    const QMap<QString, int> sharedAtFirst = inWorker([&] { return sharedIds(*workerContext()); });
    const QStringList paths = session->paths();
    // Guards the loop below, which would pass without testing anything if no paths had been
    // recorded.
    ASSERT_GE(paths.size(), 8);
    const int perPath = brokenAnswersPerPath(6);
    const quint64 seed = brokenAnswersSeed();
    for (const QString &path : paths) {
        if (brokenAnswersVerbose())
            qInfo("path %s", qPrintable(path));
        for (int index = 0; index < perPath; ++index) {
            session->breakAnswersTo(path, seed, index);
            QStringList errors;
            const bool ended = runChain(&errors);
            // Put together after the run, since the session can tell what it applied only once
            // answers have gone through it.
            const QString what = path + QStringLiteral(": ") + session->applied().join(QStringLiteral("; "));
            SCOPED_TRACE(qPrintable(what));
            if (brokenAnswersVerbose())
                qInfo("%s", qPrintable(what));
            // Fatal, because a chain still running would mix with the healthy run that follows.
            ASSERT_TRUE(ended) << "the chain did not end";
            EXPECT_FALSE(inWorker([&] { return workerContext()->hasChanges(); }))
                << "unsaved changes left behind";
            session->heal();
            ASSERT_TRUE(runChain());
            EXPECT_EQ(boardState(), healthy);
            EXPECT_EQ(inWorker([&] { return sharedIds(*workerContext()); }), sharedAtFirst)
                << "objects of one id stored twice";
        }
    }
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
}

// Names the two instances by the kind of site, where gtest would otherwise number them.
INSTANTIATE_TEST_SUITE_P(Sites, BrokenAnswers, ::testing::Values(JiraSite::Kind::server, JiraSite::Kind::cloud),
    [](const auto &info) { return info.param == JiraSite::Kind::cloud ? "Cloud" : "Server"; });

} // namespace
