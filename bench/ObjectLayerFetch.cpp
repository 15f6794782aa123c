// Fetching 100,000 stored tickets (each with an owner and two tags) into a fresh context,
// sorted by key, beside a plain SQLite query reading the same columns in the same order.
// Relationships load lazily: a second case also reads every ticket's owner's name.
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Person.h"
#include "ShopModel.h"
#include "Tag.h"
#include "Ticket.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// Times reading one ticket table in two ways: stepping through a raw SQLite statement, and
// fetching objects through a context. Both sides read the database file that storePath() fills on
// its first call, and both add up the id and the lengths of key and summary, so that the values
// are really read and the work is alike. The object cases share fetchTickets(), which opens a new
// container for each round and leaves opening and closing it out of the time.
constexpr int ticketCount = 100000;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is the high-water mark of the whole process and never
    // falls, so a case's figure also covers what ran before it, the filling of the store included
    // when that was done in this process.
    return double(usage.ru_maxrss) / 1024.0;
}

// One store for every case, filled once.
const QString &storePath()
{
    // Declared before the path, whose initialiser uses it. Being static, it keeps the folder until
    // the program ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("fetch.sqlite"));
        PersistentContainer container(shopModel(), p);
        if (!container.load().ok())
            qFatal("cannot create the store");
        ManagedObjectContext &context = *container.viewContext();
        QList<Person *> people;
        for (int i = 0; i < 1000; ++i) {
            auto *p = Person::insertNew(context);
            p->setDisplayName(QStringLiteral("Person %1").arg(i));
            people.append(p);
        }
        QList<Tag *> tags;
        for (int i = 0; i < 100; ++i) {
            auto *t = Tag::insertNew(context);
            t->setName(QStringLiteral("tag-%1").arg(i));
            tags.append(t);
        }
        for (int i = 0; i < ticketCount; ++i) {
            auto *t = Ticket::insertNew(context);
            t->setId(i);
            t->setKey(QStringLiteral("T-%1").arg(i));
            t->setSummary(QStringLiteral("Summary of ticket number %1 with some words").arg(i));
            t->setCreatedAt(QDateTime::fromMSecsSinceEpoch(1600000000000LL + qint64(i) * 1000, Qt::UTC));
            t->setLevel(i % 5);
            t->setOwner(people[i % 1000]);
            // Owners and tags repeat in turn: ticket 1,234 gets person 234 and tags 34 and 35,
            // ticket 99 gets tags 99 and 0. A ticket's two tags thus always differ, and each
            // person owns 100 tickets.
            t->addToTags(tags[i % 100]);
            t->addToTags(tags[(i + 1) % 100]);
        }
        if (!context.save().ok())
            qFatal("cannot fill the store");
        return p;
    }();
    return path;
}

void BM_PlainSqliteSelect(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(storePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        // Keys sort as text, T-10 before T-2. They are unique, so Z_PK never has to settle a tie.
        sqlite3_prepare_v2(db,
                           "SELECT Z_PK, id, level, estimate, weight, flagged, key, summary, createdAt, payload, "
                           "owner, parent, team, note FROM Ticket ORDER BY key, Z_PK",
                           -1, &s, nullptr);
        int rows = 0;
        qint64 sum = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Columns count from 0: 1 is id, 6 key and 7 summary. The texts are plain ASCII, so
            // their bytes equal the character counts summed in fetchTickets().
            sum += sqlite3_column_int64(s, 1) + sqlite3_column_bytes(s, 6) + sqlite3_column_bytes(s, 7);
            ++rows;
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(sum);
        // A statement that could not be prepared yields no rows, so that failure shows here as
        // well.
        if (rows != ticketCount)
            state.SkipWithError("wrong row count");
    }
    sqlite3_close(db);
    state.SetItemsProcessed(int64_t(state.iterations()) * ticketCount);
}

void fetchTickets(benchmark::State &state, bool readOwners)
{
    for (auto _ : state) {
        // The first call of storePath() may fall in this pause, which keeps the filling of the
        // store out of the result.
        state.PauseTiming();
        auto container = std::make_unique<PersistentContainer>(shopModel(), storePath());
        if (!container->load().ok())
            qFatal("cannot open the store");
        state.ResumeTiming();
        FetchRequest request(Ticket::entityName());
        request.setSortDescriptors({{QStringLiteral("key")}});
        auto result = container->viewContext()->fetch<Ticket>(request);
        if (!result.ok() || result.value().size() != ticketCount) {
            state.SkipWithError("fetch failed");
            break;
        }
        qint64 sum = 0;
        for (auto *t : result.value())
            sum += t->id() + t->key().size() + t->summary().size();
        // Every ticket was stored with an owner, so the pointer needs no check. The 100,000 reads
        // reach only 1,000 different people.
        if (readOwners)
            for (auto *t : result.value())
                sum += t->owner()->displayName().size();
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        // The sum is complete by now; the fetched tickets belong to this container's context and
        // must not be touched afterwards.
        container.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * ticketCount);
    state.counters["peak_rss_MB"] = peakMegabytes();
}

void BM_ObjectLayerFetch(benchmark::State &state)
{
    fetchTickets(state, false);
}

void BM_ObjectLayerFetchAndReadOwners(benchmark::State &state)
{
    fetchTickets(state, true);
}

BENCHMARK(BM_PlainSqliteSelect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ObjectLayerFetch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ObjectLayerFetchAndReadOwners)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
