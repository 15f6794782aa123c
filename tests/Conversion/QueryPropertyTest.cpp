/*
 * Pins down the catalogue of query fields: its order, keys, JQL names, key paths, operators and
 * value lists. The tests first check rules that hold across the whole catalogue, then sample
 * single rows, and then cover fields that carry objects, where equality and hashing depend on the
 * items. The final tests fix the operator numbers, the named constants and the start dates
 * computed from a clock. Much of this is order or spelling that the query conversions rely on, so
 * a change to the catalogue usually needs a matching change here.
 */
#include "Conversion/QueryProperty.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Case = QueryProperty::Case;
using Op = QueryProperty::Operator;
using Constants = QueryProperty::Constants;

TEST(QueryProperty, CatalogueHas63FieldsInDeclarationOrderWithUniqueKeys)
{
    const QList<QueryProperty> all = QueryProperty::allCases();
    ASSERT_EQ(all.size(), 63);
    QSet<QString> keys;
    for (int i = 0; i < all.size(); ++i) {
        // Ties the position in the list to the numeric value of the case, so inserting or moving a
        // field in only one of the two places fails at the first index that no longer agrees.
        EXPECT_EQ(static_cast<int>(all.at(i).propertyCase()), i);
        keys.insert(all.at(i).key());
        // Each key must lead back to its own field; a lookup that stopped at a similar key would
        // fail here.
        EXPECT_EQ(QueryProperty::fromKey(all.at(i).key()), all.at(i));
    }
    // The set drops duplicates, so a size equal to the number of fields proves that the keys are
    // unique.
    EXPECT_EQ(keys.size(), 63);
    EXPECT_EQ(all.first().caseName(), u"affectedVersion"_s);
    EXPECT_EQ(all.last().caseName(), u"workRatio"_s);
}

TEST(QueryProperty, RowsOfTheCatalogue)
{
    // The last columns belong together: in these rows a field with typed input has an attribute
    // type and the others have none. A missing keyPath marks issueLink and issueLinkType, which
    // have no single path because a link can point either way.
    struct Row { Case c; QString key, jql; std::optional<QString> keyPath; bool typed; std::optional<AttributeType> type; int ops; };
    const Row rows[] = {
        {Case::issueLinkTypeOutward, u"·issueLinkTypeOutward·"_s, u"issueLinkType"_s, u"issueLinksOutward.type.name"_s, true, AttributeType::String, 2},
        {Case::epicLink, u"·epicLink·"_s, u"\"epic link\""_s, u"epic.name"_s, false, std::nullopt, 2},
        {Case::issueLink, u"·issueLink·"_s, u"issueLink"_s, std::nullopt, true, AttributeType::String, 2},
        {Case::issueLinkType, u"·issueLinkType·"_s, u"issueLinkType"_s, std::nullopt, true, AttributeType::String, 2},
        {Case::createdDate, u"·createdDate·"_s, u"created"_s, u"createdAt"_s, true, AttributeType::Date, 6},
        {Case::votes, u"·votes·"_s, u"votes"_s, u"voteCount"_s, true, AttributeType::Int64, 6},
        {Case::comments, u"·comments·"_s, u"comment"_s, u"comments.body"_s, true, AttributeType::String, 1},
        {Case::voter, u"·voter·"_s, u"voter"_s, u"hasVoted"_s, false, std::nullopt, 1},
        {Case::watcher, u"·watcher·"_s, u"watcher"_s, u"isWatching"_s, false, std::nullopt, 1},
        {Case::resolvedFunction, u"·resolvedFunction·"_s, u"resolutionDate"_s, u"resolutionDate"_s, false, std::nullopt, 6},
        {Case::description, u"·description·"_s, u"description"_s, u"explanation"_s, true, AttributeType::String, 1},
    };
    for (const Row &row : rows) {
        const QueryProperty p(row.c);
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(p.key(), row.key);
        EXPECT_EQ(p.jqlField(), row.jql);
        EXPECT_EQ(p.keyPath(), row.keyPath);
        EXPECT_EQ(p.hasTypedInput(), row.typed);
        EXPECT_EQ(p.attributeType(), row.type);
        EXPECT_EQ(p.operators().size(), row.ops);
    }
    // The count is in UTF-8 bytes: 20 ASCII letters plus two middle dots of two bytes each. As
    // UTF-16 the same key has 22 units.
    EXPECT_EQ(QueryProperty(Case::issueLinkTypeOutward).key().toUtf8().size(), 24);
    // With == as the sole operator, "not watching" has to be expressed through the value NO.
    EXPECT_EQ(QueryProperty(Case::watcher).operators(), QList<Op>{Op::equalTo});
    EXPECT_EQ(QueryProperty(Case::summary).operators(), QList<Op>{Op::contains});
    // Checks the position and not just the presence, so the order of the operators is part of the
    // contract.
    EXPECT_EQ(QueryProperty(Case::fixVersion).operators().last(), Op::lessThanOrEqualTo);
}

