// Saves of many new objects write several rows per statement: every row and every link
// must come out as if written one by one, whatever the count.
#include "StoreFixture.h"

#include "Persistence/Predicate.h"

namespace {

using BatchedSaves = StoreFixture;

// Computes the values of a ticket from its index. The test uses them both to write and to check,
// so nothing has to be remembered between the two.
struct Expected
{
    static QString key(int i) { return QStringLiteral("K-%1").arg(i); }
    // Every tenth summary is null, and the others end in a letter that takes two bytes in UTF-8,
    // so a length counted in characters would cut the text.
    static QString summary(int i) { return i % 10 == 0 ? QString() : QStringLiteral("summary %1 é").arg(i); }
    static QDateTime created(int i) { return QDateTime::fromMSecsSinceEpoch(1600000000000LL + i * 1000LL, Qt::UTC); }
    // The length goes from 1 to 9 bytes and the content is the index itself: 13 gives five bytes
    // of value 13. Multiples of 4 have no payload.
    static QByteArray payload(int i) { return i % 4 == 0 ? QByteArray() : QByteArray(i % 9 + 1, char(i)); }
    static QStringList tags(int i)
    {
        // Index 6 has "old", "shared" and "t-6", index 1 only "t-1". The names are sorted because
        // the test sorts those it reads back.
        QStringList names{QStringLiteral("t-%1").arg(i)};
        if (i % 2 == 0)
            names.append(QStringLiteral("shared"));
        if (i % 3 == 0)
            names.append(QStringLiteral("old"));
        names.sort();
        return names;
    }
};

TEST_F(BatchedSaves, ManyNewRowsAreWrittenWholeAndLinked)
{
    // Saved on its own beforehand, so that the large save also links new rows to a row that
    // already exists.
    auto *old = Tag::insertNew(view());
    old->setName(QStringLiteral("old"));
    save(view());

    QList<Person *> people;
    for (int p = 0; p < 5; ++p) {
        people.append(Person::insertNew(view()));
        people.last()->setAccountId(QStringLiteral("p%1").arg(p));
    }
    auto *shared = Tag::insertNew(view());
    shared->setName(QStringLiteral("shared"));
    // Several full statements of rows and of pairs, and some left over.
    const int n = 101;
    QList<Ticket *> tickets;
    for (int i = 0; i < n; ++i) {
        auto *t = Ticket::insertNew(view());
        t->setId(1000 + i);
        t->setLevel(i % 7);
        // Quarters, and the eighths below, have exact binary forms, so the values read back can be
        // compared without a tolerance.
        t->setEstimate(i * 0.25);
        t->setWeight(float(i) / 8);
        t->setFlagged(i % 3 == 0);
        t->setKey(Expected::key(i));
        t->setSummary(Expected::summary(i));
        t->setCreatedAt(Expected::created(i));
        t->setPayload(Expected::payload(i));
        t->setOwner(people[i % 5]);
        // The parent is a ticket of the same save, made earlier: 1 points to 0 and 100 to 50. The
        // link can therefore not rely on a row stored by a previous save.
        if (i > 0)
            t->setParent(tickets[i / 2]);
        auto *own = Tag::insertNew(view());
        own->setName(QStringLiteral("t-%1").arg(i));
        t->addToTags(own);
        if (i % 2 == 0)
            t->addToTags(shared);
        if (i % 3 == 0)
            t->addToTags(old);
        tickets.append(t);
    }
    save(view());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), n);
    // The two extra tags are "old" and "shared".
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Tag")), n + 2);
    // Each ticket has its own tag, the 51 even ones also have "shared" and the 34 multiples of 3
    // have "old": 101 + 51 + 34 = 186 pairs.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), n + (n + 1) / 2 + (n + 2) / 3);

    open();
    // Sorted by id, so that position i in the result is the ticket made with index i.
    const QList<Ticket *> read = all<Ticket>(view(), {SortDescriptor{QStringLiteral("id"), true}});
    ASSERT_EQ(read.size(), n);
    for (int i = 0; i < n; ++i) {
        const Ticket *t = read[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(t->id(), 1000 + i);
        EXPECT_EQ(t->level(), i % 7);
        EXPECT_EQ(t->estimate(), i * 0.25);
        EXPECT_EQ(t->weight(), float(i) / 8);
        EXPECT_EQ(t->flagged(), i % 3 == 0);
        EXPECT_EQ(t->key(), Expected::key(i));
        EXPECT_EQ(t->summary(), Expected::summary(i));
        // Checked separately, because QString treats a null string and an empty one as equal.
        EXPECT_EQ(t->summary().isNull(), i % 10 == 0);
        EXPECT_EQ(t->createdAt(), Expected::created(i));
        EXPECT_EQ(t->payload(), Expected::payload(i));
        ASSERT_TRUE(t->owner());
        EXPECT_EQ(t->owner()->accountId(), QStringLiteral("p%1").arg(i % 5));
        if (i > 0) {
            ASSERT_TRUE(t->parent());
            EXPECT_EQ(t->parent()->id(), 1000 + i / 2);
        } else {
            EXPECT_FALSE(t->parent());
        }
        QStringList names;
        for (auto *tag : t->tags())
            names.append(tag->name());
        names.sort();
        EXPECT_EQ(names, Expected::tags(i));
    }
}

