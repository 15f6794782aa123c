// What the compiled SQL may and may not contain, the errors of predicates that do not fit
// the entity, the folding function inside SQLite, and index use by the common lookups.
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Persistence/Predicate.h"
#include "Persistence/PredicateFolding.h"
#include "ShopModel.h"
#include "Ticket.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Decodes as UTF-8, which the literals with umlauts and combining marks below rely on: read as
// Latin-1, "ä" would become two characters.
QString s(const char *text) { return QString::fromUtf8(text); }

const EntityDescription &ticketEntity() { return *shopModel().entity(s("Ticket")); }

TEST(PredicateSql, outsideTextOnlyEverBecomesBindings)
{
    // Holds both kinds of quote, a closing bracket and a comment marker, so pasting it into a
    // string literal or a quoted identifier would change the statement.
    const QString hostile = s("x\"'); DROP TABLE \"Ticket\"; --");
    const QStringList formats = {s("summary == %@"), s("summary CONTAINS[cd] %@"), s("owner.displayName BEGINSWITH %@"),
                                 s("ANY tags.name IN %@"), s("key ==[c] %@")};
    for (const QString &format : formats) {
        // IN takes a list, and the one-element list still yields a single binding, so the count
        // checked below holds for every format.
        const QVariant arg = format.contains(s(" IN ")) ? QVariant(QVariantList{hostile}) : QVariant(hostile);
        auto sql = Predicate::fromFormat(format, {arg}).toSql(ticketEntity());
        ASSERT_TRUE(sql.ok()) << qPrintable(sql.error().message);
        EXPECT_FALSE(sql.value().sql.contains(s("DROP"))) << qPrintable(sql.value().sql);
        // Stricter than looking for the hostile text: no single quote may appear at all, so the
        // compiled SQL holds no string literal.
        EXPECT_FALSE(sql.value().sql.contains(s("'"))) << qPrintable(sql.value().sql);
        ASSERT_EQ(sql.value().bindings.size(), 1) << qPrintable(format);
        // Compared without case, so the check holds whether or not a [c] format folds the text
        // before binding it.
        EXPECT_TRUE(sql.value().bindings.first().toString().contains(s("drop table"), Qt::CaseInsensitive));
    }
}

TEST(PredicateSql, predicatesThatDoNotFitTheEntityAreErrors)
{
    struct Bad
    {
        const char *format;
        QVariantList args;
    };
    // Each text must parse and only then fail against the entity. The last row hides its bad path
    // in the second arm of an OR inside an AND, so an error deep in a compound has to travel up to
    // the whole predicate.
    const Bad bad[] = {
        {"nosuch == 1", {}},
        {"owner.nosuch == 1", {}},
        {"summary.length == 1", {}},
        {"level.@count == 1", {}},
        {"owner < %@", {QVariant::fromValue<ManagedObject *>(nullptr)}},
        {"SELF > 3", {}},
        {"payload >= 1", {}},
        {"ANY tags.nosuch == 'x'", {}},
        {"level == 1 AND (flagged == YES OR subtasks.nosuch == 1)", {}},
    };
    for (const auto &b : bad) {
        auto predicate = Predicate::parse(s(b.format), b.args);
        ASSERT_TRUE(predicate.ok()) << b.format;
        auto sql = predicate.value().toSql(ticketEntity());
        // The message may read sql.value() because gtest evaluates it only when the assertion
        // fails, which is when a value exists.
        ASSERT_FALSE(sql.ok()) << b.format << " -> " << qPrintable(sql.value().sql);
        EXPECT_EQ(sql.error().code, PersistenceError::Code::InvalidPredicate);
    }
}

