// The trigram index of folded texts and the range of an indexed folded copy: the store
// keeps the index in step with every write of the text, gives a store of the format before
// one in place, and a [cd] CONTAINS or a [c] BEGINSWITH answers through them exactly what
// the scan of every row answered, for any text.
#include "StoreFixture.h"

#include "Persistence/Predicate.h"

#include <set>

namespace {

// Adds tickets with a key and a summary, and asks for them by predicate through the view context.
// The tests name the rows they expect by key.
class TextIndex : public StoreFixture
{
protected:
    // The ticket stays unsaved, so a test must save before it looks at the file with scalar(). A
    // null summary gives a row without a text.
    Ticket *ticket(const QString &key, const QString &summary)
    {
        auto *t = Ticket::insertNew(view());
        t->setKey(key);
        t->setSummary(summary);
        return t;
    }

    // The request has no sort order, so the keys are sorted here to compare with a fixed list. A
    // failed fetch gives an empty list.
    QStringList keysMatching(const QString &format, const QString &argument)
    {
        FetchRequest request(Ticket::entityName());
        request.setPredicate(Predicate::fromFormat(format, {argument}));
        QStringList keys;
        for (const Ticket *t : view().fetch<Ticket>(request).valueOr({}))
            keys.append(t->key());
        keys.sort();
        return keys;
    }

    QStringList containing(const QString &needle)
    {
        return keysMatching(QStringLiteral("summary CONTAINS[cd] %@"), needle);
    }

    // Runs the statements on a connection of its own. The caller closes the container first, so
    // that no open context works on the schema while it changes.
    static void execRaw(const QString &path, const char *sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        // The message is SQLite's memory and stays null on success, which sqlite3_free accepts.
        sqlite3_free(message);
        sqlite3_close(db);
    }

    // Entries of the index (one per row of the table, a NULL text's empty) beside the rows.
    void expectOneEntryPerRow()
    {
        // FTS5 keeps one docsize row for each indexed row, so unequal counts show an entry left
        // behind or missing. Both counts come from the file and cover saved rows.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_FTS_Ticket_summary_docsize")),
                  scalar(QStringLiteral("SELECT count(*) FROM Ticket")));
    }
};

