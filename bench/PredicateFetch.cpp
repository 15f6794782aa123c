// Fetches through predicates over 100,000 stored tickets, each beside the plain SQLite
// query that reads the same rows, in the same run: a lookup by key, by 100 ids, and the
// local search (CONTAINS[cd] over summary, key and the owner's name).
//
// firstFetchByIdsAfterOpening: the first fetch of 100 issues by id on a store just opened,
// beside plain SQLite on a connection just opened, both in each iteration, in turns first;
// medians over 200 iterations. Each iteration empties the object layer's process-wide caches
// (parsed format texts, their compiled SQL, fetch statement texts) before opening, so its
// fetch reads, compiles and writes them as the program's first fetch after starting does.
//
// boardSearchFoldedVsLike: the board's local search over 100,000 issues of the program's
// own model (CONTAINS[cd] over summary, key, epic name and assignee name), beside a plain
// LIKE scan over the same rows and columns, both in each iteration. "times_like" is the
// fetch over the scan (goal: below 1.5).
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Persistence/Predicate.h"
#include "Persistence/ProcessCaches.h"
#include "Persistence/StoreConnection.h"
#include "ShopModel.h"

#include "Person.h"
#include "Ticket.h"
#include "common/LikeScan.h"
#include "common/Quantile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int ticketCount = 100000;
constexpr int personCount = 1000;

QString s(const char *text) { return QString::fromUtf8(text); }

struct Store
{
    QTemporaryDir dir;
    std::unique_ptr<PersistentContainer> container;
    sqlite3 *db = nullptr;

    QString path() const { return dir.filePath(s("bench.sqlite")); }

    Store()
    {
        container = std::make_unique<PersistentContainer>(shopModel(), path());
        if (!container->load().ok())
            qFatal("cannot open the benchmark store");
        ManagedObjectContext *context = container->viewContext();
        const QStringList words = {s("crash"), s("login"), s("Ärger"), s("board"), s("sync"), s("Überblick"),
                                   s("report"), s("ticket"), s("café"), s("slow"), s("search"), s("filter")};
        QRandomGenerator random(42);
        QList<Person *> people;
        for (int i = 0; i < personCount; ++i) {
            auto *p = Person::insertNew(*context);
            p->setDisplayName(words[random.bounded(int(words.size()))] + s(" Person ") + QString::number(i));
            p->setAccountId(s("acc-") + QString::number(i));
            people.append(p);
        }
        for (int i = 0; i < ticketCount; ++i) {
            auto *t = Ticket::insertNew(*context);
            t->setId(i + 1);
            t->setKey(s("PRJ-") + QString::number(i + 1));
            QString summary;
            for (int w = 0; w < 6; ++w)
                summary += words[random.bounded(int(words.size()))] + QLatin1Char(' ');
            t->setSummary(summary + QString::number(i));
            t->setLevel(i % 5);
            t->setOwner(people[i % personCount]);
        }
        if (!context->save().ok())
            qFatal("cannot save the benchmark store");
        context->reset();
        if (sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            qFatal("cannot open the store with sqlite3");
        registerPredicateSqlFunctions(db);
    }
    ~Store() { sqlite3_close(db); }
};

Store &store()
{
    static Store instance;
    return instance;
}

int fetchCount(const Predicate &predicate)
{
    FetchRequest request = Ticket::fetchRequest();
    request.setPredicate(predicate);
    auto result = store().container->viewContext()->execute(request);
    if (!result.ok())
        qFatal("fetch failed: %s", qPrintable(result.error().message));
    return int(result.value().size());
}

// Steps through the rows, reading every column of each as a hand-written query would; the
// number of rows.
int readEveryColumn(sqlite3_stmt *statement)
{
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(statement, c)); break;
            case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(statement, c)); break;
            case SQLITE_TEXT: benchmark::DoNotOptimize(sqlite3_column_text(statement, c)); break;
            case SQLITE_BLOB: benchmark::DoNotOptimize(sqlite3_column_blob(statement, c)); break;
            default: break;
            }
        }
        ++rows;
    }
    return rows;
}