// Keeps two connections to one database file: the container's, which writes through the object
// context, and a raw SQLite handle for running SQL and reading query plans. The raw handle sees
// only what the context has saved. Each test starts with one stored ticket, ABC-1, which has no
// owner set.
class PredicateStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        container = std::make_unique<PersistentContainer>(shopModel(), dir.filePath(s("store.sqlite")));
        ASSERT_TRUE(container->load().ok());
        auto *t = Ticket::insertNew(*container->viewContext());
        t->setKey(s("ABC-1"));
        t->setId(1);
        ASSERT_TRUE(container->viewContext()->save().ok());
        // sqlite3_open creates an empty database when the file is missing, so it runs after load
        // and save have written the tables.
        ASSERT_EQ(sqlite3_open(dir.filePath(s("store.sqlite")).toUtf8().constData(), &db), SQLITE_OK);
        // SQLite keeps functions per connection; without this call, preparing any zuvo_ statement
        // on this handle fails with "no such function".
        registerPredicateSqlFunctions(db);
    }
    void TearDown() override
    {
        // Runs even when SetUp stopped early; sqlite3_close does nothing for a null handle.
        sqlite3_close(db);
        container.reset();
    }

    // Gives the first column of the first row as text. SQL NULL becomes "<null>", which keeps it
    // apart from the empty string returned for an empty value, no row or a failed prepare.
    QString scalar(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        QString result;
        // EXPECT does not stop the function, and a failed prepare leaves the statement null, hence
        // the check before stepping.
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            result = sqlite3_column_type(statement, 0) == SQLITE_NULL
                ? s("<null>")
                : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
        // The column text belongs to the statement, so it is copied into the QString before this.
        sqlite3_finalize(statement);
        return result;
    }

    // EXPLAIN QUERY PLAN describes the query without running it, so the placeholders can stay
    // unbound. The table must be called t0 here because the compiled condition refers to it by
    // that alias.
    QString plan(const Predicate &predicate)
    {
        auto sql = predicate.toSql(ticketEntity());
        EXPECT_TRUE(sql.ok());
        const QByteArray text = "EXPLAIN QUERY PLAN SELECT * FROM \"Ticket\" t0 WHERE " + sql.value().sql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        QString details;
        // Column 3 is the readable detail, such as "SEARCH t0 USING ..."; the ones before it only
        // number the plan's steps.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            details += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3))) + QLatin1Char('\n');
        sqlite3_finalize(statement);
        return details;
    }

    // Declared first and so destroyed last: the directory is removed only after the container that
    // uses its file.
    QTemporaryDir dir;
    std::unique_ptr<PersistentContainer> container;
    sqlite3 *db = nullptr;
};

TEST_F(PredicateStore, foldingFunctionMatchesTheInMemoryFolding)
{
    // The options are bits: 1 folds case, 2 drops diacritics, 3 does both and 0 compares as
    // written. "Ärger" gives "ärger" with 1, "Arger" with 2 and "arger" with 3.
    EXPECT_EQ(scalar("SELECT zuvo_fold('Ärger im Büro', 3)"), s("arger im buro"));
    EXPECT_EQ(scalar("SELECT zuvo_fold('ÄRGER', 1)"), s("ärger"));
    EXPECT_EQ(scalar("SELECT zuvo_fold('Ärger', 2)"), s("Arger"));
    EXPECT_EQ(scalar("SELECT zuvo_fold('MiXeD', 1)"), s("mixed"));
    EXPECT_EQ(scalar("SELECT zuvo_fold('MiXeD', 2)"), s("MiXeD"));
    // NULL passes through as NULL instead of turning into empty text or 0, as with SQLite's own
    // operators.
    EXPECT_EQ(scalar("SELECT zuvo_fold(NULL, 3)"), s("<null>"));
    EXPECT_EQ(scalar("SELECT zuvo_contains('Ärger', 'arg', 3)"), s("1"));
    // With case folding alone "Ärger" becomes "ärger", which still does not contain "arg".
    EXPECT_EQ(scalar("SELECT zuvo_contains('Ärger', 'arg', 1)"), s("0"));
    EXPECT_EQ(scalar("SELECT zuvo_beginswith('ÄRGER', 'ä', 1)"), s("1"));
    EXPECT_EQ(scalar("SELECT zuvo_endswith('report', 'port', 0)"), s("1"));
    EXPECT_EQ(scalar("SELECT zuvo_endswith('Büro', 'ü', 0)"), s("0"));
    EXPECT_EQ(scalar("SELECT zuvo_contains(NULL, 'a', 0)"), s("<null>"));
}

