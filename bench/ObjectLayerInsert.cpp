// Inserting and saving 100,000 issue-like objects, each with a to-one (owner) and two
// to-many links (two tags, many-to-many), through the object layer and, as the baseline,
// the same rows written with plain prepared SQLite statements in one transaction over the
// same schema (BM_BaselineWritesTheSameRows checks that they are the same).
// Counters: objects per second and the process's peak resident memory.
// BM_ObjectLayerBesideBaseline runs both in each iteration, in turns first, and reports
// the object layer over the baseline: times_baseline (wall) and cpu_times_baseline
// (processor time). Goal: below 1.2.
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Persistence/PredicateFolding.h"
#include "Persistence/StoreConnection.h"
#include "Person.h"
#include "ShopModel.h"
#include "Tag.h"
#include "Ticket.h"
#include "common/CpuTime.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>
#include <sys/resource.h>

namespace {

constexpr int ticketCount = 100000;
constexpr int personCount = 1000;
constexpr int tagCount = 100;
constexpr int ticketRowsPerStatement = 250; // of ticketCount

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QString summaryFor(int i)
{
    return QStringLiteral("Summary of ticket number %1 with some words").arg(i);
}

QDateTime createdFor(int i)
{
    return QDateTime::fromMSecsSinceEpoch(1600000000000LL + qint64(i) * 1000, Qt::UTC);
}

// A fresh store file with the model's schema, made and closed by the object layer.
QString freshStore(QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
    PersistentContainer container(shopModel(), path);
    if (!container.load().ok())
        qFatal("cannot create the store");
    return path;
}

void report(benchmark::State &state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * ticketCount);
    state.counters["objects_per_s"] =
        benchmark::Counter(double(ticketCount), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MB"] = peakMegabytes();
}

// The rows the object layer writes for the objects of insertObjects(), written by hand:
// every column of each row, the folded copies of the folded texts (as the store folds
// them), the join rows in key order (as a tuned bulk load fills a B-tree) and the counters
// of the row ids given, in one transaction of prepared statements; the tickets many rows
// to a statement.
bool writeRows(sqlite3 *db)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *person = nullptr, *tag = nullptr, *ticket = nullptr, *join = nullptr, *counter = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Person (Z_PK, displayName, accountId, Z_FOLDED_displayName) VALUES (?,?,?,?)",
                       -1, &person, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO Tag (Z_PK, name) VALUES (?,?)", -1, &tag, nullptr);
    // Many ticket rows per statement, as a bulk load writes them: the trigram index of the
    // folded texts (kept by triggers) is written out once per statement.
    QByteArray ticketSql = "INSERT INTO Ticket (Z_PK, id, level, estimate, weight, flagged, key, summary, createdAt, "
                           "payload, owner, parent, team, note, Z_FOLDED_key, Z_FOLDED_summary) VALUES ";
    for (int r = 0; r < ticketRowsPerStatement; ++r)
        ticketSql += r ? ",(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    sqlite3_prepare_v2(db, ticketSql.constData(), -1, &ticket, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO Z_Tag_tickets (src, dst) VALUES (?,?)", -1, &join, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO Z_PRIMARYKEY (Z_ENTITY, Z_MAX) VALUES (?,?)", -1, &counter, nullptr);
    for (const auto &[entity, max] : {std::pair{"Person", personCount}, {"Tag", tagCount}, {"Ticket", ticketCount}}) {
        sqlite3_bind_text(counter, 1, entity, -1, SQLITE_STATIC);
        sqlite3_bind_int64(counter, 2, max);
        sqlite3_step(counter);
        sqlite3_reset(counter);
    }
    // Rows numbered as the object layer numbers its objects: the i-th of an entity is row i.
    for (int i = 1; i <= personCount; ++i) {
        const QString displayName = QStringLiteral("Person %1").arg(i);
        const QByteArray name = displayName.toUtf8();
        const QByteArray folded = storedFoldedText(displayName).toUtf8();
        const QByteArray account = QStringLiteral("acc-%1").arg(i).toUtf8();
        sqlite3_bind_int64(person, 1, i);
        sqlite3_bind_text(person, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(person, 3, account.constData(), int(account.size()), SQLITE_STATIC);
        sqlite3_bind_text(person, 4, folded.constData(), int(folded.size()), SQLITE_STATIC);
        sqlite3_step(person);
        sqlite3_reset(person);
    }
    for (int i = 1; i <= tagCount; ++i) {
        const QByteArray name = QStringLiteral("tag-%1").arg(i).toUtf8();
        sqlite3_bind_int64(tag, 1, i);
        sqlite3_bind_text(tag, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_step(tag);
        sqlite3_reset(tag);
    }
    std::vector<std::pair<qint64, qint64>> joins;
    joins.reserve(size_t(ticketCount) * 2);
    std::vector<QByteArray> texts; // the texts of one statement's rows, bound without a copy
    for (int i = 1; i <= ticketCount; ++i) {
        const int row = (i - 1) % ticketRowsPerStatement;
        const int at = row * 16; // the row's first parameter less one
        const QString keyText = QStringLiteral("T-%1").arg(i);
        const QString summaryText = summaryFor(i);
        for (const QString &text : {keyText, summaryText, storedFoldedText(keyText), storedFoldedText(summaryText)})
            texts.push_back(text.toUtf8());
        const QByteArray *text = &texts[texts.size() - 4];
        sqlite3_bind_int64(ticket, at + 1, i);
        sqlite3_bind_int64(ticket, at + 2, 10000 + i);
        sqlite3_bind_int64(ticket, at + 3, i % 5);
        sqlite3_bind_double(ticket, at + 4, i * 0.5);
        sqlite3_bind_double(ticket, at + 5, 1.5);
        sqlite3_bind_int(ticket, at + 6, i % 2);
        sqlite3_bind_text(ticket, at + 7, text[0].constData(), int(text[0].size()), SQLITE_STATIC);
        sqlite3_bind_text(ticket, at + 8, text[1].constData(), int(text[1].size()), SQLITE_STATIC);
        sqlite3_bind_double(ticket, at + 9, double(createdFor(i).toMSecsSinceEpoch()) / 1000.0 - 978307200.0);
        sqlite3_bind_null(ticket, at + 10);
        sqlite3_bind_int64(ticket, at + 11, 1 + i % personCount);
        sqlite3_bind_null(ticket, at + 12);
        sqlite3_bind_null(ticket, at + 13);
        sqlite3_bind_null(ticket, at + 14);
        sqlite3_bind_text(ticket, at + 15, text[2].constData(), int(text[2].size()), SQLITE_STATIC);
        sqlite3_bind_text(ticket, at + 16, text[3].constData(), int(text[3].size()), SQLITE_STATIC);
        if (row == ticketRowsPerStatement - 1) {
            sqlite3_step(ticket);
            sqlite3_reset(ticket);
            texts.clear();
        }
        for (int k : {i % tagCount, (i + 1) % tagCount})
            joins.emplace_back(1 + k, i);
    }
    std::sort(joins.begin(), joins.end());
    for (const auto &[tagRow, ticketRow] : joins) {
        sqlite3_bind_int64(join, 1, tagRow);
        sqlite3_bind_int64(join, 2, ticketRow);
        sqlite3_step(join);
        sqlite3_reset(join);
    }
    for (sqlite3_stmt *statement : {person, tag, ticket, join, counter})
        sqlite3_finalize(statement);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A connection to a fresh store set as the object layer's connections are: its log is
// copied back into the store file after as many pages (which this save does not reach).
sqlite3 *openPlain(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-32768", nullptr, nullptr,
                 nullptr);
    sqlite3_wal_autocheckpoint(db, StoreCheckpointer::defaultPages);
    return db;
}

void BM_SqliteBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3 *db = openPlain(freshStore(dir));
        state.ResumeTiming();

        if (!writeRows(db))
            state.SkipWithError("commit failed");

        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    report(state);
}

// The objects of one iteration, made in the context; saved by the caller.
void insertObjects(ManagedObjectContext &context)
{
    QList<Person *> people;
    people.reserve(personCount);
    for (int i = 1; i <= personCount; ++i) {
        auto *p = Person::insertNew(context);
        p->setDisplayName(QStringLiteral("Person %1").arg(i));
        p->setAccountId(QStringLiteral("acc-%1").arg(i));
        people.append(p);
    }
    QList<Tag *> tags;
    tags.reserve(tagCount);
    for (int i = 1; i <= tagCount; ++i) {
        auto *t = Tag::insertNew(context);
        t->setName(QStringLiteral("tag-%1").arg(i));
        tags.append(t);
    }
    for (int i = 1; i <= ticketCount; ++i) {
        auto *t = Ticket::insertNew(context);
        t->setId(10000 + i);
        t->setLevel(i % 5);
        t->setEstimate(i * 0.5);
        t->setWeight(1.5f);
        t->setFlagged(i % 2);
        t->setKey(QStringLiteral("T-%1").arg(i));
        t->setSummary(summaryFor(i));
        t->setCreatedAt(createdFor(i));
        t->setOwner(people[i % personCount]);
        t->addToTags(tags[i % tagCount]);
        t->addToTags(tags[(i + 1) % tagCount]);
    }
}

void BM_ObjectLayer(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = freshStore(dir);
        auto container = std::make_unique<PersistentContainer>(shopModel(), path);
        if (!container->load().ok())
            qFatal("cannot open the store");
        ManagedObjectContext &context = *container->viewContext();
        state.ResumeTiming();

        insertObjects(context);
        auto saved = context.save();
        if (!saved.ok())
            state.SkipWithError(qPrintable(saved.error().message));

        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
    report(state);
}

// Both in one iteration on fresh stores, the one that goes first taking turns, so that a
// machine whose speed varies slows both alike.
void BM_ObjectLayerBesideBaseline(benchmark::State &state)
{
    double layerNs = 0, baselineNs = 0, layerCpu = 0, baselineCpu = 0;
    bool layerFirst = false;
    for (auto _ : state) {
        auto timed = [](double &ns, double &cpu, const std::function<bool()> &work) {
            QElapsedTimer timer;
            timer.start();
            const qint64 cpuStart = CpuTime::process();
            const bool ok = work();
            ns += double(timer.nsecsElapsed());
            cpu += double(CpuTime::process() - cpuStart);
            return ok;
        };
        auto baseline = [&] {
            QTemporaryDir dir;
            sqlite3 *db = openPlain(freshStore(dir));
            const bool ok = timed(baselineNs, baselineCpu, [db] { return writeRows(db); });
            sqlite3_close(db);
            return ok;
        };
        auto layer = [&] {
            QTemporaryDir dir;
            PersistentContainer container(shopModel(), freshStore(dir));
            if (!container.load().ok())
                return false;
            ManagedObjectContext &context = *container.viewContext();
            return timed(layerNs, layerCpu, [&context] {
                insertObjects(context);
                return context.save().ok();
            });
        };
        layerFirst = !layerFirst;
        const bool ok = layerFirst ? layer() && baseline() : baseline() && layer();
        if (!ok) {
            state.SkipWithError("a save failed");
            return;
        }
    }
    state.counters["layer_ms"] = layerNs / 1e6 / double(state.iterations());
    state.counters["baseline_ms"] = baselineNs / 1e6 / double(state.iterations());
    state.counters["times_baseline"] = baselineNs > 0 ? layerNs / baselineNs : 0;
    state.counters["cpu_times_baseline"] = baselineCpu > 0 ? layerCpu / baselineCpu : 0;
}

// Not timed: fails unless the baseline writes the very rows the object layer writes.
void BM_BaselineWritesTheSameRows(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString reference = freshStore(dir);
    {
        PersistentContainer container(shopModel(), reference);
        if (!container.load().ok())
            qFatal("cannot open the store");
        insertObjects(*container.viewContext());
        if (!container.viewContext()->save().ok())
            qFatal("cannot save the store");
    }
    QTemporaryDir plainDir;
    sqlite3 *db = openPlain(freshStore(plainDir));
    writeRows(db);
    const QByteArray attach = "ATTACH DATABASE '" + reference.toUtf8() + "' AS reference";
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    qint64 differing = 0;
    for (const char *table : {"Person", "Tag", "Ticket", "Z_Tag_tickets", "Z_PRIMARYKEY"}) {
        for (const auto &[a, b] : {std::pair{"main", "reference"}, {"reference", "main"}}) {
            const QByteArray sql = QByteArray("SELECT count(*) FROM (SELECT * FROM ") + a + '.' + table
                + " EXCEPT SELECT * FROM " + b + '.' + table + ')';
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
            differing += s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 1;
            sqlite3_finalize(s);
        }
    }
    sqlite3_close(db);
    for (auto _ : state) {
    }
    if (differing)
        state.SkipWithError("the baseline writes other rows than the object layer");
    state.counters["differing_rows"] = double(differing);
}

BENCHMARK(BM_SqliteBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ObjectLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ObjectLayerBesideBaseline)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_BaselineWritesTheSameRows)->Iterations(1);

} // namespace