// Binds and reads every column of every row, as a hand-written query would; statements
// are prepared once and kept, as the context keeps its own.
int plainQuery(const char *sql, const std::function<void(sqlite3_stmt *)> &bind)
{
    static QHash<QByteArray, sqlite3_stmt *> prepared;
    sqlite3_stmt *&statement = prepared[QByteArray(sql)];
    if (!statement && sqlite3_prepare_v2(store().db, sql, -1, &statement, nullptr) != SQLITE_OK)
        qFatal("plain query: %s", sqlite3_errmsg(store().db));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    bind(statement);
    return readEveryColumn(statement);
}

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void fetchByKey(benchmark::State &state)
{
    store();
    QRandomGenerator random(1);
    for (auto _ : state) {
        const QString key = s("PRJ-") + QString::number(random.bounded(ticketCount) + 1);
        if (fetchCount(Predicate::fromFormat(s("key == %@"), {key})) != 1)
            state.SkipWithError("key not found");
    }
}

void plainSqlByKey(benchmark::State &state)
{
    store();
    QRandomGenerator random(1);
    for (auto _ : state) {
        const QString key = s("PRJ-") + QString::number(random.bounded(ticketCount) + 1);
        const int rows = plainQuery("SELECT * FROM \"Ticket\" WHERE \"key\" = ?",
                                    [&](sqlite3_stmt *st) { bindText(st, 1, key); });
        if (rows != 1)
            state.SkipWithError("key not found");
    }
}

// The same hundred keys again and again: rows and objects are at hand, so what is left is
// the fixed cost of a fetch (SQL text, statement, locking, binding).
void fetchByKeyHot(benchmark::State &state)
{
    store();
    QRandomGenerator random(3);
    for (auto _ : state) {
        const QString key = s("PRJ-") + QString::number(random.bounded(100) + 1);
        if (fetchCount(Predicate::fromFormat(s("key == %@"), {key})) != 1)
            state.SkipWithError("key not found");
    }
}

// The same inside a read scope: one read transaction for all fetches.
void fetchByKeyHotInReadScope(benchmark::State &state)
{
    store();
    QRandomGenerator random(3);
    ManagedObjectContext::ReadScope scope(*store().container->viewContext());
    for (auto _ : state) {
        const QString key = s("PRJ-") + QString::number(random.bounded(100) + 1);
        if (fetchCount(Predicate::fromFormat(s("key == %@"), {key})) != 1)
            state.SkipWithError("key not found");
    }
}

void plainSqlByKeyHot(benchmark::State &state)
{
    store();
    QRandomGenerator random(3);
    for (auto _ : state) {
        const QString key = s("PRJ-") + QString::number(random.bounded(100) + 1);
        const int rows = plainQuery("SELECT * FROM \"Ticket\" WHERE \"key\" = ?",
                                    [&](sqlite3_stmt *st) { bindText(st, 1, key); });
        if (rows != 1)
            state.SkipWithError("key not found");
    }
}

QVariantList hundredIds(QRandomGenerator &random)
{
    QVariantList ids;
    for (int i = 0; i < 100; ++i)
        ids.append(qint64(random.bounded(ticketCount / 100) * 100 + i + 1));
    return ids;
}

void fetchByIdIn(benchmark::State &state)
{
    store();
    QRandomGenerator random(2);
    for (auto _ : state) {
        if (fetchCount(Predicate::fromFormat(s("id IN %@"), {QVariant(hundredIds(random))})) != 100)
            state.SkipWithError("ids not found");
    }
}

