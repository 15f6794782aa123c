/*
 * Checks the conversion of stored queries into local predicate formats, and the duration parsing
 * it needs. A fixed clock replaces the current time, so relative dates such as "-1w" have one
 * known result. predicateRows supplies both the test that compares format strings and the one that
 * passes the same queries through queryPredicate, so a new row is covered twice. Further tests
 * cover errors, the arguments bound to %@, and the difference between the lenient and the strict
 * duration reader.
 */
#include "Conversion/JiraTimeParser.h"
#include "Conversion/Query.h"
#include "Persistence/ManagedObject.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Must stay above testClock, which copies it: globals within one source file are initialised in
// the order they are written.
const QTimeZone berlin("Europe/Berlin");
// Thursday 17 December 2020, 15:30 in Berlin; weeks start on Monday.
const QueryClock testClock{QDateTime(QDate(2020, 12, 17), QTime(15, 30), berlin), berlin, Qt::Monday};

// Expected dates go through the same dateCast as the catalogue offers, so the rows state which
// instant is meant and leave the spelling of the number to the tests of dateCast.
QString castOf(const QDateTime &date)
{
    return QueryProperty::dateCast(date);
}

// A failed conversion is recorded and yields an empty string, so the calling test carries on with
// its next row.
QString format(const QString &stored)
{
    const auto result = Query(stored).localPredicateFormat(testClock);
    EXPECT_TRUE(result.ok()) << stored.toStdString();
    return result.ok() ? result.value() : QString();
}

} // namespace

using Rows = QList<std::tuple<const char *, QString, QString>>;

// Stored query, and the predicate format it converts to at the test clock.
Rows predicateRows()
{
    // Already a cast in the stored text, so it must come out unchanged, without gaining the ".0"
    // that dateCast writes.
    const QString updated = u"CAST(629640000, \"NSDate\")"_s;
    // The clock stands on Thursday the 17th and weeks start on Monday, hence midnight of the 14th
    // in Berlin.
    const QString startOfWeek = castOf(QDateTime(QDate(2020, 12, 14), QTime(0, 0), berlin));
    // A relative date keeps the time of day: one week back is 10 December at 15:30, not the start
    // of that day.
    const QString weekAgo = castOf(testClock.now.addSecs(-604800));
    // Some values are worked out and others replaced. "1d 2h" becomes 86400 + 7200 = 93600
    // seconds, while "Me" becomes the placeholder %@, whose object is supplied later. A field with
    // two key paths, such as issueLink, expands to a bracketed pair, so it stays one condition
    // among its neighbours. An unreadable value turns just its own condition into FALSEPREDICATE,
    // leaving the other side of an OR effective.
    return {
        {"worked example 1",
         u"\"·assignee·\" == \"Me\" AND \"·createdFunction·\" >= \"Start of the Week\" AND \"·summary·\" CONTAINS \"crash\" AND \"·updatedDate·\" < "_s
             + updated + u" AND \"·watcher·\" == \"NO\""_s,
         u"assignee == %@ AND createdAt >= "_s + startOfWeek + u" AND summary CONTAINS[c] \"crash\" AND updatedAt < "_s + updated
             + u" AND isWatching == false"_s},
        {"worked example 2",
         u"\"·labels·\" == \"ui\" AND \"·issueLink·\" == \"ABC-1\" AND \"·timeSpent·\" > \"1d 2h\" AND \"·created·\" >= \"-1w\""_s,
         u"ANY labels.name == \"ui\" AND (ANY issueLinksInward.source.key == \"ABC-1\" AND ANY issueLinksOutward.destination.key == \"ABC-1\") AND timeSpentSeconds > 93600 AND createdAt >= "_s
             + weekAgo},
        {"issue link !=", u"\"·issueLinkType·\" != \"blocks\""_s,
         u"(ANY issueLinksInward.type.name != \"blocks\" AND ANY issueLinksOutward.type.name != \"blocks\")"_s},
        {"attachments empty", u"\"·attachments·\" == \"EMPTY\""_s, u"attachments.@count == 0"_s},
        {"attachments not empty", u"\"·attachments·\" != \"EMPTY\""_s, u"attachments.@count != 0"_s},
        {"unassigned", u"\"·assignee·\" == \"Unassigned\""_s, u"assignee == nil"_s},
        {"sprint is set", u"\"·sprintIsSet·\" == \"Unassigned\""_s, u"sprint == nil"_s},
        {"creator me", u"\"·creator·\" == \"Me\""_s, u"creator == %@"_s},
        {"watcher yes", u"\"·watcher·\" == \"YES\""_s, u"isWatching == true"_s},
        {"voter me is the vote flag", u"\"·voter·\" == \"Me\""_s, u"hasVoted == true"_s},
        {"future due date", u"\"·dueDate·\" <= \"1w\""_s, u"dueDate <= "_s + castOf(testClock.now.addSecs(604800))},
        {"typed Me stays text", u"\"·assigneeName·\" == \"Me\""_s, u"assignee.displayName == \"Me\""_s},
        {"typed Unassigned stays text", u"\"·sprintName·\" == \"Unassigned\""_s, u"sprint.name == \"Unassigned\""_s},
        {"no keys", u"summary CONTAINS \"x\""_s, u"summary CONTAINS[c] \"x\""_s},
        {"typed date passes", u"\"·dueDateDate·\" > "_s + updated, u"dueDate > "_s + updated},
        // Mended: comments are to-many; unreadable values make their condition false.
        {"comments get ANY", u"\"·comments·\" CONTAINS \"oops\""_s, u"ANY comments.body CONTAINS[c] \"oops\""_s},
        {"unreadable relative date", u"\"·created·\" >= \"yesterday\" OR \"·status·\" == \"Done\""_s,
         u"FALSEPREDICATE OR status.name == \"Done\""_s},
        {"unreadable duration", u"\"·timeSpent·\" > \"a while\""_s, u"FALSEPREDICATE"_s},
        {"absurd relative date", u"\"·updated·\" > \"-99999999999999999w\""_s, u"FALSEPREDICATE"_s},
        // Mended: rewrites act on syntax only.
        {"CONTAINS inside a value", u"\"·summary·\" CONTAINS \"CONTAINS\""_s, u"summary CONTAINS[c] \"CONTAINS\""_s},
        {"a key typed as a value", u"\"·summary·\" CONTAINS \"·labels·\""_s, u"summary CONTAINS[c] \"·labels·\""_s},
        {"quotes and backslashes", u"\"·summary·\" CONTAINS \"a\\\"b\\\\c\""_s, u"summary CONTAINS[c] \"a\\\"b\\\\c\""_s},
        // The site's phrase search: the quotes mark the phrase and are no characters of it.
        {"a phrase in quotes", u"\"·summary·\" CONTAINS \"\\\"web page\\\"\""_s, u"summary CONTAINS[c] \"web page\""_s},
    };
}

