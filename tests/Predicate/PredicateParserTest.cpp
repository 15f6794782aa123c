// Reading predicate format text: the texts the application builds, their canonical form,
// malformed texts as errors, and random text that must never crash the parser.
#include "Persistence/Predicate.h"
#include "Persistence/ProcessCaches.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// One text with its arguments and the canonical form it must print. As the arguments appear in
// that form as literals, expected also shows how each kind of value was read.
struct ParseCase
{
    const char *name;
    QString text;
    QVariantList args;
    QString expected; // predicateFormat() of the result
};

QString s(const char *text) { return QString::fromUtf8(text); }

// The expected texts define the canonical form: double quotes, == for =, AND and OR for && and ||,
// true and false for YES and NO, ANY for SOME, and no leading self. before a path. Parentheses
// appear around a negated comparison and around a group nested in a group of the other kind.
std::vector<ParseCase> parseCases()
{
    // AND binds tighter than OR, so a OR b AND c prints as a OR (b AND c). Reals keep a decimal
    // point: 1e3 becomes 1000.0, and 2001-01-02 becomes 86400.0 seconds. The integer
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so its survival shows that integers
    // aren't read through one.
    return {
        {"idByInteger", s("id == %lld"), {qint64(42)}, s("id == 42")},
        {"idInList", s("id IN %@"), {QVariant(QVariantList{1, 2, 3})}, s("id IN {1, 2, 3}")},
        {"keywordsIgnoreCase", s("id In %@ and not flagged == No"), {QVariant(QVariantList{7})},
         s("id IN {7} AND NOT (flagged == false)")},
        {"beginsWithCaseless", s("key BEGINSWITH[c] %@"), {s("ab-")}, s("key BEGINSWITH[c] \"ab-\"")},
        {"leafNodes", s("isRoot == 0 AND isLeaf == 1 AND children.@count == 0"), {},
         s("isRoot == 0 AND isLeaf == 1 AND children.@count == 0")},
        {"cStyleConnectives", s("isRoot == 1 && children.@count > 0 || !(isLeaf == YES)"), {},
         s("(isRoot == 1 AND children.@count > 0) OR NOT (isLeaf == true)")},
        {"notSelfIn", s("NOT (self IN %@)"), {QVariant(QVariantList{})}, s("NOT (SELF IN {})")},
        {"sidebarSearch",
         s("name CONTAINS[c] %@ AND (project != nil OR board != nil ) AND parent.isRootGroupFavorites == 0"),
         {s("Web")},
         s("name CONTAINS[c] \"Web\" AND (project != nil OR board != nil) AND parent.isRootGroupFavorites == 0")},
        {"boardSearch",
         s("(self.epic.name CONTAINS[cd] %@ OR self.summary CONTAINS[cd] %@ OR self.key CONTAINS[cd] %@ OR "
           "self.assignee.displayName CONTAINS[cd] %@ OR isBeingCreated = 1 OR ANY self.labels.name = %@)"),
         {s("x"), s("x"), s("x"), s("x"), s("x")},
         s("epic.name CONTAINS[cd] \"x\" OR summary CONTAINS[cd] \"x\" OR key CONTAINS[cd] \"x\" OR "
           "assignee.displayName CONTAINS[cd] \"x\" OR isBeingCreated == 1 OR ANY labels.name == \"x\"")},
        {"storedQueryExample1",
         s("assignee == %@ AND createdAt >= CAST(629510400.0, \"NSDate\") AND summary CONTAINS[c] \"crash\" AND "
           "updatedAt < CAST(629596800.5, \"NSDate\") AND isWatching == false"),
         {s("me")},
         s("assignee == \"me\" AND createdAt >= CAST(629510400.0, \"NSDate\") AND summary CONTAINS[c] \"crash\" "
           "AND updatedAt < CAST(629596800.5, \"NSDate\") AND isWatching == false")},
        {"storedQueryExample2",
         s("ANY labels.name == \"ui\" AND (ANY issueLinksInward.source.key == \"ABC-1\" AND ANY "
           "issueLinksOutward.destination.key == \"ABC-1\") AND timeSpentSeconds > 93600 AND "
           "createdAt >= CAST(-604800, \"NSDate\")"),
         {},
         s("ANY labels.name == \"ui\" AND (ANY issueLinksInward.source.key == \"ABC-1\" AND ANY "
           "issueLinksOutward.destination.key == \"ABC-1\") AND timeSpentSeconds > 93600 AND "
           "createdAt >= CAST(-604800.0, \"NSDate\")")},
        {"storedQueryRewrites", s("attachments.@count != 0 AND assignee == nil AND sprint == NULL AND isWatching == true"),
         {}, s("attachments.@count != 0 AND assignee == nil AND sprint == nil AND isWatching == true")},
        {"placeholderInsideStringIsText", s("summary CONTAINS[c] \"5%@\""), {s("unused")},
         s("summary CONTAINS[c] \"5%@\"")},
        {"escapes", s(R"(summary == "say \"hi\" \\ now" OR summary == 'it\'s')"), {},
         s(R"(summary == "say \"hi\" \\ now" OR summary == "it's")")},
        {"unicodeText", s("summary CONTAINS[cd] 'Ärger' OR summary == \"\\u00c4\""), {},
         s("summary CONTAINS[cd] \"Ärger\" OR summary == \"Ä\"")},
        {"operatorSpellings", s("level <> 3 AND level =< 4 AND level => 1 AND level = 2 AND level >= 0"), {},
         s("level != 3 AND level <= 4 AND level >= 1 AND level == 2 AND level >= 0")},
        {"numbers", s("estimate > -2.5 AND estimate < 1e3 AND weight >= .5 AND id != 9007199254740993"), {},
         s("estimate > -2.5 AND estimate < 1000.0 AND weight >= 0.5 AND id != 9007199254740993")},
        {"literalList", s("key IN {\"A-1\", 'B-2'} AND level IN {}"), {}, s("key IN {\"A-1\", \"B-2\"} AND level IN {}")},
        {"keyPathArgument", s("%K == %@"), {s("owner.displayName"), s("Ann")}, s("owner.displayName == \"Ann\"")},
        {"numberSpecifiers", s("level == %d AND estimate == %f AND id == %ld"), {3, 1.5, qint64(8)},
         s("level == 3 AND estimate == 1.5 AND id == 8")},
        {"precedence", s("flagged == YES OR level == 1 AND level == 2"), {},
         s("flagged == true OR (level == 1 AND level == 2)")},
        {"constants", s("TRUEPREDICATE"), {}, s("TRUEPREDICATE")},
        {"falseConstant", s("  FALSEPREDICATE  "), {}, s("FALSEPREDICATE")},
        {"someIsAny", s("SOME tags.name ==[c] \"UI\""), {}, s("ANY tags.name ==[c] \"UI\"")},
        {"dateArgument", s("createdAt < %@"), {QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC)},
         s("createdAt < CAST(86400.0, \"NSDate\")")},
        {"nullArgumentIsNil", s("summary == %@"), {QVariant()}, s("summary == nil")},
        {"stringListArgument", s("key IN %@"), {QVariant(QStringList{s("A"), s("B")})}, s("key IN {\"A\", \"B\"}")},
        {"escapedReservedWord", s("#in == 1"), {}, s("#in == 1")},
    };
}