void plainSqlByIdIn(benchmark::State &state)
{
    store();
    QRandomGenerator random(2);
    QByteArray sql = "SELECT * FROM \"Ticket\" WHERE \"id\" IN (";
    for (int i = 0; i < 100; ++i)
        sql += i ? ", ?" : "?";
    sql += ")";
    for (auto _ : state) {
        const QVariantList ids = hundredIds(random);
        const int rows = plainQuery(sql.constData(), [&](sqlite3_stmt *st) {
            for (int i = 0; i < 100; ++i)
                sqlite3_bind_int64(st, i + 1, ids[i].toLongLong());
        });
        if (rows != 100)
            state.SkipWithError("ids not found");
    }
}

const char *searchFormat = "summary CONTAINS[cd] %@ OR key CONTAINS[cd] %@ OR owner.displayName CONTAINS[cd] %@";

void fetchSearchFolded(benchmark::State &state)
{
    store();
    const QString text = s("arger person 7");
    int rows = 0;
    for (auto _ : state)
        rows = fetchCount(Predicate::fromFormat(QString::fromLatin1(searchFormat), {text, text, text}));
    state.counters["rows"] = rows;
}

// The plain query's nearest form: LIKE folds ASCII case only, so it finds fewer rows.
void plainSqlSearchLike(benchmark::State &state)
{
    store();
    int rows = 0;
    for (auto _ : state) {
        rows = plainQuery("SELECT t.* FROM \"Ticket\" t LEFT JOIN \"Person\" p ON p.\"Z_PK\" = t.\"owner\" "
                          "WHERE t.\"summary\" LIKE ?1 OR t.\"key\" LIKE ?1 OR p.\"displayName\" LIKE ?1",
                          [](sqlite3_stmt *st) { bindText(st, 1, s("%arger person 7%")); });
    }
    state.counters["rows"] = rows;
}

// The compiled predicate alone, straight on SQLite: what the fetch costs beyond SQL.
void compiledSqlSearchFolded(benchmark::State &state)
{
    store();
    const QString text = s("arger person 7");
    auto sql = Predicate::fromFormat(QString::fromLatin1(searchFormat), {text, text, text})
                   .toSql(Ticket::entityDescription());
    const QByteArray query = "SELECT * FROM \"Ticket\" t0 WHERE " + sql.value().sql.toUtf8();
    int rows = 0;
    for (auto _ : state) {
        rows = plainQuery(query.constData(), [&](sqlite3_stmt *st) {
            for (int i = 0; i < sql.value().bindings.size(); ++i)
                bindText(st, i + 1, sql.value().bindings[i].toString());
        });
    }
    state.counters["rows"] = rows;
}

