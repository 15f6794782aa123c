// The store file: failed saves, schema versions, batch deletes and the wipe.
#include "ReadOnlyAccess.h"
#include "StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

namespace {

using StoreFile = StoreFixture;

// Runs SQL on the file through a connection of its own, past the container and its checks.
// sqlite3_open makes a missing file, so the same helper alters a store and builds a foreign
// database. One call may hold several statements. A failed ASSERT leaves only this helper, not the
// test that called it.
void execRaw(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // The message stays null when the SQL succeeds; sqlite3_free takes null and does nothing.
    sqlite3_free(message);
    sqlite3_close(db);
}

// The failing save mixes an update, two inserts and a new link, so that a partly written save
// would show in at least one of the tables counted afterwards.
TEST_F(StoreFile, AFailedSaveWritesNothingAndKeepsTheChanges)
{
    auto *t = Ticket::insertNew(view());
    t->setSummary(QStringLiteral("saved"));
    save(view());
    // The size is read after the first save and the limit set two pages above it. The payload
    // below has 1 << 20 bytes, which is 16 pages even at SQLite's largest page size of 65536, so
    // it cannot fit.
    const qint64 pages = scalar(QStringLiteral("PRAGMA page_count"));

    // A full disk: the store may not grow past its present size.
    sqlite3_exec(view().databaseHandle(), QStringLiteral("PRAGMA max_page_count=%1").arg(pages + 2).toUtf8().constData(),
                 nullptr, nullptr, nullptr);
    // This change is small enough to fit by itself. It must still be undone in the file when the
    // payload saved with it finds no room.
    t->setSummary(QStringLiteral("changed"));
    auto *big = Ticket::insertNew(view());
    big->setPayload(QByteArray(1 << 20, 'x'));
    auto *red = Tag::insertNew(view());
    t->addToTags(red);
    auto result = view().save();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, PersistenceError::Code::DiskFull);
    EXPECT_FALSE(result.error().message.isEmpty());

    // The failure must leave the context as it was before the save: changes pending, the new
    // object still inserted under its temporary id, and the edited text in memory.
    EXPECT_TRUE(view().hasChanges());
    EXPECT_TRUE(big->isInserted());
    EXPECT_TRUE(big->objectID().isTemporary());
    EXPECT_EQ(t->summary(), QStringLiteral("changed"));
    // The file keeps the state of the first save: one ticket, no tag, and the old summary still in
    // its row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Tag")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE summary='saved'")), 1);

    // Once there is room the same changes go through, all of them.
    sqlite3_exec(view().databaseHandle(), "PRAGMA max_page_count=1073741823", nullptr, nullptr, nullptr);
    // Nothing is set again before this save. The rows counted below can only come from the changes
    // the failed save left pending.
    save(view());
    EXPECT_FALSE(view().hasChanges());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE summary='changed'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), 1);
}

// BEGIN IMMEDIATE takes the write lock at once, without writing anything. A plain BEGIN would take
// no lock yet, and the save would go through.
TEST_F(StoreFile, AStoreLockedByAnotherWriterFailsTheSave)
{
    // The short wait of 50 ms lets the save give up soon, as the other connection holds its lock
    // until the test rolls it back.
    container().setBusyTimeout(50);
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Ticket::insertNew(view());
    auto result = view().save();
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(view().hasChanges());
    // The rollback frees the lock, and the ticket that is still pending can then be saved without
    // being made again.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    save(view());
}