// The rows of a save follow the order the objects were made in, whatever was made and
// removed between them, and the save announces each new object under the row it got.
TEST_F(BatchedSaves, NewRowsFollowTheOrderOfMakingAndAreAnnouncedUnderTheirRows)
{
    // Keeps each notification, so the test can also see that one save announced itself just once.
    QList<SaveNotification> saves;
    QObject::connect(&view(), &ManagedObjectContext::didSave, [&](const SaveNotification &n) { saves.append(n); });
    QList<ManagedObject *> made;
    for (int i = 0; i < 40; ++i) {
        // Tickets and tags are made in turn, so the order within one entity has to survive the
        // mixing with another.
        auto *t = Ticket::insertNew(view());
        t->setId(i);
        made.append(t);
        auto *tag = Tag::insertNew(view());
        tag->setName(QStringLiteral("t-%1").arg(i));
        t->addToTags(tag);
        made.append(tag);
        if (i % 7 == 3) // made and dropped again: its place in the pending work is taken
            view().deleteObject(Ticket::insertNew(view()));
    }
    save(view());

    QStringList order;
    sqlite3_stmt *s = nullptr;
    // Read with plain SQL by primary key, since the point is which row each ticket got and not how
    // a fetch would sort them.
    ASSERT_EQ(sqlite3_prepare_v2(view().databaseHandle(), "SELECT id FROM Ticket ORDER BY Z_PK", -1, &s, nullptr),
              SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW)
        order.append(QString::number(sqlite3_column_int64(s, 0)));
    sqlite3_finalize(s);
    QStringList expected;
    for (int i = 0; i < 40; ++i)
        expected.append(QString::number(i));
    EXPECT_EQ(order, expected);

    ASSERT_EQ(saves.size(), 1);
    // A set ignores order but would also hide an id announced twice, so the size of the list is
    // compared as well. It must be 80, for 40 tickets and 40 tags; the tickets dropped before the
    // save are not among them.
    QSet<ObjectId> announced(saves[0].insertedIds.cbegin(), saves[0].insertedIds.cend());
    QSet<ObjectId> saved;
    for (auto *o : std::as_const(made)) {
        // The save must have replaced the temporary ids. The ids collected here are therefore the
        // final ones, which the notification has to carry.
        EXPECT_FALSE(o->objectID().isTemporary());
        saved.insert(o->objectID());
    }
    EXPECT_EQ(saves[0].insertedIds.size(), made.size());
    EXPECT_EQ(announced, saved);
}

// The new rows of an entity with a trigram index go in one statement, read from memory: a
// large save, then a smaller one through the same statement on the same connection, write
// every row once, with its text, and index every text.
TEST_F(BatchedSaves, LargeAndLaterSavesWriteEveryRowOnceAndIndexIt)
{
    int id = 0;
    // The ids run on across the saves: 0 to 2299 in the first, 2300 to 2600 in the second. Rows
    // left over from the larger save and written again would repeat an id.
    for (const int count : {2300, 301}) {
        for (int i = 0; i < count; ++i, ++id) {
            auto *t = Ticket::insertNew(view());
            t->setId(id);
            t->setKey(Expected::key(id));
            t->setSummary(QStringLiteral("number %1 end").arg(id));
        }
        save(view());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), id);
    // Together with the plain count above, this shows that no id is stored twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT id) FROM Ticket")), id);
    // SQL builds the expected texts from the row's own id, so a text that landed in another
    // ticket's row is not counted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE key = 'K-' || id "
                                    "AND summary = 'number ' || id || ' end'")),
              id);
    // The full-text index keeps one row per indexed text in this table, so the count shows that
    // none was left out or indexed twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_FTS_Ticket_summary_docsize")), id);
    // Takes the first and last id of both saves and the two ids on either side of 2048.
    for (const int probe : {0, 2047, 2048, 2299, 2300, 2600}) {
        FetchRequest request(Ticket::entityName());
        request.setPredicate(Predicate::fromFormat(QStringLiteral("summary CONTAINS[cd] %@"),
                                                   {QStringLiteral("number %1 ").arg(probe)}));
        const auto found = view().fetch<Ticket>(request).valueOr({});
        ASSERT_EQ(found.size(), 1) << probe;
        EXPECT_EQ(found.first()->id(), probe);
    }
}