TEST(QueryProperty, TwentyValueListFieldsAndTheirValues)
{
    int lists = 0;
    for (const QueryProperty &p : QueryProperty::allCases())
        lists += p.hasValueList() ? 1 : 0;
    // A total over the whole catalogue, so giving a field a value list or taking one away shows up
    // even if the field is not named below.
    EXPECT_EQ(lists, 20);
    EXPECT_EQ(QueryProperty(Case::assignee).values(), QStringList({u"Me"_s, u"Unassigned"_s}));
    EXPECT_EQ(QueryProperty(Case::watcher).values(), QStringList({u"YES"_s, u"NO"_s}));
    EXPECT_EQ(QueryProperty(Case::dueDateFunction).values(),
              QStringList({u"Start of the Day"_s, u"Start of the Week"_s, u"Start of the Month"_s, u"Start of the Year"_s}));
    // A field for free text has no list, which differs from a list with nothing to offer.
    EXPECT_EQ(QueryProperty(Case::summary).values(), std::nullopt);
    // Without a catalogue entry a title reads as words and a placeholder in English.
    EXPECT_EQ(QueryProperty(Case::status).title(), u"Status"_s);
    EXPECT_EQ(QueryProperty(Case::issueLinkTypeOutward).title(), u"Issue link type outward"_s);
    // Created without objects, the field offers one placeholder text instead of an empty list.
    EXPECT_EQ(QueryProperty(Case::affectedVersion).values(), QStringList{u"No versions"_s});
}

TEST(QueryProperty, ListCasesCarryTheirObjectsAndCompareByThem)
{
    // Invented addresses, compared but never dereferenced here; no objects exist behind them.
    auto *a = reinterpret_cast<ManagedObject *>(quintptr(0x10));
    auto *b = reinterpret_cast<ManagedObject *>(quintptr(0x20));
    const QueryProperty::ListItem itemA{a, u"Sprint A"_s}, itemB{b, u"Sprint B"_s}, nameless{b, QString()};

    const QueryProperty ab(Case::sprint, {itemA, itemB});
    EXPECT_EQ(ab, QueryProperty(Case::sprint, {itemA, itemB}));
    // Equal fields must hash alike, or lookups in a QSet or QHash would miss them.
    EXPECT_EQ(qHash(ab), qHash(QueryProperty(Case::sprint, {itemA, itemB})));
    // The order of the items counts, so the same two sprints swapped make a different field.
    EXPECT_NE(ab, QueryProperty(Case::sprint, {itemB, itemA}));
    EXPECT_NE(ab, QueryProperty(Case::sprintName));
    EXPECT_EQ(ab.values(), QStringList({u"Sprint A"_s, u"Sprint B"_s}));
    // No user with a name: the placeholder, not an empty list.
    EXPECT_EQ(QueryProperty(Case::assigneeUserPicker, {nameless}).values(), QStringList{u"No users"_s});

    // The lists fill existing fields and add none, so the size stays 63. The second list reaches
    // the field at index 3 and the fifth reaches sprint at index 49; passing them in another order
    // would fill the wrong fields.
    const QList<QueryProperty> filled = QueryProperty::allCases({}, {itemA}, {}, {}, {itemA, itemB}, {});
    ASSERT_EQ(filled.size(), 63);
    EXPECT_EQ(filled.at(37).propertyCase(), Case::projectType);
    EXPECT_EQ(filled.at(38).propertyCase(), Case::project);
    EXPECT_EQ(filled.at(49), ab);
    EXPECT_EQ(filled.at(3).values(), QStringList{u"Sprint A"_s});
}

