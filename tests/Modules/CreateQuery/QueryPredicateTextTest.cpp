/*
 * Checks that the text form of a query and the tree of rows behind the builder say the same thing.
 * Text goes through parse to a tree and through serialize back to text, and both directions are
 * also compared with trees and texts written by hand. Input that nests too deeply or that no tree
 * expresses has to come back as an error result. The last test takes a text on to its JQL and to a
 * predicate run on stored issues, which is why it alone uses the store fixture.
 */
#include "../ModuleStoreTest.h"

#include "Model/Issue.h"
#include "Modules/CreateQuery/QueryPredicateText.h"
#include "Modules/QuickFiltersTitlebar/QuickFilterDefault.h"
#include "Modules/Sidebar/IssueListDefault.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Row = QueryPredicateRow;
using Type = QueryPredicateRow::CompoundType;
using Op = QueryProperty::Operator;

// Wraps a field's name in the middle dots that mark a key in stored text, so "votes" becomes
// "·votes·". The dot is written as an escape, so the result does not hang on the encoding of the
// source.
QString key(const char16_t *caseName)
{
    return u"\u00B7"_s + QString::fromUtf16(caseName) + u"\u00B7"_s;
}

} // namespace

// Stored queries as the builder and the defaults write them: reading one and writing it
// again gives it back, character for character.
TEST(QueryPredicateTextTest, ParseThenSerializeIsTheIdentityOnStoredQueries)
{
    // Besides the defaults, the texts cover what is easily lost on the way back: escaped quotes,
    // backslashes and control characters, the decimals in CAST(694224000.0, ...), negative
    // numbers, and parentheses around a single condition, which have to survive as a compound of
    // their own.
    const QStringList corpus = {
        QuickFilterDefault::query(QuickFilterDefault::Case::assignedToMe),
        QuickFilterDefault::query(QuickFilterDefault::Case::incomplete),
        u"\"·summary·\" CONTAINS \"50%@ off\""_s,
        u"\"·summary·\" CONTAINS \"\\\"·status·\\\" == \\\"Done\\\"\""_s,
        u"\"·description·\" CONTAINS \"back\\\\slash\\nline\\ttab\\rreturn\""_s,
        u"\"·votes·\" > 5 AND \"·watchers·\" <= -2"_s,
        u"\"·createdDate·\" >= CAST(694224000.0, \"NSDate\") AND \"·dueDateDate·\" < CAST(-31.5, \"NSDate\")"_s,
        u"\"·status·\" == \"Open\" OR (\"·assignee·\" == \"Me\" AND \"·priority·\" != \"Low\")"_s,
        u"NOT (\"·status·\" == \"Done\" OR \"·status·\" == \"Closed\")"_s,
        u"NOT (\"·status·\" == \"Done\" AND \"·labels·\" == \"x\")"_s,
        u"NOT (\"·status·\" == \"Done\")"_s,
        u"\"·project·\" == \"Zuvo Desktop\" AND NOT (\"·type·\" == \"Bug\")"_s,
        u"(\"·status·\" == \"Open\")"_s,
        u"\"·assignee·\" == \"Me\" AND (\"·sprint·\" == \"Sprint 1\" OR (\"·dueDateFunction·\" < \"Start of the Week\" "
        u"AND \"·resolution·\" == \"EMPTY\")) AND \"·summary·\" CONTAINS \"'single' quotes\""_s,
        u"\"·issueLink·\" != \"A-1\" OR NOT (NOT (\"·watcher·\" == \"YES\"))"_s,
    };
    // The sidebar's default lists (one keeps a trailing blank in its stored text, which no
    // row carries).
    QStringList all = corpus;
    // The trimming is needed because the comparison below is exact: a trailing blank in the input
    // would be missing from the written text.
    for (IssueListDefault::Case list : IssueListDefault::allCases())
        all.append(IssueListDefault::query(list).trimmed());
    // A text that is not read ends the test at the ASSERT, since the line after it needs a value
    // to serialize.
    for (const QString &text : std::as_const(all)) {
        const auto rows = QueryPredicateText::parse(text);
        ASSERT_TRUE(rows.ok()) << text.toStdString() << ": " << rows.error().message.toStdString();
        EXPECT_EQ(QueryPredicateText::serialize(rows.value()), text);
    }
}