// Two files are tried: a good store whose version number is raised, and 8192 bytes that are no
// database at all. Each must give its own error code and keep its content.
TEST_F(StoreFile, ANewerOrDamagedFileIsRefusedAndLeftAlone)
{
    Ticket::insertNew(view())->setKey(QStringLiteral("K"));
    save(view());
    // The fixture's container is let go before the file is changed from outside, so that the load
    // below has to read the version anew.
    m_container.reset();

    execRaw(path(), "PRAGMA user_version=99");
    {
        // The block ends this container before the file is queried again.
        PersistentContainer c(shopModel(), path());
        auto result = c.load();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, PersistenceError::Code::NewerVersion);
        EXPECT_TRUE(result.error().message.contains(QStringLiteral("newer")));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 1);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), 99);

    const QString junk = m_dir.filePath(QStringLiteral("junk.sqlite"));
    {
        // The block closes the file, which writes out what QFile still buffers, before the
        // container reads it.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'z'));
    }
    PersistentContainer c(shopModel(), junk);
    auto result = c.load();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, PersistenceError::Code::Corrupt);
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(8192, 'z'));
    // A save with nothing to write may well succeed without a store, so the test asks only that
    // saving and fetching do not both succeed.
    EXPECT_FALSE(c.viewContext()->save().ok() && c.viewContext()->execute(FetchRequest(Ticket::entityName())).ok());
}

// An older file is imitated by taking parts out of a current one and setting its version to 0.
// Loading must put them back without losing the ticket.
TEST_F(StoreFile, TheSchemaVersionIsWrittenAndAnOlderFileIsUpgraded)
{
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), shopModel().version);
    Ticket::insertNew(view())->setKey(QStringLiteral("K"));
    save(view());
    // The store is closed before its tables are cut down. The index on the note column is dropped
    // ahead of the column, since SQLite refuses to drop a column that an index still uses.
    m_container.reset();
    // A file of an earlier model without the note column and the tag tables.
    execRaw(path(), "DROP TABLE Tag; DROP TABLE Z_Tag_tickets; DROP INDEX ZI_Ticket_note; "
                    "ALTER TABLE Ticket DROP COLUMN note; "
                    "PRAGMA user_version=0");
    open();
    auto tickets = all<Ticket>(view());
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(tickets[0]->key(), QStringLiteral("K"));
    auto *red = Tag::insertNew(view());
    // The tag link and the note use just the parts that were dropped. The save would fail if the
    // upgrade had raised only the version number.
    tickets[0]->addToTags(red);
    tickets[0]->setNote(TicketNote::insertNew(view()));
    save(view());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), shopModel().version);
}

// A batch delete is checked in three places: the rows and link rows in the file, the objects the
// view context holds, and a second context that had looked up the same tag.
TEST_F(StoreFile, BatchDeleteLeavesNoDanglingRows)
{
    auto *t = Ticket::insertNew(view());
    auto *child = Ticket::insertNew(view());
    child->setParent(t);
    auto *red = Tag::insertNew(view());
    t->addToTags(red);
    child->addToTags(red);
    auto *ann = Person::insertNew(view());
    t->setOwner(ann);
    auto *note = TicketNote::insertNew(view());
    t->setNote(note);
    save(view());
    // The id is copied while the tag still exists, as it is needed to look for the tag in the
    // other context after the delete.
    ObjectId tagId = red->objectID();
    bool backgroundSawTag = false;
    // The background context has to find the tag before the delete. Otherwise finding nothing
    // afterwards would prove nothing.
    background().performAndWait([&] { backgroundSawTag = background().existingObject(tagId) != nullptr; });
    ASSERT_TRUE(backgroundSawTag);
    settle();

    // Listening starts only after the save has settled, so that its notifications do not count
    // towards the single one expected from the delete.
    QList<ObjectsDidChangeNotification> notes;
    QObject::connect(&view(), &ManagedObjectContext::objectsDidChange,
                     [&](const ObjectsDidChangeNotification &n) { notes.append(n); });
    auto result = container().batchDelete(Tag::entityName());
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Tag")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), 0);
    EXPECT_TRUE(red->isDeleted());
    EXPECT_TRUE(t->tags().isEmpty());
    settle();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].deleted.contains(red));
    // The same lookup as before, in a context that did not ask for the delete, must now find
    // nothing.
    background().performAndWait([&] { backgroundSawTag = background().existingObject(tagId) != nullptr; });
    EXPECT_FALSE(backgroundSawTag);

    // Tickets take their subtasks and notes along (cascade); owners stay, unlinked.
    ASSERT_TRUE(container().batchDelete(Ticket::entityName()).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TicketNote")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Person")), 1);
    EXPECT_TRUE(ann->tickets().isEmpty());
    EXPECT_TRUE(note->isDeleted());

    // An entity name the model does not have gives a failed result.
    auto unknown = container().batchDelete(QStringLiteral("Nope"));
    EXPECT_FALSE(unknown.ok());
}

