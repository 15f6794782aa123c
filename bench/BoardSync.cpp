// The full board chain against the generated Jira site over real HTTP, for boards of 2,000,
// 10,000 and 50,000 detailed issues (JiraSiteGenerator: each with its own assignee and
// reporter, status, labels, rank, sprints, epic, story points, estimates, two comments,
// three work logs, an attachment and a link; the site answers on a thread of its own).
//
// BM_FullBoardChain/<issues> times the chain on a new store. In the same iteration, just
// before it, the same requests are sent alone with the answers thrown away (fetch-only):
//   times_fetch, cpu_times_fetch  chain over fetch-only, wall and processor time of the
//                                 process (goal: below 1.3)
//   fetch_ms                      fetch-only, wall time
//   peak_rss_mb                   the process's peak resident memory during the chain, less
//                                 what the site's state holds (site_mb): the site is not the
//                                 program, and the fake site it replaces held none
//   worker_cpu_ms                 processor time of the worker context's thread in the chain
//   worker_busy                   the wall time the worker context's thread spent running
//                                 blocks, over the chain's: near 1, the worker bounds the chain
//   decode_lead_ms                the median time a page of the issues step, once decoded,
//                                 waited for the worker: near 0, the worker waits for the
//                                 decoding threads (or the site) instead
// BM_SecondFullSync/<issues> syncs the same board again into the store of a first sync, then
// a third time, each sync just after a fetch-only of the same requests:
//   first_times_fetch, second_times_fetch, third_times_fetch
//                                 each sync over the fetch-only just before it, wall time;
//                                 the median of the iterations' (three, one at 50,000)
//                                 (goal for the second and the third: below 1.3)
//   first_ms, second_ms, third_ms  their wall times
//   first_fetch_ms, fetch_ms, third_fetch_ms
//                                 the wall times of the fetch-only before each
//   added_heap_mb, added_rss_mb   memory in use after the second sync less after the first
//                                 (resident: once the heap's free memory is given back)
//   third_heap_mb, third_rss_mb   the same for the third sync over the second: what each
//                                 further sync would add
//   first_worker_cpu_ms, second_worker_cpu_ms, third_worker_cpu_ms
//                                 processor time of the worker context's thread in each
//   first_worker_busy, ..., first_decode_lead_ms, ...
//                                 worker_busy and decode_lead_ms (above) of each sync
//
// Goals: times_fetch below 1.3 at every size; the 50,000 chain within 30 times the 2,000
// chain; peak_rss_mb of the 50,000 chain below 250; a second sync adds no memory.

#include "Accounts/AccountManagerService.h"
#include "ListeningJiraSite.h"
#include "Model/Board.h"
#include "Model/ZuvoModel.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSession.h"
#include "Operations/FetchIssuesForIdsOperation.h"
#include "Operations/IdSearchChunks.h"
#include "Operations/OperationQueue.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "common/CpuTime.h"
#include "common/Quantile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>

