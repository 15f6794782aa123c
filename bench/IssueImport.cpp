// Importing a search answer of 1,000 detailed issues and saving it, in issues per second,
// beside the time to parse the same bytes into JSON alone. Goal: the whole import and
// save within 3 times the parse time ("times_parse" below 3).
//
// The answer is built from the recorded issue SAM-2 of tests/fixtures/import: every copy
// gets its own id and key, one of 50 users, two of 20 labels and its own comment, work
// log, attachment and link ids.

#include "Model/Issue.h"
#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

#include <time.h>

namespace {

constexpr int kIssues = 1000;

qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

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

QJsonArray withIds(QJsonArray array, qint64 firstId)
{
    for (int i = 0; i < array.size(); ++i) {
        QJsonObject element = array[i].toObject();
        element.insert(QStringLiteral("id"), QString::number(firstId + i));
        array[i] = element;
    }
    return array;
}

QJsonObject user(int n)
{
    const QString name = QStringLiteral("user%1").arg(n);
    return QJsonObject{{QStringLiteral("key"), name},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("displayName"), QStringLiteral("User %1").arg(n)},
                       {QStringLiteral("avatarUrls"),
                        QJsonObject{{QStringLiteral("48x48"), QStringLiteral("https://a.example/%1").arg(n)}}}};
}

QByteArray searchAnswer()
{
    const QJsonObject model = recordedIssue();
    QJsonArray issues;
    for (int i = 0; i < kIssues; ++i) {
        QJsonObject issue = model;
        const qint64 id = 20000 + i;
        issue.insert(QStringLiteral("id"), QString::number(id));
        issue.insert(QStringLiteral("key"), QStringLiteral("SAM-%1").arg(id));
        QJsonObject fields = issue.value(QLatin1String("fields")).toObject();
        QJsonObject rendered = issue.value(QLatin1String("renderedFields")).toObject();
        fields.insert(QStringLiteral("summary"), QStringLiteral("Issue number %1").arg(i));
        fields.insert(QStringLiteral("assignee"), user(i % 50));
        fields.insert(QStringLiteral("reporter"), user((i + 7) % 50));
        fields.insert(QStringLiteral("labels"),
                      QJsonArray{QStringLiteral("label%1").arg(i % 20), QStringLiteral("label%1").arg((i + 3) % 20)});
        fields.insert(QStringLiteral("customfield_10009"), QStringLiteral("0|1%1:").arg(i, 5, 10, QLatin1Char('0')));
        const qint64 base = 100000 + qint64(i) * 10;
        QJsonObject comment = fields.value(QLatin1String("comment")).toObject();
        comment.insert(QStringLiteral("comments"), withIds(comment.value(QLatin1String("comments")).toArray(), base));
        fields.insert(QStringLiteral("comment"), comment);
        QJsonObject renderedComment = rendered.value(QLatin1String("comment")).toObject();
        renderedComment.insert(QStringLiteral("comments"),
                               withIds(renderedComment.value(QLatin1String("comments")).toArray(), base));
        rendered.insert(QStringLiteral("comment"), renderedComment);
        QJsonObject worklog = fields.value(QLatin1String("worklog")).toObject();
        worklog.insert(QStringLiteral("worklogs"), withIds(worklog.value(QLatin1String("worklogs")).toArray(), base));
        fields.insert(QStringLiteral("worklog"), worklog);
        fields.insert(QStringLiteral("attachment"), withIds(fields.value(QLatin1String("attachment")).toArray(), base));
        fields.insert(QStringLiteral("subtasks"), QJsonArray());
        // Each issue blocks the one before it.
        QJsonObject link = fields.value(QLatin1String("issuelinks")).toArray().first().toObject();
        link.insert(QStringLiteral("id"), QString::number(base));
        QJsonObject other = link.value(QLatin1String("outwardIssue")).toObject();
        other.insert(QStringLiteral("id"), QString::number(id - 1));
        other.insert(QStringLiteral("key"), QStringLiteral("SAM-%1").arg(id - 1));
        link.insert(QStringLiteral("outwardIssue"), other);
        fields.insert(QStringLiteral("issuelinks"), QJsonArray{link});
        issue.insert(QStringLiteral("fields"), fields);
        issue.insert(QStringLiteral("renderedFields"), rendered);
        issues.append(issue);
    }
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

// Besides the time, reports "times_parse": the import and save over a parse of the same
// bytes timed just before it in the same iteration, so a busy machine slows both alike;
// "cpu_times_parse" is the same ratio of the worker thread's processor time.
void BM_ImportAndSaveSearchAnswer(benchmark::State &state)
{
    const QByteArray &bytes = answerBytes();
    qint64 parseNanoseconds = 0;
    qint64 importNanoseconds = 0;
    qint64 parseCpuNanoseconds = 0;
    qint64 importCpuNanoseconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto container = std::make_unique<PersistentContainer>(zuvoModel(), dir.filePath(QStringLiteral("Zuvo.sqlite")));
        if (!container->load().ok()) {
            state.SkipWithError("the store does not open");
            return;
        }
        ManagedObjectContext &context = *container->backgroundContext();
        QElapsedTimer timer;
        context.performAndWait([&] {
            const qint64 cpuStart = threadCpuNanoseconds();
            timer.start();
            QJsonDocument document = QJsonDocument::fromJson(bytes);
            benchmark::DoNotOptimize(document);
            document = QJsonDocument();
            parseNanoseconds += timer.nsecsElapsed();
            parseCpuNanoseconds += threadCpuNanoseconds() - cpuStart;
        });
        state.ResumeTiming();

        bool ok = true;
        context.performAndWait([&] {
            const qint64 cpuStart = threadCpuNanoseconds();
            timer.start();
            const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
            const QJsonArray issues = answer.value(QLatin1String("issues")).toArray();
            auto imported = Issue::parseDetailedJSON(issues, QStringLiteral("customfield_10005"),
                                                     QStringLiteral("customfield_10009"), context);
            ok = imported.ok() && imported.value().size() == kIssues && context.save().ok();
            importNanoseconds += timer.nsecsElapsed();
            importCpuNanoseconds += threadCpuNanoseconds() - cpuStart;
        });
        if (!ok) {
            state.SkipWithError("the import or the save failed");
            return;
        }

        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kIssues);
    auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
    state.counters["times_parse"] = ratio(importNanoseconds, parseNanoseconds);
    state.counters["cpu_times_parse"] = ratio(importCpuNanoseconds, parseCpuNanoseconds);
}
BENCHMARK(BM_ImportAndSaveSearchAnswer)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