// The wipe is checked in the tables, the link table included, and in the objects already in
// memory. The same container is then used again without another load.
TEST_F(StoreFile, DestroyStoreEmptiesEveryTable)
{
    auto *t = Ticket::insertNew(view());
    t->addToTags(Tag::insertNew(view()));
    t->setOwner(Person::insertNew(view()));
    save(view());
    ASSERT_TRUE(container().destroyStore().ok());
    for (const auto &table : {"Ticket", "Tag", "Person", "Z_Tag_tickets"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)), 0) << table;
    EXPECT_TRUE(t->isDeleted());
    EXPECT_TRUE(all<Ticket>(view()).isEmpty());
    // The store goes on working, and ids are not given twice.
    const qint64 oldRow = t->objectID().rowId;
    auto *again = Ticket::insertNew(view());
    save(view());
    // By default SQLite gives a new row the largest id in the table plus one, which would start
    // over at 1 in an emptied table. An id held from before the wipe could then mean a new row.
    EXPECT_GT(again->objectID().rowId, oldRow);
}

} // namespace

namespace {

// The tables fit the model here; only the name in the metadata differs. That alone must be enough
// to refuse the file, and the message must give the name found.
TEST_F(StoreFile, AStoreOfAnotherModelIsRefused)
{
    m_container.reset();
    execRaw(path(), "UPDATE Z_METADATA SET Z_VALUE='Other' WHERE Z_KEY='model'");
    PersistentContainer c(shopModel(), path());
    auto result = c.load();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, PersistenceError::Code::Corrupt);
    EXPECT_TRUE(result.error().message.contains(QStringLiteral("Other")));
}

} // namespace

namespace {

// Has no container, only a temporary folder that goes away with the test. The helpers build files
// in it and close them, so that each test does its own loading.
class StoreFiles : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name) + QStringLiteral(".sqlite")); }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Answers empty bytes for a missing file as well as for an empty one. Callers that must tell
    // these apart also check whether the file exists.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A store of the test model holding one ticket, closed.
    static void makeStore(const QString &path)
    {
        PersistentContainer c(shopModel(), path);
        ASSERT_TRUE(c.load().ok());
        Ticket::insertNew(*c.viewContext())->setKey(QStringLiteral("K-1"));
        ASSERT_TRUE(c.viewContext()->save().ok());
    }
    // A store of the test model as a program killed after a commit leaves it: the commit
    // (a second ticket) still in the log beside the store file.
    static void makeKilledStore(const QString &path)
    {
        // The first ticket is in the closed store, and the second goes in through a raw connection
        // that never checkpoints. The row therefore stays in the log for as long as that
        // connection is open.
        makeStore(path);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; INSERT INTO Ticket (Z_PK, key) VALUES (100, 'K-2')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The three files are copied while the connection is still open, because the log is gone
        // once it closes.
        const QStringList files = {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
        for (const QString &file : files)
            ASSERT_TRUE(QFile::copy(file, file + QStringLiteral(".kept")));
        sqlite3_close(db); // checkpoints the log and removes it; the copies stand for the kill
        // The store file is put back too, since the closing checkpoint has copied the second
        // ticket into it. The old file is removed first because QFile::rename does not overwrite.
        // Removing one that is already gone just fails, which does not matter.
        for (const QString &file : files) {
            QFile::remove(file);
            ASSERT_TRUE(QFile::rename(file + QStringLiteral(".kept"), file));
        }
    }
    // Lists which companion files exist, in a fixed order, so that two answers can be compared
    // directly.
    static QStringList companions(const QString &path)
    {
        QStringList found;
        for (const char *suffix : {"-wal", "-shm", "-journal", "-new"})
            if (QFile::exists(path + QString::fromLatin1(suffix)))
                found.append(QString::fromLatin1(suffix));
        return found;
    }
};

