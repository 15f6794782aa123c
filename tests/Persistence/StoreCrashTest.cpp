// A program killed while it saves (kill -9, during commits and during the checkpoints of
// the log alike) leaves a store that opens again with every save that returned, whole.
#include "StoreFixture.h"

#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>
#include <filesystem>

namespace {

constexpr int ticketsPerSave = 8;
constexpr char childVariable[] = "ZUVO_STORE_CRASH_CHILD";
// Set for a child that saves with the relationships' indexes put off, building them again
// and putting them off anew every few saves.
constexpr char deferVariable[] = "ZUVO_STORE_CRASH_DEFER";

// The saving child: opens the store at the path and saves in a loop until it is killed,
// saying "saved <n>" once save n has returned. Save n adds tickets n * 8 to n * 8 + 7 with
// their owners, tags and payloads, changes the tickets of the save before it, and sets the
// team that counts the saves to n. The log is checkpointed every few saves.
[[noreturn]] void saveUntilKilled(const QString &path)
{
    PersistentContainer container(shopModel(), path);
    container.setCheckpointPages(256);
    if (auto loaded = container.load(); !loaded.ok()) {
        std::fprintf(stderr, "the child cannot open the store: %s\n", qPrintable(loaded.error().message));
        std::_Exit(2);
    }
    ManagedObjectContext &context = *container.viewContext();
    auto all = [&context](const QString &entity) { return context.execute(FetchRequest(entity)).valueOr({}); };
    QList<ManagedObject *> counters = all(Team::entityName());
    Team *counter = counters.isEmpty() ? Team::insertNew(context) : static_cast<Team *>(counters.first());
    QList<Person *> people;
    QList<Tag *> tags;
    for (ManagedObject *o : all(Person::entityName()))
        people.append(static_cast<Person *>(o));
    for (ManagedObject *o : all(Tag::entityName()))
        tags.append(static_cast<Tag *>(o));
    while (people.size() < 16)
        people.append(Person::insertNew(context));
    while (tags.size() < 4)
        tags.append(Tag::insertNew(context));
    QByteArray payload(1500, '\0');
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(QRandomGenerator::global()->bounded(256));
    const bool deferring = qEnvironmentVariableIsSet(deferVariable);
    QList<Ticket *> previous;
    for (qint64 n = counter->id() + 1;; ++n) {
        if (deferring && n % 5 == 0) {
            auto changed = context.defersIndexes() ? context.buildDeferredIndexes() : context.deferRelationshipIndexes({});
            if (!changed.ok()) {
                std::fprintf(stderr, "the indexes cannot change: %s\n", qPrintable(changed.error().message));
                std::_Exit(4);
            }
        }
        QList<Ticket *> made;
        for (int j = 0; j < ticketsPerSave; ++j) {
            auto *t = Ticket::insertNew(context);
            t->setId(n * ticketsPerSave + j);
            t->setKey(QStringLiteral("S-%1-%2").arg(n).arg(j));
            t->setSummary(QStringLiteral("Ticket %1 of save %2, ").arg(j).arg(n).repeated(6));
            t->setPayload(payload);
            t->setOwner(people[int((n + j) % people.size())]);
            t->addToTags(tags[j % tags.size()]);
            made.append(t);
        }
        for (Ticket *t : std::as_const(previous))
            t->setLevel(t->level() + 1);
        counter->setId(n);
        if (auto saved = context.save(); !saved.ok()) {
            std::fprintf(stderr, "save %lld failed: %s\n", n, qPrintable(saved.error().message));
            std::_Exit(3);
        }
        std::printf("saved %lld\n", n);
        std::fflush(stdout);
        previous = made;
    }
}

qint64 fileSize(const QString &path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path.toStdString(), error);
    return error ? -1 : qint64(size);
}

// Whether the store file is shorter than the page count its header gives: what a
// checkpoint cut off by the kill leaves, with the rest of the pages in the log.
bool shorterThanItsHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return false;
    auto number = [&header](int at, int bytes) {
        qint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(header[at + i]);
        return value;
    };
    const qint64 pageSize = number(16, 2) == 1 ? 65536 : number(16, 2);
    return file.size() < number(28, 4) * pageSize;
}

// One value of a query, read straight from the file.
QString queryText(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QString value;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        else
            value = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return value;
}

// The last "saved <n>" the child said; 0 for none.
qint64 lastSave(const QByteArray &output)
{
    qint64 last = 0;
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith("saved "))
            last = line.mid(6).toLongLong();
    return last;
}

// The indexes the store file lists, by name, joined.
QString indexNames(const QString &path)
{
    return queryText(path, "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master "
                           "WHERE type='index' AND name LIKE 'ZI_%' ORDER BY name)");
}