namespace {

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

// The processor time of the worker context's thread so far.
qint64 workerCpuNanoseconds(ManagedObjectContext &worker)
{
    qint64 time = 0;
    worker.performAndWait([&] { time = CpuTime::thread(); });
    return time;
}

// A line "<name>: <kB> kB" of /proc/self/status, in megabytes.
double statusMegabytes(const QByteArray &name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Starts a new peak: the kernel's high-water mark of resident memory is set to now.
void resetPeakResidentMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// The heap's free memory goes back to the system before each phase, so that both start
// alike: the site shares the process, and a sync gives its heaps back as it ends, which
// would leave the phase after it to fill them again.
void trimHeap()
{
    malloc_trim(0);
}

double heapInUseMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

struct Store
{
    QTemporaryDir dir;
    std::unique_ptr<PersistentContainer> container;

    bool open(qint64 boardId)
    {
        container = std::make_unique<PersistentContainer>(zuvoModel(), dir.filePath(QStringLiteral("store.sqlite")));
        if (!container->load())
            return false;
        Board *board = Board::insertNew(*container->viewContext());
        board->setId(boardId);
        return container->viewContext()->save().ok();
    }
};

// Where a chain's time went: the store worker's busy time (the wall time its thread spent
// in the context's blocks) and how long each page of the issues step, once decoded, waited
// for the worker (the decoding threads' lead over it).
struct ChainFlow
{
    qint64 workerBusyNs = 0;
    QList<qint64> leadsNs;
};

bool runChain(ListeningJiraSite &site, Store &store, ChainFlow *flow = nullptr)
{
    OperationQueue queue(3);
    bool failed = false;
    ManagedObjectContext &worker = *store.container->backgroundContext();
    const qint64 busyBefore = worker.busyNanoseconds();
    const auto chain = addFullBoardChain(queue, *site.client, &worker, site.boardId(),
        [&](MainViewSyncOperation, std::optional<ZuvoDataKitError> error) { failed = failed || error.has_value(); });
    if (!waitFor([&] { return chain.last()->isFinished(); }, 600000) || failed)
        return false;
    if (flow) {
        flow->workerBusyNs += worker.busyNanoseconds() - busyBefore;
        for (const auto &operation : chain)
            if (const auto issues = std::dynamic_pointer_cast<FetchIssuesForIdsOperation>(operation))
                flow->leadsNs += issues->decodingLeads();
    }
    return true;
}

// The critical path of the chains measured: the worker's busy share of their wall time
// (near 1: the worker bounds the chain) and the median lead of the decoded pages over the
// worker (near 0: the worker waits for the decoding).
void reportFlow(benchmark::State &state, const std::string &prefix, const ChainFlow &flow, double chainNs)
{
    std::vector<double> leads(flow.leadsNs.cbegin(), flow.leadsNs.cend());
    state.counters[prefix + "worker_busy"] = chainNs > 0 ? double(flow.workerBusyNs) / chainNs : 0;
    state.counters[prefix + "decode_lead_ms"] = leads.empty() ? 0 : quantile(leads, 0.5) / 1e6;
}

// The requests of the chain, one after another as it sends them, the answers thrown away:
// what the network and the server alone cost.
bool fetchOnly(ListeningJiraSite &site)
{
    JiraAPIClient &client = *site.client;
    const qint64 board = site.boardId();
    QList<std::function<void(JiraAPIClientProtocol::Completion)>> calls = {
        [&](auto done) { client.boardConfiguration(board, done); },
        [&](auto done) { client.boardProjects(board, 0, done); },
        [&](auto done) { client.permissions(site.projectId(), std::nullopt, done); },
        [&](auto done) { client.boardEpics(board, 0, done); },
        [&](auto done) { client.boardSprints(board, 0, done); },
        [&](auto done) { client.boardIssues(board, done); },
        [&](auto done) { client.backlog(board, done); },
    };
    // The pages of each chunk as the site answers them: a chunk before the last ends at
    // its total, the last one reads on to its empty page.
    IdSearchChunks chunks(site.boardIssueIds() + site.backlogIssueIds(), QStringLiteral(" ORDER BY Rank ASC"));
    for (;;) {
        const QString query = chunks.query();
        const qsizetype ids = query.count(QLatin1Char(',')) + 1;
        const qint64 end = chunks.isLastChunk() ? ids + ListeningJiraSite::pageSize : ids;
        for (qint64 startAt = 0; startAt < end; startAt += ListeningJiraSite::pageSize)
            calls.append([&client, query, startAt](auto done) { client.search(query, startAt, done); });
        IssueSearchPage last;
        last.total = ids;
        if (!chunks.advance(last))
            break;
    }
    // The create metadata as the chain reads it: the project's issue types, then each one's fields.
    const QString project = QString::number(site.projectId());
    calls.append([&client, project](auto done) { client.createMetaIssueTypes(project, 0, done); });
    for (const char *type : { "1", "3", "10000", "5" }) {
        calls.append([&client, project, type](auto done) {
            client.createMetaIssueTypeFields(project, QString::fromLatin1(type), 0, done);
        });
    }
    for (const auto &call : calls) {
        bool answered = false;
        bool failed = false;
        call([&](const std::optional<QByteArray> &, const std::optional<URLResponse> &response,
                 const std::optional<ZuvoDataKitError> &error) {
            answered = true;
            failed = error.has_value() || !response || response->statusCode != 200;
        });
        if (!waitFor([&] { return answered; }, 60000) || failed)
            return false;
    }
    return true;
}

void BM_FullBoardChain(benchmark::State &state)
{
    const int issues = int(state.range(0));
    trimHeap();
    const double beforeSite = statusMegabytes("VmRSS");
    ListeningJiraSite site(issues);
    if (!site.listening) {
        state.SkipWithError("the site does not listen");
        return;
    }
    trimHeap();
    const double siteMegabytes = statusMegabytes("VmRSS") - beforeSite;
    qint64 requests = 0;
    double chainNs = 0, fetchNs = 0, chainCpu = 0, fetchCpu = 0, workerCpu = 0, peak = 0;
    ChainFlow flow;
    for (auto _ : state) {
        state.PauseTiming();
        trimHeap();
        QElapsedTimer timer;
        timer.start();
        qint64 cpu = CpuTime::process();
        if (!fetchOnly(site)) {
            state.SkipWithError("a fetch-only request failed");
            return;
        }
        fetchNs += double(timer.nsecsElapsed());
        fetchCpu += double(CpuTime::process() - cpu);
        Store store;
        if (!store.open(site.boardId())) {
            state.SkipWithError("the store does not open");
            return;
        }
        site.server->clearRequests();
        trimHeap();
        resetPeakResidentMemory();
        const qint64 workerStart = workerCpuNanoseconds(*store.container->backgroundContext());
        state.ResumeTiming();

        timer.start();
        cpu = CpuTime::process();
        if (!runChain(site, store, &flow)) {
            state.SkipWithError("the chain did not finish cleanly");
            return;
        }
        chainNs += double(timer.nsecsElapsed());
        chainCpu += double(CpuTime::process() - cpu);

        state.PauseTiming();
        FetchIssuesForIdsOperation::waitForPageThreads(10000);
        workerCpu += double(workerCpuNanoseconds(*store.container->backgroundContext()) - workerStart);
        peak = qMax(peak, statusMegabytes("VmHWM"));
        requests = site.server->requests().size();
        store.container.reset();
        state.ResumeTiming();
    }
    state.counters["requests"] = double(requests);
    state.counters["fetch_ms"] = fetchNs / 1e6 / double(state.iterations());
    state.counters["times_fetch"] = fetchNs > 0 ? chainNs / fetchNs : 0;
    state.counters["cpu_times_fetch"] = fetchCpu > 0 ? chainCpu / fetchCpu : 0;
    state.counters["peak_rss_mb"] = peak - siteMegabytes;
    state.counters["site_mb"] = siteMegabytes;
    state.counters["worker_cpu_ms"] = workerCpu / 1e6 / double(state.iterations());
    reportFlow(state, "", flow, chainNs);
    state.SetItemsProcessed(state.iterations() * issues);
}
BENCHMARK(BM_FullBoardChain)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_SecondFullSync(benchmark::State &state)
{
    const int issues = int(state.range(0));
    ListeningJiraSite site(issues);
    if (!site.listening) {
        state.SkipWithError("the site does not listen");
        return;
    }
    double addedHeap = 0, addedRss = 0, thirdHeap = 0, thirdRss = 0;
    double firstFetchNs = 0, secondFetchNs = 0, thirdFetchNs = 0, firstNs = 0, secondNs = 0, thirdNs = 0,
           firstWorker = 0, secondWorker = 0, thirdWorker = 0;
    // The fetch-only just before a sync, so that the two are measured on the machine as it
    // is then: the host's load changes from one second to the next.
    auto timedFetch = [&](double &ns) {
        site.server->clearRequests();
        trimHeap();
        QElapsedTimer timer;
        timer.start();
        if (!fetchOnly(site))
            return false;
        ns += double(timer.nsecsElapsed());
        site.server->clearRequests(); // the site's own log of requests is not the client's memory
        trimHeap(); // what stays resident, not what the allocator keeps for later
        return true;
    };
    // A sync's wall time, until the freeing of its last pages is waited for, and its worker's
    // processor time.
    ChainFlow firstFlow, secondFlow, thirdFlow;
    auto timedSync = [&](Store &store, double &ns, double &workerNs, ChainFlow &flow) {
        ManagedObjectContext &worker = *store.container->backgroundContext();
        const qint64 workerStart = workerCpuNanoseconds(worker);
        QElapsedTimer timer;
        timer.start();
        if (!runChain(site, store, &flow))
            return false;
        ns += double(timer.nsecsElapsed());
        workerNs += double(workerCpuNanoseconds(worker) - workerStart);
        return FetchIssuesForIdsOperation::waitForPageThreads(10000);
    };
    // Each iteration's ratios, of which the median is reported: one phase of a loaded
    // machine can take twice as long as the next.
    std::vector<double> firstRatios, secondRatios, thirdRatios;
    auto ratio = [](std::vector<double> &ratios, double syncNs, double syncBefore, double fetchNs, double fetchBefore) {
        if (fetchNs > fetchBefore)
            ratios.push_back((syncNs - syncBefore) / (fetchNs - fetchBefore));
    };
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        const double before[] = {firstFetchNs, firstNs, secondFetchNs, secondNs, thirdFetchNs, thirdNs};
        if (!timedFetch(firstFetchNs) || !store.open(site.boardId()) || !timedSync(store, firstNs, firstWorker, firstFlow)) {
            state.SkipWithError("the first sync did not finish cleanly");
            return;
        }
        if (!timedFetch(secondFetchNs)) {
            state.SkipWithError("a fetch-only request failed");
            return;
        }
        const double heap = heapInUseMegabytes();
        const double rss = statusMegabytes("VmRSS");
        state.ResumeTiming();

        if (!timedSync(store, secondNs, secondWorker, secondFlow)) {
            state.SkipWithError("the second sync did not finish cleanly");
            return;
        }

        state.PauseTiming();
        site.server->clearRequests();
        trimHeap();
        const double secondHeap = heapInUseMegabytes();
        const double secondRss = statusMegabytes("VmRSS");
        addedHeap = qMax(addedHeap, secondHeap - heap);
        addedRss = qMax(addedRss, secondRss - rss);
        if (!timedFetch(thirdFetchNs)) {
            state.SkipWithError("a fetch-only request failed");
            return;
        }
        const double thirdStartHeap = heapInUseMegabytes();
        const double thirdStartRss = statusMegabytes("VmRSS");
        if (!timedSync(store, thirdNs, thirdWorker, thirdFlow)) {
            state.SkipWithError("the third sync did not finish cleanly");
            return;
        }
        site.server->clearRequests();
        trimHeap();
        thirdHeap = qMax(thirdHeap, heapInUseMegabytes() - thirdStartHeap);
        thirdRss = qMax(thirdRss, statusMegabytes("VmRSS") - thirdStartRss);
        store.container.reset();
        ratio(firstRatios, firstNs, before[1], firstFetchNs, before[0]);
        ratio(secondRatios, secondNs, before[3], secondFetchNs, before[2]);
        ratio(thirdRatios, thirdNs, before[5], thirdFetchNs, before[4]);
        state.ResumeTiming();
    }
    state.counters["added_heap_mb"] = addedHeap;
    state.counters["added_rss_mb"] = addedRss;
    state.counters["third_heap_mb"] = thirdHeap;
    state.counters["third_rss_mb"] = thirdRss;
    const double iterations = double(state.iterations());
    state.counters["fetch_ms"] = secondFetchNs / 1e6 / iterations;
    state.counters["first_fetch_ms"] = firstFetchNs / 1e6 / iterations;
    state.counters["third_fetch_ms"] = thirdFetchNs / 1e6 / iterations;
    state.counters["first_ms"] = firstNs / 1e6 / iterations;
    state.counters["second_ms"] = secondNs / 1e6 / iterations;
    state.counters["third_ms"] = thirdNs / 1e6 / iterations;
    state.counters["first_worker_cpu_ms"] = firstWorker / 1e6 / iterations;
    state.counters["second_worker_cpu_ms"] = secondWorker / 1e6 / iterations;
    state.counters["third_worker_cpu_ms"] = thirdWorker / 1e6 / iterations;
    state.counters["first_times_fetch"] = quantile(firstRatios, 0.5);
    state.counters["second_times_fetch"] = quantile(secondRatios, 0.5);
    state.counters["third_times_fetch"] = quantile(thirdRatios, 0.5);
    reportFlow(state, "first_", firstFlow, firstNs);
    reportFlow(state, "second_", secondFlow, secondNs);
    reportFlow(state, "third_", thirdFlow, thirdNs);
    state.SetItemsProcessed(state.iterations() * issues);
}
BENCHMARK(BM_SecondFullSync)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SecondFullSync)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