TEST(QueryPredicateTextTest, ReadingGivesTheRowsOfTheBuilder)
{
    // The text mixes one value of each type with a nested negation. The escaped quote in "a\"b"
    // must arrive in the row as a plain quote.
    const auto rows = QueryPredicateText::parse(
        u"\"·votes·\" >= 3 OR NOT (\"·summary·\" CONTAINS \"a\\\"b\" OR \"·createdDate·\" < CAST(10.0, \"NSDate\"))"_s);
    ASSERT_TRUE(rows.ok());
    // The two conditions joined by OR inside NOT (...) become direct children of one notType row,
    // with no orType row between them.
    const Row expected = Row::compound(Type::orType,
        {Row::simple(key(u"votes"), Op::greaterThanOrEqualTo, qint64(3)),
            Row::compound(Type::notType,
                {Row::simple(key(u"summary"), Op::contains, u"a\"b"_s),
                    Row::simple(key(u"createdDate"), Op::lessThan, Row::Date{10.0})})});
    EXPECT_EQ(rows.value(), expected);
    // The count takes in the compounds and the root: or, votes, not, summary and createdDate make
    // 5.
    EXPECT_EQ(rows.value().rowCount(), 5);
}

TEST(QueryPredicateTextTest, WritingLeavesOutCompoundRowsWithoutConditions)
{
    // One condition shared by the cases, so that they differ in the compounds around it and not in
    // the condition.
    const Row status = Row::simple(key(u"status"), Op::notEqualTo, u"Done"_s);
    struct Case
    {
        const char *name;
        Row root;
        QString text;
    };
    // An empty compound disappears together with the AND or OR that would have joined it, and a
    // tree without conditions gives an empty text. A nested compound with one condition keeps its
    // parentheses, while an andType root gets none. The children of a notType root are joined by
    // OR inside NOT (...).
    const Case cases[] = {
        {"a root alone", Row::compound(Type::andType), QString()},
        {"only empty compounds", Row::compound(Type::orType, {Row::compound(Type::andType), Row::compound(Type::notType)}),
            QString()},
        {"an empty compound beside a condition", Row::compound(Type::andType, {Row::compound(Type::orType), status}),
            u"\"·status·\" != \"Done\""_s},
        {"a compound with one condition",
            Row::compound(Type::andType, {status, Row::compound(Type::orType, {status})}),
            u"\"·status·\" != \"Done\" AND (\"·status·\" != \"Done\")"_s},
        {"a none-of root", Row::compound(Type::notType, {status, status}),
            u"NOT (\"·status·\" != \"Done\" OR \"·status·\" != \"Done\")"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QueryPredicateText::serialize(c.root), c.text) << c.name;
}

TEST(QueryPredicateTextTest, TextThatNoRowsSayIsRefused)
{
    // An empty or blank text is an error here, although serialize writes an empty text for a tree
    // without conditions: that one result cannot be read back.
    const QStringList refused = {
        u""_s,
        u"   "_s,
        u"\"·nofield·\" == \"x\""_s,
        u"status == \"Done\""_s,
        u"\"·status·\" == "_s,
        u"\"·status·\" \"Done\""_s,
        u"\"·status·\" == \"Done"_s,
        u"(\"·status·\" == \"Done\""_s,
        u"\"·status·\" == \"Done\")"_s,
        u"\"·status·\" == \"Done\" AND"_s,
        u"\"·votes·\" > five"_s,
        u"\"·createdDate·\" > CAST(x, \"NSDate\")"_s,
    };
    for (const QString &text : refused)
        EXPECT_FALSE(QueryPredicateText::parse(text).ok()) << text.toStdString();
}

// A stored text nested past what any builder writes (a list's query from another copy of the
// program, say) is refused, however deep, instead of running out of stack; the store's reader
// refuses it too, and the JQL of it is still made.
TEST(QueryPredicateTextTest, TextNestedTooDeeplyIsRefused)
{
    const QString condition = u"\"·status·\" == \"Done\""_s;
    // Puts the condition inside the given number of openings and closings; with "(" and ")" and 2
    // levels it gives ((condition)). An empty close suits a bare NOT, which has nothing to end.
    const auto wrapped = [&](const QString &open, const QString &close, int levels) {
        return open.repeated(levels) + condition + close.repeated(levels);
    };
    struct Case
    {
        const char *name;
        QString text;
        bool read;
    };
    // The first two cases fix the limit at its edge: 100 parentheses are read and 101 are not. The
    // cases of 100,000 levels would exhaust the stack of a reader that checked the depth too late.
    // The last one shows that depth is also watched in the right-hand part of a chain.
    const Case cases[] = {
        { "100 parentheses", wrapped(u"("_s, u")"_s, 100), true },
        { "101 parentheses", wrapped(u"("_s, u")"_s, 101), false },
        { "50 NOT (", wrapped(u"NOT ("_s, u")"_s, 50), true },
        { "100,000 parentheses", wrapped(u"("_s, u")"_s, 100000), false },
        { "100,000 NOT (", wrapped(u"NOT ("_s, u")"_s, 100000), false },
        { "100,000 NOT", wrapped(u"NOT "_s, QString(), 100000), false },
        { "deep under a chain", condition + u" AND "_s + wrapped(u"("_s, u")"_s, 100000), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = QueryPredicateText::parse(c.text);
        EXPECT_EQ(rows.ok(), c.read) << (rows.ok() ? std::string() : rows.error().message.toStdString());
        if (rows.ok()) {
            EXPECT_EQ(QueryPredicateText::serialize(rows.value()), c.text);
        }
        if (!c.read) {
            EXPECT_FALSE(queryPredicate(c.text, nullptr).ok());
        }
        // This is expected of every case, the refused ones included, so making JQL must not depend
        // on the text being parsed into rows.
        EXPECT_FALSE(Query(c.text).jqlString().isEmpty());
    }
}

// A value typed into the builder stays a value however it reads: quotes, a field's key or
// "%@" in it change neither the stored text's conditions nor the JQL nor the store's
// predicate.
class QueryPredicateTextStoreTest : public ModuleStoreTest
{
};

TEST_F(QueryPredicateTextStoreTest, TypedValuesStayValuesInTheStoredTextJqlAndTheStore)
{
    // The odd summary holds the searched text from its third character on, quotes and field key
    // included. The plain one shares only the word Done with it and must not be found.
    Issue *odd = Issue::insertNew(main());
    odd->setKey(u"A-1"_s);
    odd->setSummary(u"50%@ off \"·status·\" == \"Done\""_s);
    Issue *plain = Issue::insertNew(main());
    plain->setKey(u"A-2"_s);
    plain->setSummary(u"Done"_s);

    // The value contains "%@", quotes, a field key and an operator at once, so a step that read
    // any of them as syntax would change one of the results below.
    const Row root = Row::compound(Type::andType,
        {Row::simple(key(u"summary"), Op::contains, u"%@ off \"·status·\" =="_s)});
    const QString text = QueryPredicateText::serialize(root);
    EXPECT_EQ(text, u"\"·summary·\" CONTAINS \"%@ off \\\"·status·\\\" ==\""_s);
    EXPECT_EQ(Query(text).jqlString(), u"summary ~ \"%@ off \\\"·status·\\\" ==\""_s);

    const auto format = Query(text).localPredicateFormat();
    ASSERT_TRUE(format.ok());
    EXPECT_FALSE(queryPredicateArguments(format.value(), nullptr)) << "no user stands in a value";
    const auto predicate = queryPredicate(text, nullptr);
    // Both checks must pass before the predicate is used: the result has to be a success, and the
    // value in it has to hold a predicate that can be called.
    ASSERT_TRUE(predicate.ok()) << predicate.error().message.toStdString();
    ASSERT_TRUE(predicate.value());
    EXPECT_TRUE(predicate.value()->evaluate(odd));
    EXPECT_FALSE(predicate.value()->evaluate(plain));
}