// Kills a child saving into one store (of the test named) again and again, each time
// at another moment, and checks the store it leaves. Answers how many kills fell inside
// a checkpoint that had cut the file short.
int killWhileSaving(const char *test, bool deferring, int rounds)
{
    QTemporaryDir dir;
    // The child's own temporary home goes in here: a killed child cannot remove it.
    if (!dir.isValid() || !QDir(dir.path()).mkdir(QStringLiteral("tmp"))) {
        ADD_FAILURE() << "no folder for the store";
        return 0;
    }
    const QString path = dir.filePath(QStringLiteral("Shop.sqlite"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), path);
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    if (deferring)
        environment.insert(QString::fromLatin1(deferVariable), QStringLiteral("1"));
    auto *random = QRandomGenerator::global();
    QString everyIndex; // of a store just made
    {
        const QString fresh = dir.filePath(QStringLiteral("Fresh.sqlite"));
        PersistentContainer container(shopModel(), fresh);
        EXPECT_TRUE(container.load().ok());
        everyIndex = indexNames(fresh);
    }

    int cutShort = 0;
    qint64 known = 0; // the saves the store held after the round before
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // A new store now and then, so that the store file keeps growing.
        if (fileSize(path) > 12 * 1024 * 1024) {
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(path + QString::fromLatin1(suffix));
            known = 0;
        }
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=StoreCrashes.") + QLatin1String(test)});
        if (!child.waitForStarted(10000)) {
            ADD_FAILURE() << "the child does not start";
            return cutShort;
        }
        QByteArray output;
        QElapsedTimer running;
        running.start();
        if (round % 2 == 0) {
            // At any moment: while the program starts, opens the store, commits or checkpoints.
            const int wait = int(random->bounded(300));
            while (running.elapsed() < wait && child.state() == QProcess::Running)
                child.waitForReadyRead(std::max<int>(1, wait - int(running.elapsed())));
        } else {
            // While a checkpoint writes pages past the end of the store file: the moment the
            // file grows, once it has started saving.
            const int growths = 1 + int(random->bounded(3));
            int seen = 0;
            qint64 size = -1;
            while (seen < growths && running.elapsed() < 3000 && child.state() == QProcess::Running) {
                child.waitForReadyRead(0);
                output += child.readAllStandardOutput();
                const qint64 now = fileSize(path);
                if (lastSave(output) > 0 && size >= 0 && now > size)
                    ++seen;
                size = now;
            }
        }
        child.kill();
        if (!child.waitForFinished(10000)) {
            ADD_FAILURE() << "the child does not end";
            return cutShort;
        }
        output += child.readAllStandardOutput();
        if (child.exitStatus() != QProcess::CrashExit) {
            ADD_FAILURE() << "the child ended by itself: " << child.readAllStandardError().constData();
            return cutShort;
        }
        const qint64 saved = std::max(known, lastSave(output));
        cutShort += shorterThanItsHeader(path);

        PersistentContainer container(shopModel(), path);
        auto loaded = container.load();
        if (!loaded.ok()) {
            ADD_FAILURE() << qPrintable(loaded.error().message);
            return cutShort;
        }
        ManagedObjectContext &context = *container.viewContext();
        auto counters = context.fetch<Team>(FetchRequest(Team::entityName()));
        if (!counters.ok()) {
            ADD_FAILURE() << "the saves' counter cannot be read";
            return cutShort;
        }
        const qint64 stored = counters.value().isEmpty() ? 0 : counters.value().first()->id();
        EXPECT_GE(stored, saved) << "a save that returned is lost";
        EXPECT_LE(stored, saved + 1); // the one under way when it was killed may be there
        known = stored;
        // Every save whole: each of its tickets with its owner and its tag.
        EXPECT_EQ(context.count(FetchRequest(Ticket::entityName())).valueOr(-1), stored * ticketsPerSave);
        FetchRequest linked(Ticket::entityName());
        linked.setPredicate(Predicate::fromFormat(QStringLiteral("owner != nil AND tags.@count == 1")));
        EXPECT_EQ(context.count(linked).valueOr(-1), stored * ticketsPerSave);
        FetchRequest last(Ticket::entityName());
        last.setPredicate(Predicate::fromFormat(QStringLiteral("id >= %@"), {stored * ticketsPerSave}));
        EXPECT_EQ(context.count(last).valueOr(-1), stored ? ticketsPerSave : 0);
        EXPECT_EQ(queryText(path, "PRAGMA quick_check"), QStringLiteral("ok"));
        // Indexes put off when it was killed are there again once it is loaded.
        EXPECT_EQ(indexNames(path), everyIndex);
    }
    return cutShort;
}

TEST(StoreCrashes, AStoreKilledWhileSavingOpensWithEverySaveThatReturned)
{
    if (qEnvironmentVariableIsSet(childVariable))
        saveUntilKilled(qEnvironmentVariable(childVariable));
    const int cutShort = killWhileSaving("AStoreKilledWhileSavingOpensWithEverySaveThatReturned", false, 30);
    // Most rounds of the second kind end inside a checkpoint, as the file shows.
    EXPECT_GT(cutShort, 0) << "no kill fell inside a checkpoint";
}

TEST(StoreCrashes, AStoreKilledWhileSavingWithItsIndexesPutOffOpensWithThemAndEverySave)
{
    if (qEnvironmentVariableIsSet(childVariable))
        saveUntilKilled(qEnvironmentVariable(childVariable));
    killWhileSaving("AStoreKilledWhileSavingWithItsIndexesPutOffOpensWithThemAndEverySave", true, 16);
}

} // namespace