TEST(QueryProperty, OperatorsAndConstants)
{
    // The numbers are fixed per operator and not positions in a list: comparisons use 0 to 5 while
    // contains uses 99, so they cannot index the seven operators.
    const QList<std::tuple<Op, int, QString>> ops = {
        {Op::equalTo, 4, u"=="_s}, {Op::notEqualTo, 5, u"!="_s}, {Op::greaterThan, 2, u">"_s},
        {Op::greaterThanOrEqualTo, 3, u">="_s}, {Op::lessThan, 0, u"<"_s},
        {Op::lessThanOrEqualTo, 1, u"<="_s}, {Op::contains, 99, u"CONTAINS"_s}};
    EXPECT_EQ(QueryProperty::allOperators().size(), 7);
    for (const auto &[op, raw, symbol] : ops) {
        EXPECT_EQ(QueryProperty::predicateOperatorType(op), raw);
        EXPECT_EQ(QueryProperty::symbol(op), symbol);
    }
    EXPECT_EQ(QueryProperty::constantFromRawValue(u"Me"_s), Constants::me);
    // Matching is case-sensitive, so a value typed as "me" is not taken for the constant.
    EXPECT_EQ(QueryProperty::constantFromRawValue(u"me"_s), std::nullopt);
    // Sums the replacement pairs of all constants; adding or dropping a pair anywhere changes the
    // total.
    int pairs = 0;
    for (Constants c : QueryProperty::allConstants())
        pairs += QueryProperty::jqlReplacements(c).size();
    EXPECT_EQ(pairs, 10);
}

TEST(QueryProperty, StartDatesAndTheirCasts)
{
    // Thursday 17 December 2020, 15:30 in Berlin; weeks start on Monday.
    const QTimeZone berlin("Europe/Berlin");
    const QueryClock clock{QDateTime(QDate(2020, 12, 17), QTime(15, 30), berlin), berlin, Qt::Monday};
    // Midnight in Berlin rather than UTC, because a day starts by the clock's own zone.
    const auto at = [&](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), berlin); };
    EXPECT_EQ(QueryProperty::startDate(Constants::startOfDay, clock), at(2020, 12, 17));
    // Thursday the 17th goes back three days to Monday the 14th. With Sunday as the first day,
    // further down, it goes back four days to the 13th.
    EXPECT_EQ(QueryProperty::startDate(Constants::startOfWeek, clock), at(2020, 12, 14));
    EXPECT_EQ(QueryProperty::startDate(Constants::startOfMonth, clock), at(2020, 12, 1));
    EXPECT_EQ(QueryProperty::startDate(Constants::startOfYear, clock), at(2020, 1, 1));
    QueryClock sunday = clock;
    sunday.firstDayOfWeek = Qt::Sunday;
    EXPECT_EQ(QueryProperty::startDate(Constants::startOfWeek, sunday), at(2020, 12, 13));

    // The reference instant itself gives zero, and even whole seconds are written with one
    // decimal.
    EXPECT_EQ(QueryProperty::dateCast(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())),
              u"CAST(0.0, \"NSDate\")"_s);
    // 7287 days of 86400 seconds plus 43200 for noon make 629640000.
    EXPECT_EQ(QueryProperty::dateCast(QDateTime(QDate(2020, 12, 14), QTime(12, 0), QTimeZone::utc())),
              u"CAST(629640000.0, \"NSDate\")"_s);
    // Instants before the reference date are negative and keep their fraction.
    EXPECT_EQ(QueryProperty::referenceSeconds(-1.25), u"-1.25"_s);
    // The pattern includes the operator and its leading blank, so the count attaches directly to
    // the key path: attachments == "EMPTY" becomes attachments.@count == 0.
    EXPECT_EQ(QueryProperty::localPredicateReplacements(Constants::empty, clock).first(),
              std::make_pair(u" == \"EMPTY\""_s, u".@count == 0"_s));
}
