// The store file: failed saves, schema versions, batch deletes and the wipe.
#include "StoreFixture.h"

#include <QFile>

namespace {

using StoreFile = StoreFixture;

void execRaw(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

TEST_F(StoreFile, AFailedSaveWritesNothingAndKeepsTheChanges)
{
    auto *t = Ticket::insertNew(view());
    t->setSummary(QStringLiteral("saved"));
    save(view());
    const qint64 pages = scalar(QStringLiteral("PRAGMA page_count"));

    // A full disk: the store may not grow past its present size.
    sqlite3_exec(view().databaseHandle(), QStringLiteral("PRAGMA max_page_count=%1").arg(pages + 2).toUtf8().constData(),
                 nullptr, nullptr, nullptr);
    t->setSummary(QStringLiteral("changed"));
    auto *big = Ticket::insertNew(view());
    big->setPayload(QByteArray(1 << 20, 'x'));
    auto *red = Tag::insertNew(view());
    t->addToTags(red);
    auto result = view().save();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, PersistenceError::Code::SqlError);
    EXPECT_FALSE(result.error().message.isEmpty());

    EXPECT_TRUE(view().hasChanges());
    EXPECT_TRUE(big->isInserted());
    EXPECT_TRUE(big->objectID().isTemporary());
    EXPECT_EQ(t->summary(), QStringLiteral("changed"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Tag")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE summary='saved'")), 1);

    // Once there is room the same changes go through, all of them.
    sqlite3_exec(view().databaseHandle(), "PRAGMA max_page_count=1073741823", nullptr, nullptr, nullptr);
    save(view());
    EXPECT_FALSE(view().hasChanges());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE summary='changed'")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), 1);
}

TEST_F(StoreFile, AStoreLockedByAnotherWriterFailsTheSave)
{
    container().setBusyTimeout(50);
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Ticket::insertNew(view());
    auto result = view().save();
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(view().hasChanges());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    save(view());
}

TEST_F(StoreFile, ANewerOrDamagedFileIsRefusedAndLeftAlone)
{
    Ticket::insertNew(view())->setKey(QStringLiteral("K"));
    save(view());
    m_container.reset();

    execRaw(path(), "PRAGMA user_version=99");
    {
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
    EXPECT_FALSE(c.viewContext()->save().ok() && c.viewContext()->execute(FetchRequest(Ticket::entityName())).ok());
}

TEST_F(StoreFile, TheSchemaVersionIsWrittenAndAnOlderFileIsUpgraded)
{
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), shopModel().version);
    Ticket::insertNew(view())->setKey(QStringLiteral("K"));
    save(view());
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
    tickets[0]->addToTags(red);
    tickets[0]->setNote(TicketNote::insertNew(view()));
    save(view());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), shopModel().version);
}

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
    ObjectId tagId = red->objectID();
    bool backgroundSawTag = false;
    background().performAndWait([&] { backgroundSawTag = background().existingObject(tagId) != nullptr; });
    ASSERT_TRUE(backgroundSawTag);
    settle();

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
    background().performAndWait([&] { backgroundSawTag = background().existingObject(tagId) != nullptr; });
    EXPECT_FALSE(backgroundSawTag);

    // Tickets take their subtasks and notes along (cascade); owners stay, unlinked.
    ASSERT_TRUE(container().batchDelete(Ticket::entityName()).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TicketNote")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Person")), 1);
    EXPECT_TRUE(ann->tickets().isEmpty());
    EXPECT_TRUE(note->isDeleted());

    auto unknown = container().batchDelete(QStringLiteral("Nope"));
    EXPECT_FALSE(unknown.ok());
}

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
    EXPECT_GT(again->objectID().rowId, oldRow);
}

} // namespace

namespace {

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