// Random text of Latin letters, combining marks, other scripts and characters beyond
// U+FFFF: SQLite's folding gives exactly the in-memory folding, and the quick path for
// Latin text gives what the full normalisation gives.
TEST_F(PredicateStore, foldingIsTheSameInSqlAndInMemoryForAnyText)
{
    // Letters are picked by UTF-16 unit, so each must fit in one unit. The emoji takes two and
    // would be split, which is why it is appended separately.
    const QString alphabet = s("aZß0 -ÄäÖøŁłĲǅİıÉé\u0301\u0308ΣσςДдŉ日本ﬁ");
    const QString emoji = s("\xF0\x9F\x98\x80");
    // The fixed seed produces the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    sqlite3_stmt *statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT zuvo_fold(?, ?)", -1, &statement, nullptr), SQLITE_OK);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Lengths run from 0 to 7, so empty text is covered too.
        const int length = random.bounded(8);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        if (round % 5 == 0)
            text += emoji;
        // Cycles through 1, 2 and 3. As the emoji comes every fifth round, it meets each option in
        // turn.
        const int options = 1 + round % 3;
        const QByteArray utf8 = text.toUtf8();
        // A statement that has returned a row must be reset before it accepts new bindings.
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 2, options);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const QString inSql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        const QString inMemory = foldPredicateText(text, options);
        EXPECT_EQ(inSql, inMemory) << qPrintable(text) << " options " << options;
        if (!text.endsWith(emoji)) { // the emoji sends the whole text down the full path
            EXPECT_EQ(foldPredicateText(text + emoji, options), inMemory + emoji) << qPrintable(text);
        }
    }
    sqlite3_finalize(statement);
}

TEST_F(PredicateStore, lookupsByKeyAndIdUseTheIndexes)
{
    // A lookup by row id reads "INTEGER PRIMARY KEY" in the plan, which does not contain "INDEX",
    // so this passes only when the plan names an index.
    EXPECT_TRUE(plan(Predicate::fromFormat(s("key == %@"), {s("ABC-1")})).contains(s("INDEX")))
        << qPrintable(plan(Predicate::fromFormat(s("key == %@"), {s("ABC-1")})));
    EXPECT_TRUE(plan(Predicate::fromFormat(s("id IN %@"), {QVariant(QVariantList{1, 2, 3})})).contains(s("INDEX")))
        << qPrintable(plan(Predicate::fromFormat(s("id IN %@"), {QVariant(QVariantList{1, 2, 3})})));
}

TEST_F(PredicateStore, membershipThroughAToManyReadsTheRelatedRowsNotEveryRow)
{
    auto *ticket = container->viewContext()->insertNewObject(s("Ticket"));
    ASSERT_TRUE(container->viewContext()->save().ok());
    for (const QString &format : {s("ANY tags.name == 'ui'"), s("ANY subtasks.key == 'ABC-2'")}) {
        const QString details = plan(Predicate::fromFormat(format, {QVariant::fromValue(ticket)}));
        // The subquery has to supply the row ids and t0 be looked up by them; "SCAN t0" would mean
        // testing the condition against every ticket.
        EXPECT_TRUE(details.contains(s("SEARCH t0 USING INTEGER PRIMARY KEY"))) << qPrintable(format) << "\n" << qPrintable(details);
        EXPECT_FALSE(details.contains(s("SCAN t0"))) << qPrintable(format) << "\n" << qPrintable(details);
    }
}

TEST_F(PredicateStore, aFetchWithAPredicateThatDoesNotFitFailsVisibly)
{
    FetchRequest request = Ticket::fetchRequest();
    // The text parses without complaint; the unknown key shows only when the request runs, and
    // must come back as an error, not an empty result.
    request.setPredicate(Predicate::fromFormat(s("nosuch == 1")));
    auto result = container->viewContext()->execute(request);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, PersistenceError::Code::InvalidPredicate);
}

TEST_F(PredicateStore, anUnsavedObjectMatchesNoStoredRow)
{
    ManagedObjectContext *context = container->viewContext();
    // Left unsaved on purpose, so no stored row can refer to it.
    auto *stranger = context->insertNewObject(s("Person"));
    FetchRequest equal = Ticket::fetchRequest();
    equal.setPredicate(Predicate::fromFormat(s("owner == %@"), {QVariant::fromValue(stranger)}));
    auto none = context->execute(equal);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().isEmpty());
    FetchRequest notEqual = Ticket::fetchRequest();
    // Guards against SQL's three-valued logic: the stored ticket's owner is NULL, and a plain
    // "owner <> ?" or a NOT over NULL would be NULL and drop the row. The one ticket must still be
    // found.
    notEqual.setPredicate(Predicate::fromFormat(s("owner != %@ AND NOT (SELF IN %@)"),
                                                {QVariant::fromValue(stranger), QVariant(QVariantList{QVariant::fromValue(stranger)})}));
    auto every = context->execute(notEqual);
    ASSERT_TRUE(every.ok());
    EXPECT_EQ(every.value().size(), 1);
}

} // namespace
