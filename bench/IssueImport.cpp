// Importing a search answer of 1,000 detailed issues and saving it, in issues per second,
// beside the time to parse the same bytes into JSON alone. Goal: the whole import and
// save, the parse included, within 1.5 times the parse time ("times_parse" below 1.5).
//
// The answer is built from the recorded issue SAM-2 of tests/fixtures/import, varied by id
// (SampleIssues): its own key, summary and rank, one of 50 users, one of four statuses, two
// of 20 labels, its own comment, work log, attachment and link ids.
//
// The update path (BM_UpdateSearchAnswer) imports the same answer again into the store of
// the first import, reopened, as every later synchronisation does. Goal: within 1.5 times
// the parse as well. BM_ReadDecodedAnswer times the store worker's part of a page's import
// alone, with and without what the decoding threads read beforehand.

#include "Model/Issue.h"
#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "SampleIssues.h"
#include "common/CpuTime.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kIssues = 1000;

QJsonObject recordedIssue()
{
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/import/search_detailed.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QLatin1String("issues"))
        .toArray()
        .first()
        .toObject();
}

QByteArray searchAnswer()
{
    const SampleIssues samples(recordedIssue(), QStringLiteral("SAM-"), QStringLiteral("customfield_10009"));
    QJsonArray issues;
    for (int i = 0; i < kIssues; ++i)
        issues.append(samples.issue(20000 + i));
    QJsonObject answer{{QStringLiteral("startAt"), 0},
                       {QStringLiteral("maxResults"), kIssues},
                       {QStringLiteral("total"), kIssues},
                       {QStringLiteral("issues"), issues}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

const QByteArray &answerBytes()
{
    static const QByteArray bytes = searchAnswer();
    return bytes;
}

void BM_ParseSearchAnswer(benchmark::State &state)
{
    const QByteArray &bytes = answerBytes();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * kIssues);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseSearchAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Ratios
{
    qint64 parseNanoseconds = 0, importNanoseconds = 0, parseCpuNanoseconds = 0, importCpuNanoseconds = 0;

    void report(benchmark::State &state) const
    {
        auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
        state.counters["times_parse"] = ratio(importNanoseconds, parseNanoseconds);
        state.counters["cpu_times_parse"] = ratio(importCpuNanoseconds, parseCpuNanoseconds);
    }
};

std::unique_ptr<PersistentContainer> openStore(const QTemporaryDir &dir)
{
    auto container = std::make_unique<PersistentContainer>(zuvoModel(), dir.filePath(QStringLiteral("Zuvo.sqlite")));
    if (!container->load().ok())
        return nullptr;
    return container;
}

// openStore for an iteration: null when the store does not open, the benchmark then
// marked as skipped with what.
std::unique_ptr<PersistentContainer> openStoreOrSkip(
    benchmark::State &state, const QTemporaryDir &dir, const char *what = "the store does not open")
{
    auto container = openStore(dir);
    if (!container)
        state.SkipWithError(what);
    return container;
}

// Parses the answer alone, then parses, imports and saves it, both on the worker
// context's thread, and adds their times to the ratios. False when the import fails.
bool parseThenImport(ManagedObjectContext &context, Ratios &ratios)
{
    const QByteArray &bytes = answerBytes();
    QElapsedTimer timer;
    context.performAndWait([&] {
        const qint64 cpuStart = CpuTime::thread();
        timer.start();
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
        document = QJsonDocument();
        ratios.parseNanoseconds += timer.nsecsElapsed();
        ratios.parseCpuNanoseconds += CpuTime::thread() - cpuStart;
    });
    bool ok = true;
    context.performAndWait([&] {
        const qint64 cpuStart = CpuTime::thread();
        timer.start();
        {
            // The parsed answer is freed within the timing, as the parse alone frees its own.
            const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
            const QJsonArray issues = answer.value(QLatin1String("issues")).toArray();
            auto imported = Issue::parseDetailedJSON(issues, QStringLiteral("customfield_10005"),
                                                     QStringLiteral("customfield_10009"), context);
            ok = imported.ok() && imported.value().size() == kIssues && context.save().ok();
        }
        ratios.importNanoseconds += timer.nsecsElapsed();
        ratios.importCpuNanoseconds += CpuTime::thread() - cpuStart;
    });
    return ok;
}

// Besides the time, reports "times_parse": the import and save over a parse of the same
// bytes timed just before it in the same iteration, so a busy machine slows both alike;
// "cpu_times_parse" is the same ratio of the worker thread's processor time.
void BM_ImportAndSaveSearchAnswer(benchmark::State &state)
{
    Ratios ratios;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto container = openStoreOrSkip(state, dir);
        if (!container)
            return;
        state.ResumeTiming();
        if (!parseThenImport(*container->backgroundContext(), ratios)) {
            state.SkipWithError("the import or the save failed");
            return;
        }
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kIssues);
    ratios.report(state);
}
BENCHMARK(BM_ImportAndSaveSearchAnswer)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same answer again into the store of a first import, reopened: every issue, comment,
// user and label is found and updated, and only what differs is written.
void BM_UpdateSearchAnswer(benchmark::State &state)
{
    Ratios ratios;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        {
            auto first = openStore(dir);
            Ratios ignored;
            if (!first || !parseThenImport(*first->backgroundContext(), ignored)) {
                state.SkipWithError("the first import failed");
                return;
            }
        }
        auto container = openStoreOrSkip(state, dir, "the store does not reopen");
        if (!container)
            return;
        state.ResumeTiming();
        if (!parseThenImport(*container->backgroundContext(), ratios)) {
            state.SkipWithError("the update or the save failed");
            return;
        }
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kIssues);
    ratios.report(state);
}
BENCHMARK(BM_UpdateSearchAnswer)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

namespace {

// The store worker's part of an import as the board's fetch runs it: the answer decoded and
// its ids read beforehand (on the decoding threads there); with /1 also the issues' own
// values and work logs. Nothing is saved. read_cpu_ms: the worker thread's processor time.
void BM_ReadDecodedAnswer(benchmark::State &state)
{
    const QJsonArray issues
        = QJsonDocument::fromJson(answerBytes()).object().value(QLatin1String("issues")).toArray();
    const AnswerReading full = Issue::readAnswer(issues);
    const AnswerReading idsOnly { full.ids, {} };
    const AnswerReading &reading = state.range(0) != 0 ? full : idsOnly;
    qint64 cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto container = openStoreOrSkip(state, dir);
        if (!container)
            return;
        ManagedObjectContext &context = *container->backgroundContext();
        state.ResumeTiming();
        bool ok = false;
        context.performAndWait([&] {
            const qint64 start = CpuTime::thread();
            auto imported = Issue::parseDetailedJSON(issues, QStringLiteral("customfield_10005"),
                                                     QStringLiteral("customfield_10009"), context, &reading);
            ok = imported.ok() && imported.value().size() == kIssues;
            cpu += CpuTime::thread() - start;
            context.rollback();
        });
        if (!ok) {
            state.SkipWithError("the import failed");
            return;
        }
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kIssues);
    state.counters["read_cpu_ms"] = double(cpu) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_ReadDecodedAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

} // namespace
