// Inserting and saving 100,000 issue-like objects, each with a to-one (owner) and two
// to-many links (two tags, many-to-many), through the object layer and, as the baseline,
// with plain prepared SQLite statements in one transaction over the same schema.
// Counters: objects per second and the process's peak resident memory.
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

constexpr int ticketCount = 100000;
constexpr int personCount = 1000;
constexpr int tagCount = 100;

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

void BM_SqliteBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = freshStore(dir);
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-32768", nullptr, nullptr,
                     nullptr);
        state.ResumeTiming();

        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *person = nullptr, *tag = nullptr, *ticket = nullptr, *join = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Person (Z_PK, displayName, accountId) VALUES (?,?,?)", -1, &person,
                           nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO Tag (Z_PK, name) VALUES (?,?)", -1, &tag, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO Ticket (Z_PK, id, level, estimate, weight, flagged, key, summary, "
                           "createdAt, payload, owner, parent, team, note) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &ticket, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO Z_Tag_tickets (src, dst) VALUES (?,?)", -1, &join, nullptr);
        for (int i = 1; i <= personCount; ++i) {
            const QByteArray name = QStringLiteral("Person %1").arg(i).toUtf8();
            const QByteArray account = QStringLiteral("acc-%1").arg(i).toUtf8();
            sqlite3_bind_int64(person, 1, i);
            sqlite3_bind_text(person, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(person, 3, account.constData(), int(account.size()), SQLITE_STATIC);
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
        for (int i = 1; i <= ticketCount; ++i) {
            const QByteArray key = QStringLiteral("T-%1").arg(i).toUtf8();
            const QByteArray summary = summaryFor(i).toUtf8();
            sqlite3_bind_int64(ticket, 1, i);
            sqlite3_bind_int64(ticket, 2, 10000 + i);
            sqlite3_bind_int64(ticket, 3, i % 5);
            sqlite3_bind_double(ticket, 4, i * 0.5);
            sqlite3_bind_double(ticket, 5, 1.5);
            sqlite3_bind_int(ticket, 6, i % 2);
            sqlite3_bind_text(ticket, 7, key.constData(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(ticket, 8, summary.constData(), int(summary.size()), SQLITE_STATIC);
            sqlite3_bind_double(ticket, 9, double(createdFor(i).toMSecsSinceEpoch()) / 1000.0 - 978307200.0);
            sqlite3_bind_null(ticket, 10);
            sqlite3_bind_int64(ticket, 11, 1 + i % personCount);
            sqlite3_bind_null(ticket, 12);
            sqlite3_bind_null(ticket, 13);
            sqlite3_bind_null(ticket, 14);
            sqlite3_step(ticket);
            sqlite3_reset(ticket);
            for (int k : {i % tagCount, (i + 1) % tagCount}) {
                sqlite3_bind_int64(join, 1, 1 + k);
                sqlite3_bind_int64(join, 2, i);
                sqlite3_step(join);
                sqlite3_reset(join);
            }
        }
        sqlite3_finalize(person);
        sqlite3_finalize(tag);
        sqlite3_finalize(ticket);
        sqlite3_finalize(join);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");

        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    report(state);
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
        auto saved = context.save();
        if (!saved.ok())
            state.SkipWithError(qPrintable(saved.error().message));

        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
    report(state);
}

BENCHMARK(BM_SqliteBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ObjectLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