void parseBoardSearch(benchmark::State &state)
{
    const QString format = s("(self.epic.name CONTAINS[cd] %@ OR self.summary CONTAINS[cd] %@ OR self.key CONTAINS[cd] %@ "
                             "OR self.assignee.displayName CONTAINS[cd] %@ OR isBeingCreated = 1 OR ANY self.labels.name = %@)");
    const QVariantList args(5, s("text"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Predicate::parse(format, args));
}

// 100,000 issues with summaries of six words, 1,000 assignees and 200 epics, in a store of
// the program's model.
struct BoardStore
{
    QTemporaryDir dir;
    const QString path = dir.filePath(s("board.sqlite"));
    std::unique_ptr<PersistentContainer> container;
    sqlite3 *db = nullptr;

    BoardStore()
    {
        container = std::make_unique<PersistentContainer>(zuvoModel(), path);
        if (!container->load().ok())
            qFatal("cannot open the board store");
        ManagedObjectContext *context = container->viewContext();
        const QStringList words = {s("crash"), s("login"), s("Ärger"), s("board"), s("sync"), s("Überblick"),
                                   s("report"), s("ticket"), s("café"), s("slow"), s("search"), s("filter")};
        QRandomGenerator random(7);
        QList<User *> users;
        for (int i = 0; i < personCount; ++i) {
            auto *user = User::insertNew(*context);
            user->setDisplayName(words[random.bounded(int(words.size()))] + s(" Person ") + QString::number(i));
            user->setName(s("user") + QString::number(i));
            users.append(user);
        }
        QList<Epic *> epics;
        for (int i = 0; i < 200; ++i) {
            auto *epic = Epic::insertNew(*context);
            epic->setId(900000 + i);
            epic->setName(words[random.bounded(int(words.size()))] + s(" epic ") + QString::number(i));
            epics.append(epic);
        }
        for (int i = 0; i < ticketCount; ++i) {
            auto *issue = Issue::insertNew(*context);
            issue->setId(i + 1);
            issue->setKey(s("ZV-") + QString::number(i + 1));
            QString summary;
            for (int w = 0; w < 6; ++w)
                summary += words[random.bounded(int(words.size()))] + QLatin1Char(' ');
            issue->setSummary(summary + QString::number(i));
            issue->setAssignee(users[i % personCount]);
            issue->setEpic(epics[i % epics.size()]);
        }
        if (!context->save().ok())
            qFatal("cannot save the board store");
        context->reset();
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            qFatal("cannot open the board store with sqlite3");
    }
    ~BoardStore() { sqlite3_close(db); }
};

BoardStore &boardStore()
{
    static BoardStore board;
    return board;
}

void boardSearchFoldedVsLike(benchmark::State &state)
{
    BoardStore &board = boardStore();
    const QString text = s("arger person 7");
    const Predicate search = Predicate::fromFormat(
        s("epic.name CONTAINS[cd] %@ OR summary CONTAINS[cd] %@ OR key CONTAINS[cd] %@ "
          "OR assignee.displayName CONTAINS[cd] %@"),
        {text, text, text, text});
    sqlite3_stmt *like = LikeScan::prepare(
        board.db, "SELECT t.* FROM \"Issue\" t LEFT JOIN \"Epic\" e ON e.\"Z_PK\" = t.\"epic\" "
                  "LEFT JOIN \"User\" u ON u.\"Z_PK\" = t.\"assignee\" WHERE t.\"summary\" LIKE ?1 "
                  "OR t.\"key\" LIKE ?1 OR e.\"name\" LIKE ?1 OR u.\"displayName\" LIKE ?1");
    qint64 fetchNs = 0, likeNs = 0;
    int rows = 0, likeRows = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        FetchRequest request = Issue::fetchRequest();
        request.setPredicate(search);
        auto fetched = board.container->viewContext()->execute(request);
        if (!fetched.ok())
            qFatal("fetch failed: %s", qPrintable(fetched.error().message));
        rows = int(fetched.value().size());
        board.container->viewContext()->reset();
        fetchNs += timer.nsecsElapsed();

        timer.start();
        likeRows = LikeScan::stepAll(like, s("%arger person 7%"));
        likeNs += timer.nsecsElapsed();
    }
    sqlite3_finalize(like);
    LikeScan::report(state, fetchNs, likeNs, rows, likeRows);
}