// Every row of every table of the store at the path, as read behind the object layer.
QByteArray storedRows(const QString &path)
{
    // Opens the file on a connection of its own. Tables are taken by name and rows by row id, so
    // two stores with the same content give the same bytes.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QByteArray rows;
    QStringList tables;
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
    sqlite3_finalize(s);
    for (const QString &table : std::as_const(tables)) {
        const QByteArray sql = "SELECT * FROM \"" + table.toUtf8() + "\" ORDER BY rowid";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
            continue; // a virtual table without row ids
        rows += table.toUtf8() + ":\n";
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // The value is fetched before its length is asked for, as SQLite may convert it on
                // the way and the length must be that of the converted form. Writing it in hex
                // keeps separators out of the data.
                const char *bytes = static_cast<const char *>(sqlite3_column_blob(s, c));
                rows += QByteArray::number(sqlite3_column_type(s, c)) + '|'
                    + QByteArray(bytes, sqlite3_column_bytes(s, c)).toHex() + ',';
            }
            rows += '\n';
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

// New rows, then, with none of their neighbours read (the context reset), changes and
// deletes across every kind of relationship.
void writeAndChange(ManagedObjectContext &context)
{
    // The same steps run on both stores, so nothing here may depend on time or chance, or the
    // comparison of the rows would fail.
    QList<Person *> people;
    for (int p = 0; p < 3; ++p) {
        people.append(Person::insertNew(context));
        people.last()->setAccountId(QStringLiteral("p%1").arg(p));
    }
    auto *shared = Tag::insertNew(context);
    shared->setName(QStringLiteral("shared"));
    for (int i = 0; i < 90; ++i) {
        auto *t = Ticket::insertNew(context);
        t->setId(i);
        t->setSummary(Expected::summary(i));
        t->setOwner(people[i % 3]);
        auto *own = Tag::insertNew(context);
        own->setName(QStringLiteral("t-%1").arg(i));
        t->addToTags(own);
        if (i % 2 == 0)
            t->addToTags(shared);
        if (i % 5 == 0)
            t->setNote(TicketNote::insertNew(context));
    }
    ASSERT_TRUE(context.save().ok());
    // The reset makes the pointers to people, tags and tickets above unusable, which is why
    // everything is fetched anew from here on.
    context.reset();

    // An empty sort key asks for no order. A failed fetch is reported here and gives an empty
    // list.
    auto fetched = [&context](const QString &entity, const QString &sortKey) {
        FetchRequest request(entity);
        if (!sortKey.isEmpty())
            request.setSortDescriptors({SortDescriptor{sortKey, true}});
        auto result = context.execute(request);
        EXPECT_TRUE(result.ok());
        return result.ok() ? result.value() : QList<ManagedObject *>();
    };
    const auto readPeople = fetched(Person::entityName(), QStringLiteral("accountId"));
    const auto notes = fetched(TicketNote::entityName(), QString());
    const auto tags = fetched(Tag::entityName(), QStringLiteral("name"));
    // The first and last elements are taken below, so an empty list has to stop the function here.
    ASSERT_FALSE(readPeople.isEmpty());
    ASSERT_FALSE(notes.isEmpty());
    ASSERT_FALSE(tags.isEmpty());
    context.deleteObject(readPeople[0]);
    context.deleteObject(notes[0]);
    context.deleteObject(tags.last()); // "t-9", after "shared"
    ASSERT_TRUE(context.save().ok());
    for (ManagedObject *object : fetched(Ticket::entityName(), QStringLiteral("id"))) {
        auto *ticket = static_cast<Ticket *>(object);
        if (ticket->id() % 7 == 0)
            ticket->setLevel(int(ticket->id()));
        // Ticket 1 is odd and therefore has only its own tag "t-1", so the first tag is the same
        // one in both stores.
        if (ticket->id() == 1)
            ticket->removeFromTags(*ticket->tags().cbegin());
    }
    ASSERT_TRUE(context.save().ok());
}

// A store opened after another one in the process, whose statements copy the texts the
// first one made, writes the same rows as the first.
TEST_F(BatchedSaves, AStoreOpenedAfterAnotherWritesWhatTheFirstWrote)
{
    writeAndChange(view());
    QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    const QString secondPath = second.filePath(QStringLiteral("Shop.sqlite"));
    {
        // Lives in a scope of its own, so that the second store is closed before its file is read.
        PersistentContainer other(shopModel(), secondPath);
        ASSERT_TRUE(other.load().ok());
        writeAndChange(*other.viewContext());
    }
    // Lets go of the first store as well, so that both files are read in the same closed state.
    m_container.reset();
    const QByteArray first = storedRows(path());
    // Guards the comparison below: two stores that could not be read would both give nothing and
    // count as equal.
    EXPECT_TRUE(first.contains("Ticket:\n"));
    // Of the 90 tickets, 18 got a note, namely 0, 5 and so on up to 85. One note was deleted, and
    // its ticket must no longer refer to it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE note IS NOT NULL")), 17);
    EXPECT_EQ(storedRows(secondPath), first);
}

} // namespace
