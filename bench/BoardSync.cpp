// The full board chain for a board of 2,000 issues served over real HTTP by the fake
// Jira site, beside the time of fetching the same pages alone (no import) in the same run.

#include "Accounts/AccountManagerService.h"
#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "Model/Board.h"
#include "Model/ZuvoModel.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSession.h"
#include "Operations/JqlText.h"
#include "Operations/OperationQueue.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kIssues = 2000;

// Runs the event loop until done() holds or the time is up.
template <class F>
bool waitFor(F done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    QTimer tick; // wakes the loop now and then, so the deadline is seen
    tick.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}


void BM_FullBoardChain(benchmark::State &state)
{
    ListeningFakeJiraSite site(kIssues);
    qint64 requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        PersistentContainer container(zuvoModel(), dir.filePath(QStringLiteral("store.sqlite")));
        if (!container.load()) {
            state.SkipWithError("store does not open");
            return;
        }
        Board *board = Board::insertNew(*container.viewContext());
        board->setId(FakeJiraSite::boardId);
        (void)container.viewContext()->save();
        site.server.clearRequests();
        OperationQueue queue(3);
        bool failed = false;
        state.ResumeTiming();

        const auto chain = addFullBoardChain(queue, *site.client, container.backgroundContext(), FakeJiraSite::boardId,
                                             [&](MainViewSyncOperation, std::optional<ZuvoDataKitError> error) {
                                                 failed = failed || error.has_value();
                                             });
        if (!waitFor([&] { return chain.last()->isFinished(); }, 300000) || failed) {
            state.SkipWithError("the chain did not finish cleanly");
            return;
        }
        requests = site.server.requests().size();
    }
    state.counters["requests"] = double(requests);
    state.SetItemsProcessed(state.iterations() * kIssues);
}
BENCHMARK(BM_FullBoardChain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same requests, one after another as the chain sends them, with the answers thrown
// away: what the network and the server alone cost.
void BM_FetchSamePagesWithoutImport(benchmark::State &state)
{
    ListeningFakeJiraSite site(kIssues);
    JiraAPIClient &client = *site.client;
    const qint64 board = FakeJiraSite::boardId;
    const QString query = JqlText::idList(site.site->boardIssueIds() + site.site->backlogIssueIds())
        + QStringLiteral(" ORDER BY Rank ASC");
    qint64 requests = 0;
    for (auto _ : state) {
        site.server.clearRequests();
        QList<std::function<void(JiraAPIClientProtocol::Completion)>> calls = {
            [&](auto done) { client.boardConfiguration(board, done); },
            [&](auto done) { client.boardProjects(board, 0, done); },
            [&](auto done) { client.permissions(FakeJiraSite::projectId, std::nullopt, done); },
            [&](auto done) { client.boardEpics(board, 0, done); },
            [&](auto done) { client.boardSprints(board, 0, done); },
            [&](auto done) { client.boardIssues(board, done); },
            [&](auto done) { client.backlog(board, done); },
        };
        for (qint64 startAt = 0; startAt < kIssues + 150; startAt += 150) // and the empty page
            calls.append([&, startAt](auto done) { client.search(query, startAt, done); });
        calls.append([&](auto done) { client.createMeta({FakeJiraSite::projectId}, done); });
        for (const auto &call : calls) {
            bool answered = false;
            call([&](const std::optional<QByteArray> &, const std::optional<URLResponse> &,
                     const std::optional<ZuvoDataKitError> &) { answered = true; });
            waitFor([&] { return answered; }, 60000);
        }
        requests = site.server.requests().size();
    }
    state.counters["requests"] = double(requests);
    state.SetItemsProcessed(state.iterations() * kIssues);
}
BENCHMARK(BM_FetchSamePagesWithoutImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
