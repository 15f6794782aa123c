// Read scopes: many fetches in one read transaction, with saves of either context
// inside and around them.
#include "StoreFixture.h"

namespace {

using ReadScopes = StoreFixture;

QStringList keys(const QList<Ticket *> &tickets)
{
    QStringList out;
    for (auto *t : tickets)
        out.append(t->key());
    out.sort();
    return out;
}

QString backgroundInserts(ManagedObjectContext &context, const QString &key)
{
    QString error;
    context.performAndWait([&] {
        auto *t = Ticket::insertNew(context);
        t->setKey(key);
        auto saved = context.save();
        if (!saved.ok())
            error = saved.error().message;
    });
    return error;
}

TEST_F(ReadScopes, FetchesShareOneSnapshotThatSavesRenew)
{
    auto *first = Ticket::insertNew(view());
    first->setKey(QStringLiteral("A-1"));
    save(view());
    // Nobody waits: a write lock the scope kept would fail a save at once.
    container().setBusyTimeout(0);

    sqlite3 *db = view().databaseHandle();
    {
        ManagedObjectContext::ReadScope scope(view());
        {
            ManagedObjectContext::ReadScope nested(view());
            EXPECT_EQ(keys(all<Ticket>(view())), QStringList({QStringLiteral("A-1")}));
        }
        EXPECT_FALSE(sqlite3_get_autocommit(db)) << "the inner scope ended the read";

        // The other context writes while the scope reads: WAL readers block no writer.
        EXPECT_EQ(backgroundInserts(background(), QStringLiteral("B-1")), QString());
        EXPECT_EQ(keys(all<Ticket>(view())), QStringList({QStringLiteral("A-1")})) << "one snapshot";

        // Writing from that old snapshot would be refused; the save starts afresh.
        auto *own = Ticket::insertNew(view());
        own->setKey(QStringLiteral("A-2"));
        save(view());
        EXPECT_EQ(keys(all<Ticket>(view())),
                  QStringList({QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("B-1")}));
        EXPECT_FALSE(sqlite3_get_autocommit(db)) << "the scope reads on in a transaction";

        own->setSummary(QStringLiteral("changed"));
        save(view());
        EXPECT_EQ(backgroundInserts(background(), QStringLiteral("B-2")), QString());
    }
    EXPECT_TRUE(sqlite3_get_autocommit(db));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE summary = 'changed'")), 1);
    EXPECT_EQ(all<Ticket>(view()).size(), 4);
}

TEST_F(ReadScopes, AMergedSaveIsVisibleInTheScope)
{
    ManagedObjectContext::ReadScope scope(view());
    EXPECT_TRUE(all<Ticket>(view()).isEmpty());
    EXPECT_EQ(backgroundInserts(background(), QStringLiteral("B-1")), QString());
    settle(); // the view context merges the save
    EXPECT_EQ(keys(all<Ticket>(view())), QStringList({QStringLiteral("B-1")}));
}

TEST_F(ReadScopes, AFailedSaveInTheScopeLosesNothingAndReadingGoesOn)
{
    ManagedObjectContext::ReadScope scope(view());
    EXPECT_TRUE(all<Ticket>(view()).isEmpty());
    container().setBusyTimeout(0);

    // Another program holds the write lock.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto *t = Ticket::insertNew(view());
    t->setKey(QStringLiteral("A-1"));
    EXPECT_FALSE(view().save().ok());
    EXPECT_EQ(keys(all<Ticket>(view())), QStringList({QStringLiteral("A-1")})) << "still unsaved";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    save(view());
    EXPECT_FALSE(view().hasChanges());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 1);
    EXPECT_EQ(keys(all<Ticket>(view())), QStringList({QStringLiteral("A-1")}));
}

} // namespace