// Only no file, an empty one or a store of the model opens, also one whose program was
// killed (its last commits in the log beside it). Every other file is refused before
// anything is written: it stays byte for byte as it was, and nothing is made beside it.
TEST_F(StoreFiles, OnlyNoFileAnEmptyOneOrAStoreOfTheModelOpens)
{
    using Code = PersistenceError::Code;
    // One file to try: how it is made and what loading must answer. The name also serves as the
    // file name, so it must differ from case to case.
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> make;
        std::optional<Code> refusal; // none: it opens
        int tickets = 0;             // what an opened store holds
        const char *says = "";       // what the refusal says
    };
    // A file of no bytes counts as a new store, but a database without tables does not: setting
    // WAL mode writes a header, which makes it a file of somebody's. The defaults spare the cases
    // the fields they do not need.
    const QList<Case> cases = {
        {"none", [](const QString &) {}, std::nullopt},
        {"empty", [](const QString &p) { write(p, {}); }, std::nullopt},
        {"ours", [](const QString &p) { makeStore(p); }, std::nullopt, 1},
        {"ours of a newer schema",
         [](const QString &p) {
             makeStore(p);
             execRaw(p, "PRAGMA user_version=99");
         },
         Code::NewerVersion},
        {"another model's",
         [](const QString &p) {
             makeStore(p);
             execRaw(p, "UPDATE Z_METADATA SET Z_VALUE='Other' WHERE Z_KEY='model'");
         },
         Code::Corrupt},
        {"another program's tables",
         [](const QString &p) { execRaw(p, "CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, 'x')"); },
         Code::Corrupt},
        {"another program's tables in WAL mode",
         [](const QString &p) { execRaw(p, "PRAGMA journal_mode=WAL; CREATE TABLE notes (id INTEGER)"); }, Code::Corrupt},
        {"a table named like ours", [](const QString &p) { execRaw(p, "CREATE TABLE Ticket (key TEXT)"); }, Code::Corrupt},
        {"metadata naming no model",
         [](const QString &p) { execRaw(p, "CREATE TABLE Z_METADATA (Z_KEY TEXT PRIMARY KEY, Z_VALUE TEXT)"); },
         Code::Corrupt},
        {"an empty database",
         [](const QString &p) { execRaw(p, "PRAGMA journal_mode=WAL"); }, Code::Corrupt},
        {"ours cut short",
         [](const QString &p) {
             makeStore(p);
             // The header still gives the full page count while half of the bytes are gone, so the
             // loss can be told from the file's length.
             QFile::resize(p, QFileInfo(p).size() / 2);
         },
         Code::Corrupt, 0, "cut short"},
        {"ours killed after a commit", [](const QString &p) { makeKilledStore(p); }, std::nullopt, 2},
        {"ours killed, then cut short",
         [](const QString &p) {
             makeKilledStore(p);
             // Here a valid log lies beside the shortened file. The log must neither hide the
             // missing half nor be used up by the attempt to load.
             QFile::resize(p, QFileInfo(p).size() / 2);
         },
         Code::Corrupt, 0, "cut short"},
        {"ours cut inside the header",
         [](const QString &p) {
             makeStore(p);
             // SQLite's header is 100 bytes long, so with 60 left not even that can be read whole.
             QFile::resize(p, 60);
         },
         Code::Corrupt},
        {"random bytes",
         [](const QString &p) {
             // The bytes come from a formula, so that each run tries the same file: 13 for i = 0,
             // 151 for i = 1, 38 for i = 2. They do not begin with the text that opens an SQLite
             // file.
             QByteArray bytes(8192, '\0');
             for (qsizetype i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 7919 + 13) % 251);
             write(p, bytes);
         },
         Code::Corrupt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name);
        c.make(path);
        // All of this is noted before the load. Merely opening a database in WAL mode can make
        // files beside it, which the comparison at the end would show.
        const bool existed = QFile::exists(path);
        const QByteArray before = read(path);
        const QByteArray logBefore = read(path + QStringLiteral("-wal"));
        const QStringList besideBefore = companions(path);

        PersistentContainer container(shopModel(), path);
        auto loaded = container.load();
        if (!c.refusal) {
            ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error().message);
            // The count shows that committed rows were kept: 2 for the killed store, whose second
            // ticket was only in the log. The save after it shows that the store can be written as
            // well.
            auto count = container.viewContext()->count(FetchRequest(Ticket::entityName()));
            ASSERT_TRUE(count.ok());
            EXPECT_EQ(count.value(), c.tickets);
            Ticket::insertNew(*container.viewContext());
            EXPECT_TRUE(container.viewContext()->save().ok());
            continue;
        }
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().code, *c.refusal) << qPrintable(loaded.error().message);
        EXPECT_FALSE(loaded.error().message.isEmpty());
        EXPECT_TRUE(loaded.error().message.contains(QLatin1String(c.says))) << qPrintable(loaded.error().message);
        EXPECT_FALSE(container.isLoaded());
        EXPECT_EQ(QFile::exists(path), existed);
        EXPECT_EQ(read(path), before) << "a refused file is left as it was";
        // The log may hold commits that are nowhere else, so a refusal must not copy it back or
        // remove it.
        EXPECT_EQ(read(path + QStringLiteral("-wal")), logBefore) << "and so is its log";
        EXPECT_EQ(companions(path), besideBefore) << qPrintable(companions(path).join(QLatin1Char(' ')));
    }
}

