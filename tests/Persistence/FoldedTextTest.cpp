// Folded attributes: the store keeps their text folded for case and diacritics beside
// them, in step with every save, and a store of the format before is given them in place.
#include "StoreFixture.h"

namespace {

class FoldedText : public StoreFixture
{
protected:
    QString folded(const QString &where)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *s = nullptr;
        QString value = QStringLiteral("<no row>");
        const QByteArray sql = "SELECT Z_FOLDED_summary FROM Ticket WHERE " + where.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_type(s, 0) == SQLITE_NULL
                ? QStringLiteral("<null>")
                : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return value;
    }

    QStringList keysMatching(const QString &format, const QVariantList &arguments)
    {
        FetchRequest request(Ticket::entityName());
        request.setPredicate(Predicate::fromFormat(format, arguments));
        QStringList keys;
        for (const Ticket *t : view().fetch<Ticket>(request).valueOr({}))
            keys.append(t->key());
        keys.sort();
        return keys;
    }

    static void execRaw(const QString &path, const char *sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }
};

TEST_F(FoldedText, TheFoldedCopyFollowsEveryWriteOfTheText)
{
    auto *a = Ticket::insertNew(view());
    a->setKey(QStringLiteral("A"));
    a->setSummary(QStringLiteral("Ärger im BÜRO"));
    auto *b = Ticket::insertNew(view());
    b->setKey(QStringLiteral("B"));
    save(view());
    EXPECT_EQ(folded(QStringLiteral("key = 'A'")), QStringLiteral("arger im buro"));
    EXPECT_EQ(folded(QStringLiteral("key = 'B'")), QStringLiteral("<null>"));

    a->setSummary(QStringLiteral("Café Crème"));
    b->setSummary(QStringLiteral("plain"));
    b->setLevel(2); // written beside it, as the other columns of the update
    save(view());
    EXPECT_EQ(folded(QStringLiteral("key = 'A'")), QStringLiteral("cafe creme"));
    EXPECT_EQ(folded(QStringLiteral("key = 'B'")), QStringLiteral("plain"));
    EXPECT_EQ(keysMatching(QStringLiteral("summary CONTAINS[cd] %@"), {QStringLiteral("CRÈME")}),
              QStringList{QStringLiteral("A")});

    a->setSummary(QString());
    b->setLevel(3); // an update without the text leaves its copy alone
    save(view());
    EXPECT_EQ(folded(QStringLiteral("key = 'A'")), QStringLiteral("<null>"));
    EXPECT_EQ(folded(QStringLiteral("key = 'B'")), QStringLiteral("plain"));
    EXPECT_TRUE(keysMatching(QStringLiteral("summary CONTAINS[cd] %@"), {QStringLiteral("cafe")}).isEmpty());
}

// A store written before folded copies existed (format 1) is upgraded in place on
// opening: the columns are added and filled from the texts, and nothing else changes.
TEST_F(FoldedText, AStoreOfTheEarlierFormatGetsItsFoldedCopiesInPlace)
{
    auto *ann = Person::insertNew(view());
    ann->setDisplayName(QStringLiteral("Änne Ölsen"));
    for (const auto &[key, summary] : {std::pair{"A", "Ärger im Büro"}, std::pair{"B", "plain text"}}) {
        auto *t = Ticket::insertNew(view());
        t->setKey(QString::fromLatin1(key));
        t->setSummary(QString::fromUtf8(summary));
        t->setOwner(ann);
    }
    save(view());
    m_container.reset();
    // What came with the later formats goes first: the trigram indexes with their
    // triggers, and the index of the folded key.
    QByteArray later = "DROP INDEX ZI_Ticket_Z_FOLDED_key; ";
    for (const char *index : {"Ticket_summary", "Ticket_key", "Person_displayName", "Team_name"}) {
        for (const char *event : {"INSERT", "DELETE", "UPDATE"})
            later += QByteArray("DROP TRIGGER Z_FTS_") + index + '_' + event + "; ";
        later += QByteArray("DROP TABLE Z_FTS_") + index + "; ";
    }
    execRaw(path(), later.constData());
    execRaw(path(), "ALTER TABLE Ticket DROP COLUMN Z_FOLDED_summary; ALTER TABLE Ticket DROP COLUMN Z_FOLDED_key; "
                    "ALTER TABLE Person DROP COLUMN Z_FOLDED_displayName; ALTER TABLE Team DROP COLUMN Z_FOLDED_name; "
                    "DELETE FROM Z_METADATA WHERE Z_KEY = 'format'; PRAGMA user_version = 1");

    open();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Z_VALUE FROM Z_METADATA WHERE Z_KEY = 'format'")), 3);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), shopModel().version);
    EXPECT_EQ(folded(QStringLiteral("key = 'A'")), QStringLiteral("arger im buro"));
    EXPECT_EQ(keysMatching(QStringLiteral("summary CONTAINS[cd] %@ OR owner.displayName CONTAINS[cd] %@"),
                           {QStringLiteral("BURO"), QStringLiteral("nobody")}),
              QStringList{QStringLiteral("A")});
    EXPECT_EQ(keysMatching(QStringLiteral("owner.displayName CONTAINS[cd] %@"), {QStringLiteral("olsen")}),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(all<Ticket>(view()).size(), 2);
}

// A format-1 store whose folded columns exist already (left by a program that did not keep
// them in step) has them filled anew.
TEST_F(FoldedText, TheUpgradeRefoldsCopiesAnEarlierFormatLeftBehind)
{
    auto *t = Ticket::insertNew(view());
    t->setKey(QStringLiteral("A"));
    t->setSummary(QStringLiteral("Ärger"));
    save(view());
    m_container.reset();
    execRaw(path(), "UPDATE Ticket SET Z_FOLDED_summary = 'stale'; DELETE FROM Z_METADATA WHERE Z_KEY = 'format'; "
                    "PRAGMA user_version = 1");
    open();
    EXPECT_EQ(folded(QStringLiteral("key = 'A'")), QStringLiteral("arger"));
}

TEST_F(FoldedText, AStoreOfANewerFormatIsRefusedAndLeftAlone)
{
    m_container.reset();
    execRaw(path(), "UPDATE Z_METADATA SET Z_VALUE = '99' WHERE Z_KEY = 'format'");
    PersistentContainer newer(shopModel(), path());
    const auto loaded = newer.load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().code, PersistenceError::Code::NewerVersion);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Z_VALUE FROM Z_METADATA WHERE Z_KEY = 'format'")), 99);
}

} // namespace