TEST(QueryPredicate, WorkedExamplesAndRewrites)
{
    for (const auto &[name, stored, expected] : predicateRows()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(format(stored), expected);
    }
}

TEST(QueryPredicate, EmptyOrMalformedTextIsAnError)
{
    // No text, blanks alone, an unclosed quote, an unclosed parenthesis and a surplus closing one.
    for (const QString &stored : {QString(), u"   "_s, u"\"·status·\" == \"Done"_s, u"(\"·status·\" == \"Done\""_s,
                                  u"\"·status·\" == \"Done\")"_s}) {
        SCOPED_TRACE(stored.toStdString());
        // Called directly because the format helper expects success and would record a failure
        // here.
        const auto result = Query(stored).localPredicateFormat(testClock);
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.error().message.isEmpty());
    }
}

TEST(QueryPredicate, OneArgumentPerPlaceholderOfTheSyntax)
{
    // An invented address that serves purely as an identity to compare. There is no object behind
    // it, so it must not be dereferenced.
    auto *user = reinterpret_cast<ManagedObject *>(quintptr(0x40));
    const QString twice = format(u"\"·assignee·\" == \"Me\" OR \"·creator·\" == \"Me\""_s);
    EXPECT_EQ(twice, u"assignee == %@ OR creator == %@"_s);
    const auto arguments = queryPredicateArguments(twice, user);
    ASSERT_TRUE(arguments.has_value());
    // Two placeholders need two arguments even though both are the same user; the list follows the
    // placeholders, not the distinct objects.
    ASSERT_EQ(arguments->size(), 2);
    EXPECT_EQ(arguments->at(1).value<ManagedObject *>(), user);
    // A format without placeholders gives no list at all, rather than an empty one.
    EXPECT_EQ(queryPredicateArguments(u"status.name == \"Done\""_s, user), std::nullopt);
    // A %@ typed inside a value is text, not a placeholder.
    EXPECT_EQ(queryPredicateArguments(format(u"\"·summary·\" CONTAINS \"5%@\""_s), user), std::nullopt);
}