// A store that can be read but not written (the file's or the folder's mode) is refused
// at load, instead of failing every save later.
TEST_F(StoreFiles, AStoreThatCannotBeWrittenIsRefusedAtLoad)
{
    ReadOnlyAccess access;
    // Where the modes are not enforced, as for a superuser, both stores would open and the test
    // could show nothing. It is skipped then.
    if (!ReadOnlyAccess::holdsFor(dir.filePath(QStringLiteral("probe"))))
        GTEST_SKIP() << "file modes do not forbid writing here";
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // A folder needs its execute bits for the files in it to be reached. Without them the store
    // could not even be read, which is another failure than the one tested.
    const auto readOnlyFolder = readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

    const QString file = this->file("read-only file");
    makeStore(file);
    QDir().mkpath(dir.filePath(QStringLiteral("read-only folder")));
    // This store file keeps its own write permission and only its folder is locked. SQLite has to
    // make its log beside the file, so that is enough to prevent writing.
    const QString inFolder = dir.filePath(QStringLiteral("read-only folder/store.sqlite"));
    makeStore(inFolder);
    // The modes change only after both stores are made and closed, as making them needs the write
    // access taken away here.
    ASSERT_TRUE(QFile::setPermissions(file, readOnly));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("read-only folder")), readOnlyFolder));

    for (const QString &path : {file, inFolder}) {
        SCOPED_TRACE(qPrintable(path));
        const QByteArray before = read(path);
        PersistentContainer container(shopModel(), path);
        auto loaded = container.load();
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().code, PersistenceError::Code::ReadOnly) << qPrintable(loaded.error().message);
        EXPECT_TRUE(loaded.error().message.contains(QStringLiteral("cannot be written")))
            << qPrintable(loaded.error().message);
        EXPECT_EQ(read(path), before);
    }
    // Removing a file needs write access to its folder, so the mode is given back for the
    // temporary folder to be cleared away.
    QFile::setPermissions(dir.filePath(QStringLiteral("read-only folder")), writable);
    QFile::setPermissions(file, writable);
}

} // namespace