// The first fetch of 100 issues by id on a store just opened (its connection has prepared no
// statement and read no page of the table yet), beside the same query of the same columns on
// a plain connection just opened and set alike. In each iteration both are opened on the
// store in the same state (both open at once, so they see the same log and the same file
// pages in the system's cache, and neither has a page of its own yet), then both queries
// run, in turns first and second, then both close; opening and closing are not timed. The
// machine is shared, so the figures are medians over the iterations: "times_plain" is the
// median of each iteration's fetch over its plain query (goal: below 1.1).
void firstFetchByIdsAfterOpening(benchmark::State &state)
{
    BoardStore &board = boardStore();
    board.container.reset(); // both open their own connections below
    QRandomGenerator random(5);
    // The columns the object layer reads.
    QByteArray sql = "SELECT " + StoreSchema::selectColumns(Issue::entityDescription(), QString()).toUtf8()
        + " FROM \"Issue\" WHERE \"id\" IN (";
    for (int i = 0; i < 100; ++i)
        sql += i ? ", ?" : "?";
    sql += ")";
    std::vector<double> fetchUs, plainUs, ratios, fetchFirstRatios, plainFirstRatios;
    QElapsedTimer timer;
    bool fetchFirst = true;
    for (auto _ : state) {
        const QVariantList ids = hundredIds(random);
        emptyProcessCaches();
        auto container = std::make_unique<PersistentContainer>(zuvoModel(), board.path);
        if (!container->load().ok())
            qFatal("cannot open the board store");
        sqlite3 *db = nullptr;
        // Set as the store's connections are: no lock around each call, the same page cache
        // (which reads the schema, as their opening does).
        if (sqlite3_open_v2(board.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr)
            != SQLITE_OK)
            qFatal("cannot open the board store with sqlite3");
        sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);

        auto fetch = [&] {
            timer.start();
            FetchRequest request = Issue::fetchRequest();
            request.setPredicate(Predicate::fromFormat(s("id IN %@"), {QVariant(ids)}));
            auto fetched = container->viewContext()->execute(request);
            const qint64 ns = timer.nsecsElapsed();
            if (!fetched.ok() || fetched.value().size() != 100)
                state.SkipWithError("ids not found");
            return ns;
        };
        auto plain = [&] {
            timer.start();
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
                qFatal("plain query: %s", sqlite3_errmsg(db));
            for (int i = 0; i < 100; ++i)
                sqlite3_bind_int64(statement, i + 1, ids[i].toLongLong());
            const int rows = readEveryColumn(statement);
            sqlite3_finalize(statement);
            const qint64 ns = timer.nsecsElapsed();
            if (rows != 100)
                state.SkipWithError("ids not found");
            return ns;
        };
        qint64 fetchNs = 0, plainNs = 0;
        if (fetchFirst) {
            fetchNs = fetch();
            plainNs = plain();
        } else {
            plainNs = plain();
            fetchNs = fetch();
        }
        const double ratio = plainNs > 0 ? double(fetchNs) / double(plainNs) : 0;
        (fetchFirst ? fetchFirstRatios : plainFirstRatios).push_back(ratio);
        fetchFirst = !fetchFirst;
        state.SetIterationTime(double(fetchNs) / 1e9);
        fetchUs.push_back(double(fetchNs) / 1e3);
        plainUs.push_back(double(plainNs) / 1e3);
        ratios.push_back(ratio);

        sqlite3_close(db);
        container.reset();
    }
    board.container = std::make_unique<PersistentContainer>(zuvoModel(), board.path);
    if (!board.container->load().ok())
        qFatal("cannot open the board store");
    state.counters["fetch_us"] = quantile(fetchUs, 0.5);
    state.counters["plain_us"] = quantile(plainUs, 0.5);
    state.counters["times_plain"] = quantile(ratios, 0.5);
    // The middle half of the iterations' ratios lies between these.
    state.counters["times_plain_q1"] = quantile(ratios, 0.25);
    state.counters["times_plain_q3"] = quantile(ratios, 0.75);
    // The median of each order: the first query of an iteration meets colder caches.
    state.counters["times_plain_fetch_first"] = quantile(fetchFirstRatios, 0.5);
    state.counters["times_plain_plain_first"] = quantile(plainFirstRatios, 0.5);
}

BENCHMARK(fetchByKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSqlByKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(fetchByKeyHot)->Unit(benchmark::kMicrosecond);
BENCHMARK(fetchByKeyHotInReadScope)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSqlByKeyHot)->Unit(benchmark::kMicrosecond);
BENCHMARK(fetchByIdIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSqlByIdIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(fetchSearchFolded)->Unit(benchmark::kMillisecond);
BENCHMARK(compiledSqlSearchFolded)->Unit(benchmark::kMillisecond);
BENCHMARK(plainSqlSearchLike)->Unit(benchmark::kMillisecond);
BENCHMARK(parseBoardSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(boardSearchFoldedVsLike)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(firstFetchByIdsAfterOpening)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

} // namespace