// Needs no store or context: parsing and printing work on the text and its arguments alone.
class PredicateParse : public ::testing::TestWithParam<ParseCase>
{
};

// Checks the expected form and then that it is a fixed point, so parsing the printed text prints
// the same again. Code that stores the canonical form can therefore read it back.
TEST_P(PredicateParse, readsToCanonicalFormThatReadsBackTheSame)
{
    const ParseCase &c = GetParam();
    auto parsed = Predicate::parse(c.text, c.args);
    ASSERT_TRUE(parsed.ok()) << qPrintable(parsed.error().message);
    EXPECT_EQ(parsed.value().predicateFormat(), c.expected);
    // No arguments are passed the second time, because the first print wrote them into the text. A
    // %@ inside a quoted string, as in "5%@", is plain text and asks for none.
    auto again = Predicate::parse(parsed.value().predicateFormat());
    ASSERT_TRUE(again.ok()) << qPrintable(again.error().message);
    EXPECT_EQ(again.value().predicateFormat(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, PredicateParse, ::testing::ValuesIn(parseCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// A text that must be refused. No expected message is listed, since the test asks for the error
// code and for some message.
struct MalformedCase
{
    const char *name;
    QString text;
    QVariantList args;
};

// Covers errors of syntax, unsupported features and arguments of the wrong kind. For instance, the
// string "12" is refused for %lld although it reads as a number, and a %K argument must be a key
// path alone, so "id) OR (1" can't bring syntax into the predicate.
std::vector<MalformedCase> malformedCases()
{
    // The texts with 5000 parentheses or 5000 ! signs must come back as errors. A parser that
    // recursed for each of them without a limit could run out of stack instead.
    return {
        {"empty", s(""), {}},
        {"blank", s("   "), {}},
        {"valueMissing", s("id =="), {}},
        {"keyPathMissing", s("== 3"), {}},
        {"doubledOperator", s("id = = 3"), {}},
        {"unclosedParenthesis", s("(id == 1"), {}},
        {"strayParenthesis", s("id == 1)"), {}},
        {"unterminatedString", s("summary == \"abc"), {}},
        {"unknownEscape", s("summary == \"a\\q\""), {}},
        {"inWithoutList", s("id IN 3"), {}},
        {"listWithoutIn", s("id == {1, 2}"), {}},
        {"argumentMissing", s("id == %@"), {}},
        {"secondArgumentMissing", s("id == %@ OR id == %@"), {1}},
        {"danglingAnd", s("id == 1 AND"), {}},
        {"leadingAnd", s("AND id == 1"), {}},
        {"allUnsupported", s("ALL tags.name == \"a\""), {}},
        {"likeUnsupported", s("summary LIKE \"a*\""), {}},
        {"unknownOption", s("summary CONTAINS[x] \"a\""), {}},
        {"keyPathOnTheRight", s("summary == key"), {}},
        {"constantOnTheLeft", s("\"·status·\" == \"Done\""), {}},
        {"badNumber", s("id == 12abc"), {}},
        {"unknownOperator", s("id ~ 3"), {}},
        {"castToOtherType", s("createdAt < CAST(1, \"NSNumber\")"), {}},
        {"castOfText", s("createdAt < CAST(\"x\", \"NSDate\")"), {}},
        {"otherCollectionOperator", s("tags.@avg.level > 1"), {}},
        {"countAlone", s("@count == 1"), {}},
        {"unknownSpecifier", s("id == %q"), {}},
        {"keyPathArgumentNotText", s("%K == 1"), {1}},
        {"keyPathArgumentNotAKeyPath", s("%K == 1"), {s("id) OR (1")}},
        {"unsupportedArgumentType", s("summary == %@"), {QUrl(s("https://example.com"))}},
        {"numberSpecifierWithText", s("id == %lld"), {s("12")}},
        {"deepNesting", QString(5000, QLatin1Char('(')) + s("id == 1") + QString(5000, QLatin1Char(')')), {}},
        {"deepNot", QString(5000, QLatin1Char('!')) + s("id == 1"), {}},
        {"reservedWordAsKey", s("in == 1"), {}},
    };
}

class PredicateMalformed : public ::testing::TestWithParam<MalformedCase>
{
};

// The first check has to be an ASSERT, because error() is read right after it. If a text is
// accepted by mistake, its canonical form is printed to show how it was understood.
TEST_P(PredicateMalformed, isAnInvalidPredicateError)
{
    const MalformedCase &c = GetParam();
    auto parsed = Predicate::parse(c.text, c.args);
    ASSERT_FALSE(parsed.ok()) << qPrintable(parsed.value().predicateFormat());
    EXPECT_EQ(parsed.error().code, PersistenceError::Code::InvalidPredicate);
    EXPECT_FALSE(parsed.error().message.isEmpty());
}

// The prefix Texts is used for the other table as well; the suite name keeps the two sets of tests
// apart.
INSTANTIATE_TEST_SUITE_P(Texts, PredicateMalformed, ::testing::ValuesIn(malformedCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Random text, and random sequences of predicate pieces: the parser gives a predicate or
// an error, never a crash, and what it reads prints back to text it reads the same way.
TEST(PredicateParserFuzz, randomTextNeverCrashes)
{
    // With the seed fixed, a round that fails or crashes does so again on the next run.
    QRandomGenerator random(20261219);
    // Whole tokens next to broken ones, such as a lone quote, a backslash, a bare % and an
    // unclosed CAST(. Sequences of them get further into the parser than random characters do.
    const QStringList pieces = {
        s("id"), s("owner.displayName"), s("ANY"), s("tags.name"), s("@count"), s("=="), s("!="), s("<"),
        s(">="), s("IN"), s("CONTAINS[cd]"), s("BEGINSWITH[c]"), s("NOT"), s("AND"), s("OR"), s("&&"),
        s("||"), s("!"), s("("), s(")"), s("{"), s("}"), s(","), s("\"a\\\"b\""), s("'x'"), s("\""), s("\\"),
        s("%@"), s("%K"), s("%lld"), s("%"), s("12"), s("-3.5e2"), s("nil"), s("YES"), s("CAST("),
        s("\"NSDate\""), s("TRUEPREDICATE"), s("["), s("]"), s("."), s("SELF"), s("Ä"), s("\xF0\x9F\x98\x80"),
    };
    // Six arguments of different kinds, handed over in every round. Texts with fewer placeholders
    // are still accepted; one with a seventh has no argument for it.
    const QVariantList args = {s("a"), 1, QVariantList{1, s("b")}, QVariant(), s("id"), 2.5};
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        QString text;
        // One round in four uses raw characters. Of these, every second one (round % 8 == 0) stays
        // within ASCII and the others go up to U+2FFF, below the surrogate range. The remaining
        // 3000 rounds string pieces together.
        if (round % 4 == 0) {
            const int length = random.bounded(40);
            for (int i = 0; i < length; ++i)
                text.append(QChar(char16_t(random.bounded(round % 8 == 0 ? 0x80 : 0x3000))));
        } else {
            // Between 0 and 11 pieces, each followed by a space, so neighbouring pieces don't
            // merge into one token.
            const int count = random.bounded(12);
            for (int i = 0; i < count; ++i)
                text += pieces[random.bounded(int(pieces.size()))] + QLatin1Char(' ');
        }
        auto parsed = Predicate::parse(text, args);
        // Being refused is a fine outcome for random text, as long as it is reported as an invalid
        // predicate.
        if (!parsed.ok()) {
            EXPECT_EQ(parsed.error().code, PersistenceError::Code::InvalidPredicate);
            continue;
        }
        ++accepted;
        const QString format = parsed.value().predicateFormat();
        // Parsed without arguments, so this also shows that no placeholder is left in the printed
        // form.
        auto again = Predicate::parse(format);
        ASSERT_TRUE(again.ok()) << qPrintable(text) << " -> " << qPrintable(format);
        EXPECT_EQ(again.value().predicateFormat(), format) << qPrintable(text);
    }
    // At least one text must have been accepted, or the round-trip checks above would not have run
    // at all.
    EXPECT_GT(accepted, 0);
}

// A text of one comparison with a %@ is read in one pass: it must read as the same text in
// parentheses does (which takes the general way), with the same arguments and with others
// taken later through the kept form, and fail where that one fails.
TEST(PredicateParserOneComparison, readsAsTheSameTextInParentheses)
{
    // Two lists of different length and content. The second goes through the form kept from the
    // first, so values left over from the first would show in the printed text.
    const QVariant ids = QVariantList{qint64(1), qint64(2)};
    const QVariant otherIds = QVariantList{qint64(7)};
    struct Row
    {
        QString text;
        // arg is used for the first read of the text, other for the read after it. The two may
        // differ in kind, as 3 and 4.5 do, or a text and nil.
        QVariant arg, other;
    };
    // No expected results are written here; the reading in parentheses decides both whether a text
    // is valid and what it means. The rows vary blanks, letter case, operator spellings and
    // options, since the one-pass reading has to treat these details the same way.
    const QList<Row> rows = {
        {s("id IN %@"), ids, otherIds},
        {s("id in %@"), ids, otherIds},
        {s("id IN%@"), ids, otherIds},
        {s("  key==%@  "), s("a"), s("b")},
        {s("id\tIN\n%@"), ids, otherIds},
        {s("key = %@"), s("a"), s("b")},
        {s("key =< %@"), s("a"), s("b")},
        {s("key => %@"), s("a"), s("b")},
        {s("key <> %@"), s("a"), s("b")},
        {s("key != %@"), s("a"), QVariant()},
        {s("id < %@"), 3, 4.5},
        {s("id <= %@"), 3, 4},
        {s("id > %@"), 3, 4},
        {s("id >= %@"), 3, 4},
        {s("summary CONTAINS[cd] %@"), s("Ärger"), s("x")},
        {s("summary contains [ c ] %@"), s("a"), s("b")},
        {s("key BeginsWith[d] %@"), s("a"), s("b")},
        {s("key ENDSWITH[dc] %@"), s("a"), s("b")},
        {s("key CONTAINS[cc] %@"), s("a"), s("b")},
        {s("self.owner.displayName == %@"), s("Ann"), s("Bob")},
        {s("SELF IN %@"), ids, otherIds},
        {s("self == %@"), QVariant(), QVariant()},
        {s("owner == %@"), QVariant(), QVariant()},
        {s("$x == %@"), 1, 2},
        {s("_y_1.z9 == %@"), 1, 2},
        // Texts the general way refuses, or reads otherwise.
        {s("self.self == %@"), 1, 2},
        {s("a.in == %@"), 1, 2},
        {s("#in == %@"), 1, 2},
        {s("id IN %@"), 1, 2},
        {s("id == %@"), ids, otherIds},
        {s("idIN %@"), ids, otherIds},
        {s("id ! %@"), 1, 2},
        {s("id && %@"), 1, 2},
        {s("id =& %@"), 1, 2},
        {s("id == %@ %@"), 1, 2},
        {s("id == %@ extra"), 1, 2},
        {s("id == %d"), 1, 2},
        {s("id == %@x"), 1, 2},
        {s("id CONTAINS[x] %@"), s("a"), s("b")},
        {s("id CONTAINS[c d] %@"), s("a"), s("b")},
        {s("id CONTAINS[ce] %@"), s("a"), s("b")},
        {s("id CONTAINS[ %@"), s("a"), s("b")},
        {s("ANY tags.name == %@"), s("a"), s("b")},
        {s("NOT id == %@"), 1, 2},
        {s("tags.@count == %@"), 1, 2},
        {s("idé == %@"), 1, 2},
        {s("id\r== %@"), 1, 2},
        {s("id LIKE %@"), s("a"), s("b")},
        {s("key == %@"), QUrl(s("https://example.com")), s("b")},
        {s("id =="), 1, 2},
        {s("id.%@"), 1, 2},
        {s("1 == %@"), 1, 2},
    };
    for (const Row &row : rows) {
        // Empties the caches for each row, so the first parse below really reads the text and
        // isn't served from a form kept by an earlier row with the same text.
        emptyProcessCaches();
        const QString inParentheses = QLatin1Char('(') + row.text + QLatin1Char(')');
        const auto read = Predicate::parse(row.text, {row.arg});
        const auto general = Predicate::parse(inParentheses, {row.arg});
        // Both must succeed or both must fail. For a refused text that is the whole check, as
        // there is no form to compare.
        ASSERT_EQ(read.ok(), general.ok()) << qPrintable(row.text);
        if (!read.ok())
            continue;
        EXPECT_EQ(read.value().predicateFormat(), general.value().predicateFormat()) << qPrintable(row.text);
        // Same text, new argument: this is the read that can use the kept form. Its outcome is
        // compared afresh, since the second argument may be refused where the first was taken.
        const auto again = Predicate::parse(row.text, {row.other});
        const auto generalAgain = Predicate::parse(inParentheses, {row.other});
        ASSERT_EQ(again.ok(), generalAgain.ok()) << qPrintable(row.text);
        if (again.ok()) {
            EXPECT_EQ(again.value().predicateFormat(), generalAgain.value().predicateFormat()) << qPrintable(row.text);
        }
    }
    // Without its argument, a text is an error as before.
    EXPECT_FALSE(Predicate::parse(s("id IN %@")).ok());
}

// Combining predicates in code drops constants where they can't change the answer, so the printed
// form holds just the conditions that matter.
TEST(PredicateCombination, andOrNotFoldConstants)
{
    const Predicate a = Predicate::fromFormat(s("level == 1"));
    const Predicate b = Predicate::fromFormat(s("flagged == YES"));
    EXPECT_TRUE(Predicate().isAlwaysTrue());
    // An empty AND is true and an empty OR, below, is false. These are the neutral values, so
    // combining a list of conditions that turns out empty needs no special case.
    EXPECT_EQ(Predicate::andPredicate({}).predicateFormat(), s("TRUEPREDICATE"));
    EXPECT_EQ(Predicate::andPredicate({Predicate(), a}).predicateFormat(), s("level == 1"));
    // One false part decides an AND, so level == 1 disappears altogether, whereas a true part is
    // merely left out.
    EXPECT_EQ(Predicate::andPredicate({a, Predicate::alwaysFalse()}).predicateFormat(), s("FALSEPREDICATE"));
    EXPECT_EQ(Predicate::orPredicate({a, b}).predicateFormat(), s("level == 1 OR flagged == true"));
    EXPECT_EQ(Predicate::orPredicate({}).predicateFormat(), s("FALSEPREDICATE"));
    // The negated group prints in parentheses; without them the NOT would apply to level == 1
    // alone when the text is read back.
    EXPECT_EQ(Predicate::notPredicate(Predicate::andPredicate({a, b})).predicateFormat(),
              s("NOT (level == 1 AND flagged == true)"));
    EXPECT_TRUE(Predicate::notPredicate(Predicate::alwaysFalse()).isAlwaysTrue());
}

} // namespace