TEST(JiraTimeParser, SecondsOfDurations)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    // This reader is lenient: a leading minus is dropped, unknown text is skipped, a repeated unit
    // counts once and units may come in any order. The limit lies between 15250284452471 and
    // 15250284452472 weeks. The smaller count fits with 315007 seconds to spare, so adding 6d,
    // which is 518400 seconds, exceeds the range in the sum rather than in the product.
    const QList<std::pair<QString, qint64>> rows = {
        {u"1w"_s, 604800}, {u"-1w 2d 3h 4m"_s, 604800 + 2 * 86400 + 3 * 3600 + 4 * 60},
        {u"\"-1w 2d 3h 4m\""_s, 604800 + 2 * 86400 + 3 * 3600 + 4 * 60}, {u"30m"_s, 1800}, {u"2h"_s, 7200},
        {u"1d"_s, 86400}, {u"-"_s, 0}, {QString(), 0}, {u"1w 1w"_s, 604800}, {u"1w x"_s, 604800},
        {u"x"_s, 0}, {u"2d1w"_s, 604800 + 2 * 86400},
        // Saturates instead of overflowing; a count beyond 64 bits reads as nothing.
        {u"15250284452472w"_s, max}, {u"15250284452471w 6d"_s, max}, {u"99999999999999999999w 1h"_s, 3600},
    };
    for (const auto &[text, seconds] : rows) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(JiraTimeParser::seconds(text), seconds);
    }
    const auto &regex = JiraTimeParser::durationRegex();
    ASSERT_TRUE(regex.has_value());
    // The match includes the surrounding quotes, which is why seconds() also accepts quoted text,
    // as in the third row above.
    EXPECT_EQ(regex->match(u"x > \"-1w\""_s).captured(), u"\"-1w\""_s);
    EXPECT_EQ(regex->match(u"\"2d 4h\""_s).captured(), u"\"2d 4h\""_s);
    EXPECT_FALSE(regex->match(u"1w"_s).hasMatch());
    // A match does not promise any units: empty quotes and a lone minus match too, and seconds()
    // reads "-" as 0.
    EXPECT_TRUE(regex->match(u"\"\""_s).hasMatch());
    EXPECT_TRUE(regex->match(u"\"-\""_s).hasMatch());
}

// What the time forms accept: any number of digits per unit, each unit once, blanks
// between and around the groups; anything else is no duration.
TEST(JiraTimeParser, DurationsTypedInAFormReadAsTheSiteReadsThem)
{
    // Stricter than seconds(): text that is no duration gives nothing instead of 0, so "0m"
    // remains distinguishable as a real zero. A sign, a repeated unit, a number without a unit or
    // a total beyond 64 bits rejects the whole input. The last row uses a digit that is not ASCII.
    const QList<std::pair<QString, std::optional<qint64>>> rows = {
        {u"4h"_s, 4 * 3600}, {u"1h 30m"_s, 5400}, {u"1w 2d 3h 30m"_s, 604800 + 2 * 86400 + 3 * 3600 + 1800},
        {u"12h"_s, 12 * 3600}, {u"90m"_s, 5400}, {u"1h30m"_s, 5400}, {u"0m"_s, 0}, {u" 2d "_s, 2 * 86400},
        {u"10d\t2h"_s, 10 * 86400 + 7200}, {u"30m 1h"_s, 5400},
        {QString(), std::nullopt}, {u"  "_s, std::nullopt}, {u"h"_s, std::nullopt}, {u"90"_s, std::nullopt},
        {u"1h 30"_s, std::nullopt}, {u"1H"_s, std::nullopt}, {u"1.5h"_s, std::nullopt},
        {u"1d 1d"_s, std::nullopt}, {u"1h x"_s, std::nullopt}, {u"-1h"_s, std::nullopt},
        {u"99999999999999999999w"_s, std::nullopt}, {u"15250284452472w"_s, std::nullopt},
        {u"\u0663h"_s, std::nullopt},
    };
    for (const auto &[text, seconds] : rows) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(JiraTimeParser::readDuration(text), seconds);
    }
}

TEST(QueryPredicate, MissingQueriesAndFalseConditions)
{
    auto *user = reinterpret_cast<ManagedObject *>(quintptr(0x40));
    // A null string means that there is no query, which succeeds without a predicate.
    // localPredicateFormat treats the same input as an error, so the distinction is made in
    // queryPredicate.
    const auto none = queryPredicate(QString(), user, testClock);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().has_value());
    // An unreadable value is not an error either: the caller gets a predicate that matches
    // nothing.
    const auto unreadable = queryPredicate(u"\"·timeSpent·\" > \"a while\""_s, user, testClock);
    ASSERT_TRUE(unreadable.ok());
    ASSERT_TRUE(unreadable.value().has_value());
    EXPECT_TRUE(unreadable.value()->isAlwaysFalse());
    EXPECT_FALSE(queryPredicate(u""_s, user, testClock).ok());
}

TEST(QueryPredicate, EveryConvertedQueryParses)
{
    auto *user = reinterpret_cast<ManagedObject *>(quintptr(0x40));
    for (const auto &[name, stored, expected] : predicateRows()) {
        SCOPED_TRACE(name);
        // Takes each row beyond its text, since a format can look as expected and still be refused
        // by the parser. The expected text serves only to explain a failure.
        const auto predicate = queryPredicate(stored, user, testClock);
        ASSERT_TRUE(predicate.ok()) << predicate.error().message.toStdString() << " in " << expected.toStdString();
        EXPECT_TRUE(predicate.value().has_value());
    }
}