// Takes the index through insert, update, set to null, delete, a save of the other context and a
// batch delete. Searches check the indexed text after the steps, and the entry count checks that
// no row is left over or forgotten.
TEST_F(TextIndex, FollowsEveryWriteOfTheText)
{
    Ticket *a = ticket(QStringLiteral("A"), QStringLiteral("Ärger im Büro"));
    Ticket *b = ticket(QStringLiteral("B"), QStringLiteral("Kaffee"));
    // Has no text but still counts as an entry in expectOneEntryPerRow().
    ticket(QStringLiteral("C"), QString());
    save(view());
    EXPECT_EQ(containing(QStringLiteral("BÜRO")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(containing(QStringLiteral("affe")), QStringList{QStringLiteral("B")});
    expectOneEntryPerRow();

    // Both directions matter: the old text must stop matching and the new one must start.
    a->setSummary(QStringLiteral("Neuer Text"));
    save(view());
    EXPECT_TRUE(containing(QStringLiteral("buro")).isEmpty()) << "the old text's entries are gone";
    EXPECT_EQ(containing(QStringLiteral("neuer")), QStringList{QStringLiteral("A")});

    a->setSummary(QString());
    b->setKey(QStringLiteral("B2")); // a write that leaves the text alone
    save(view());
    EXPECT_TRUE(containing(QStringLiteral("neuer")).isEmpty());
    EXPECT_EQ(containing(QStringLiteral("kaffee")), QStringList{QStringLiteral("B2")});

    view().deleteObject(b);
    save(view());
    EXPECT_TRUE(containing(QStringLiteral("kaffee")).isEmpty());
    expectOneEntryPerRow();

    // The other context's save, seen by this one.
    background().performAndWait([this] {
        auto *d = Ticket::insertNew(background());
        d->setKey(QStringLiteral("D"));
        d->setSummary(QStringLiteral("Worker's Straße"));
        save(background());
    });
    EXPECT_EQ(containing(QStringLiteral("STRAßE")), QStringList{QStringLiteral("D")});

    ASSERT_TRUE(container().batchDelete(Ticket::entityName()).ok());
    // Drops the objects the context still holds, so that the search is answered from the store
    // after the batch delete.
    view().reset();
    EXPECT_TRUE(containing(QStringLiteral("straße")).isEmpty());
    expectOneEntryPerRow();
}

// Makes a store of format 2 by taking out of a new one what format 3 adds, then opens it and
// expects the index to cover the rows already there as well as later ones.
TEST_F(TextIndex, AStoreOfTheFormatBeforeGetsItsIndexInPlace)
{
    ticket(QStringLiteral("A"), QStringLiteral("Ärger im Büro"));
    ticket(QStringLiteral("B"), QStringLiteral("plain text"));
    save(view());
    // Closes the store before its schema is changed from outside.
    m_container.reset();
    QByteArray earlier = "DROP INDEX ZI_Ticket_Z_FOLDED_key; ";
    for (const char *index : {"Ticket_summary", "Ticket_key", "Person_displayName", "Team_name"}) {
        // The triggers have to be dropped by name: they belong to the entity's table and would
        // outlive the index table. For Ticket_summary this drops Z_FTS_Ticket_summary_INSERT,
        // _DELETE and _UPDATE, then the table Z_FTS_Ticket_summary.
        for (const char *event : {"INSERT", "DELETE", "UPDATE"})
            earlier += QByteArray("DROP TRIGGER Z_FTS_") + index + '_' + event + "; ";
        earlier += QByteArray("DROP TABLE Z_FTS_") + index + "; ";
    }
    // With the version set back to 2, the next open() takes the store for one of the earlier
    // format.
    earlier += "UPDATE Z_METADATA SET Z_VALUE = '2' WHERE Z_KEY = 'format'";
    execRaw(path(), earlier.constData());

    open();
    // The value is stored as text, and reading the column as an integer turns '3' into 3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Z_VALUE FROM Z_METADATA WHERE Z_KEY = 'format'")), 3);
    EXPECT_EQ(containing(QStringLiteral("BURO")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(keysMatching(QStringLiteral("key BEGINSWITH[c] %@"), QStringLiteral("b")), QStringList{QStringLiteral("B")});
    expectOneEntryPerRow();
    // Row B was indexed by the upgrade and row C by the triggers it put back, so finding both
    // shows that both ways work.
    ticket(QStringLiteral("C"), QStringLiteral("another plain one"));
    save(view());
    EXPECT_EQ(containing(QStringLiteral("plain")), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
}

// Every text against every needle: the rows of the fetch (through the index where the
// needle allows) are the rows the predicate picks in memory, and the index is used exactly
// for [cd] CONTAINS of three characters or more and for BEGINSWITH of an ASCII prefix.
TEST_F(TextIndex, AnswersWhatTheScanAnswers)
{
    const QStringList texts = {
        QStringLiteral("Ärger im Büro"), QStringLiteral("Straße"), QStringLiteral("STRASSE"),
        QStringLiteral("cafe\u0301 au lait"), QStringLiteral("Café"), QStringLiteral("say \"hi\" now"),
        QStringLiteral("a \"b\" c"), QStringLiteral("東京都の会議"), QStringLiteral("🙂 smile 🙂ab"),
        QStringLiteral("ABC-1"), QStringLiteral("abc-10"), QStringLiteral("Abc-2"), QStringLiteral("ÄBC-3"),
        QStringLiteral("ab"), QStringLiteral("ABD-1"), QStringLiteral("x y  z"), QStringLiteral("ǅungla"),
        QStringLiteral("ﬃ ligature"), QStringLiteral("İstanbul"), QStringLiteral("ſolid"), QString()};
    int number = 0;
    // The same text goes into key and summary, so one set of rows serves the formats on either
    // attribute. The id names a row even where its text is null.
    for (const QString &text : texts)
        ticket(text, text)->setId(++number);
    save(view());
    view().reset();

    // A needle with the plan expected for it. The length counts characters of the needle, not
    // UTF-16 units: "🙂a" has three units but two characters and gets no index, while "🙂ab" has
    // three characters and does. The prefix is judged after folding: "é au" becomes ASCII and uses
    // the range, but "ß" does not.
    struct Needle
    {
        const char *utf8;
        bool containsUsesIndex;
        bool prefixUsesRange;
    };
    const Needle needles[] = {
        {"buro", true, true}, {"BÜR", true, true}, {"ss", false, true}, {"ß", false, false},
        {"strasse", true, true}, {"straße", true, false}, {"é au", true, true}, {"e\u0301 a", true, true},
        {"\"hi\"", true, true}, {"\" c", true, true}, {"\"", false, true}, {"京都の", true, false},
        {"都", false, false}, {"🙂a", false, false}, {"🙂ab", true, false}, {"abc-1", true, true},
        {"ABC", true, true}, {"äbc", true, true}, {"ab", false, true}, {"a", false, true}, {"", false, false},
        {"y  z", true, true}, {"dzu", true, true}, {"ffi", true, true}, {"i̇st", true, true},
        {"sol", true, true}, {"zzz", true, true}};

    // The stored rows are fetched once without a predicate and serve as the reference that each
    // predicate is evaluated on in memory.
    FetchRequest all(Ticket::entityName());
    const auto stored = view().execute(all);
    ASSERT_TRUE(stored.ok());
    for (const Needle &needle : needles) {
        const QString argument = QString::fromUtf8(needle.utf8);
        for (const char *format : {"summary CONTAINS[cd] %@", "summary CONTAINS[c] %@", "key BEGINSWITH[c] %@",
                                   "key BEGINSWITH[cd] %@", "summary BEGINSWITH[cd] %@",
                                   "NOT (key BEGINSWITH[c] %@)", "NOT (summary CONTAINS[cd] %@)"}) {
            const Predicate predicate = Predicate::fromFormat(QString::fromLatin1(format), {argument});
            // Sets of ids, because neither side promises an order.
            std::set<qint64> inMemory, inSql;
            for (const ManagedObject *o : stored.value())
                if (predicate.evaluate(o))
                    inMemory.insert(static_cast<const Ticket *>(o)->id());
            FetchRequest request(Ticket::entityName());
            request.setPredicate(predicate);
            const auto fetched = view().fetch<Ticket>(request);
            ASSERT_TRUE(fetched.ok()) << format << " " << needle.utf8;
            for (const Ticket *t : fetched.value())
                inSql.insert(t->id());
            // The NOT formats test the row with the null text: in SQL a comparison with NULL is
            // neither true nor false, and NOT leaves it so, yet the rows must agree with
            // evaluate().
            EXPECT_EQ(inSql, inMemory) << format << " with \"" << needle.utf8 << "\"";

            const QString sql = predicate.toSql(Ticket::entityDescription()).value().sql;
            const QString kind = QString::fromLatin1(format);
            // The branches look for a part of the format, so the NOT forms are held to the same
            // plan as the plain ones. The last branch is left with summary CONTAINS[c] and summary
            // BEGINSWITH[cd], which must use neither index nor range.
            if (kind.contains(u"CONTAINS[cd]"))
                EXPECT_EQ(sql.contains(u"MATCH"), needle.containsUsesIndex) << format << " " << needle.utf8;
            else if (kind.contains(u"key BEGINSWITH"))
                EXPECT_EQ(sql.contains(u">="), needle.prefixUsesRange) << format << " " << needle.utf8;
            else
                EXPECT_FALSE(sql.contains(u"MATCH") || sql.contains(u">=")) << format << " " << needle.utf8;
        }
    }
}

} // namespace
