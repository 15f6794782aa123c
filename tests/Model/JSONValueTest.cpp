/*
 * Checks the JSONValue readers, which turn JSON values into C++ ones and refuse what does not fit
 * instead of guessing. The cases are literal JSON texts that parsed() puts through Qt's parser,
 * and tables pair such texts with the results they must give. A refusal is std::nullopt, except
 * for string(), which has no optional and answers with a null QString. The tests share no state,
 * so their order does not matter.
 */
#include "Model/JSONValue.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace JSONValue;

namespace {

// The value of {"v": <text>}, so that numbers go through the JSON parser as they do in
// an answer.
QJsonValue parsed(const char *text)
{
    // The text is pasted in as it stands, so a JSON string must bring its own quotes. Malformed
    // text would give an empty object and an undefined value, which a case expecting std::nullopt
    // cannot tell from a real refusal.
    const QByteArray document = QByteArray("{\"v\": ") + text + "}";
    return QJsonDocument::fromJson(document).object().value(QLatin1String("v"));
}

// One JSON text and what id() must give for it under each IdForm. In the rows below at most one of
// number and decimalString is set, and either equals whichever that is.
struct IdCase
{
    const char *name;
    const char *json;
    std::optional<qint64> number;
    std::optional<qint64> decimalString;
    std::optional<qint64> either;
};

} // namespace

TEST(JSONValueTest, IdFormsAcceptOnlyTheirShape)
{
    // The limits are tested as text: 9223372036854775807 is read exactly, while
    // 9223372036854775808, one more, must be refused and not wrap round to a negative id.
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const IdCase cases[] = {
        { "integral number", "10001", 10001, std::nullopt, 10001 },
        { "negative number", "-7", -7, std::nullopt, -7 },
        { "number with a fraction", "1.5", std::nullopt, std::nullopt, std::nullopt },
        { "number too large for 64 bits", "1e19", std::nullopt, std::nullopt, std::nullopt },
        { "digits", "\"10001\"", std::nullopt, 10001, 10001 },
        { "leading zeros", "\"007\"", std::nullopt, 7, 7 },
        { "leading plus", "\"+5\"", std::nullopt, 5, 5 },
        { "leading minus", "\"-5\"", std::nullopt, -5, -5 },
        { "largest int64 text", "\"9223372036854775807\"", std::nullopt, max, max },
        { "smallest int64 text", "\"-9223372036854775808\"", std::nullopt, min, min },
        { "text one past the largest", "\"9223372036854775808\"", std::nullopt, std::nullopt, std::nullopt },
        { "leading blank", "\" 5\"", std::nullopt, std::nullopt, std::nullopt },
        { "trailing letter", "\"5a\"", std::nullopt, std::nullopt, std::nullopt },
        { "empty text", "\"\"", std::nullopt, std::nullopt, std::nullopt },
        { "sign only", "\"-\"", std::nullopt, std::nullopt, std::nullopt },
        { "decimal point in text", "\"5.0\"", std::nullopt, std::nullopt, std::nullopt },
        { "null", "null", std::nullopt, std::nullopt, std::nullopt },
        { "boolean", "true", std::nullopt, std::nullopt, std::nullopt },
        { "object", "{}", std::nullopt, std::nullopt, std::nullopt },
    };
    for (const IdCase &c : cases) {
        const QJsonValue value = parsed(c.json);
        EXPECT_EQ(id(value, IdForm::Number), c.number) << c.name;
        EXPECT_EQ(id(value, IdForm::DecimalString), c.decimalString) << c.name;
        EXPECT_EQ(id(value, IdForm::NumberOrDecimalString), c.either) << c.name;
    }
    // Missing keys read as undefined values.
    EXPECT_EQ(id(QJsonObject().value(QLatin1String("id")), IdForm::NumberOrDecimalString), std::nullopt);
}

TEST(JSONValueTest, Int64KeepsFullPrecisionAndRefusesWhatDoesNotFit)
{
    // 2^53 is 9007199254740992. A double cannot hold the next integer and would round it back to
    // that, so this fails if the value passes through a double on its way.
    EXPECT_EQ(int64(parsed("9007199254740993")), 9007199254740993LL); // above 2^53
    EXPECT_EQ(int64(parsed("0")), 0);
    EXPECT_EQ(int64(parsed("1")), 1);
    // The value decides, not the spelling: 2.0 is integral and reads as 2, while 2.5 is refused,
    // not rounded.
    EXPECT_EQ(int64(parsed("2.0")), 2);
    EXPECT_EQ(int64(parsed("2.5")), std::nullopt);
    EXPECT_EQ(int64(parsed("\"2\"")), std::nullopt);
    EXPECT_EQ(int64(parsed("true")), std::nullopt);
}

TEST(JSONValueTest, BoolsFromBoolsAndNumbers)
{
    // Only 1 and 0 count as numeric booleans. A 2 is refused, unlike in C++, where any nonzero
    // number is true.
    struct Case
    {
        const char *json;
        std::optional<bool> boolOrNumber;
        std::optional<bool> boolOnly;
    } cases[] = {
        { "true", true, true },
        { "false", false, false },
        { "1", true, std::nullopt },
        { "0", false, std::nullopt },
        { "2", std::nullopt, std::nullopt },
        { "\"true\"", std::nullopt, std::nullopt },
        { "null", std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(boolOrNumber(parsed(c.json)), c.boolOrNumber) << c.json;
        EXPECT_EQ(boolOnly(parsed(c.json)), c.boolOnly) << c.json;
    }
}

TEST(JSONValueTest, Float32TakesNumbersInRange)
{
    EXPECT_EQ(float32(parsed("3.5")), 3.5f);
    EXPECT_EQ(float32(parsed("-12")), -12.0f);
    // 1e39 is a valid double but exceeds the largest float, about 3.4e38, so the range has to be
    // checked before narrowing.
    EXPECT_EQ(float32(parsed("1e39")), std::nullopt); // beyond a float's range
    EXPECT_EQ(float32(parsed("\"3.5\"")), std::nullopt);
    EXPECT_EQ(float32(parsed("null")), std::nullopt);
}

TEST(JSONValueTest, StringsAreNeverMadeFromOtherTypes)
{
    EXPECT_EQ(string(parsed("\"Open\"")), QStringLiteral("Open"));
    EXPECT_TRUE(string(parsed("12")).isNull());
    EXPECT_TRUE(string(parsed("null")).isNull());
    EXPECT_TRUE(string(parsed("[\"a\"]")).isNull());
    const QString empty = string(parsed("\"\""));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull()); // an empty text is a value, not a missing one
    EXPECT_TRUE(isNull(parsed("null")));
    // A missing key reads as undefined, which isNull() keeps apart from a null that is present;
    // contains() below answers true for such a null.
    EXPECT_FALSE(isNull(QJsonObject().value(QLatin1String("missing"))));
    EXPECT_TRUE(contains(QJsonDocument::fromJson("{\"a\": null}").object(), QStringLiteral("a")));
}

TEST(JSONValueTest, ArraysOfOneKindOnly)
{
    EXPECT_EQ(
        arrayOfStrings(parsed("[\"a\", \"b\"]")), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    // One element of another kind refuses the whole array, whereas objectsIn() below skips such
    // elements and keeps the two objects out of four. An empty array is still a value and gives an
    // empty list.
    EXPECT_EQ(arrayOfStrings(parsed("[\"a\", 1]")), std::nullopt);
    EXPECT_EQ(arrayOfStrings(parsed("[]")), QStringList());
    EXPECT_EQ(arrayOfObjects(parsed("[{}, 1]")), std::nullopt);
    EXPECT_EQ(arrayOfObjects(parsed("[{}, {}]"))->size(), 2);
    EXPECT_EQ(objectsIn(parsed("[{}, 1, \"x\", {}]").toArray()).size(), 2);
}

TEST(JSONValueTest, DatesWithEveryZoneNotation)
{
    // The texts below name this one instant: 14:34 at +0200 is 12:34 UTC, and so is 07:34 at
    // -05:00. QDateTime compares instants, so the zone of the result plays no part.
    const QDateTime expected(QDate(2024, 3, 5), QTime(12, 34, 56, 789), Qt::UTC);
    const char *sameInstant[] = {
        "\"2024-03-05T12:34:56.789+0000\"", // what Jira sends
        "\"2024-03-05T12:34:56.789+00:00\"",
        "\"2024-03-05T12:34:56.789Z\"",
        "\"2024-03-05T14:34:56.789+0200\"",
        "\"2024-03-05T07:34:56.789-05:00\"",
    };
    for (const char *text : sameInstant)
        EXPECT_EQ(dateTime(parsed(text)), expected) << text;

    const char *refused[] = {
        "\"2024-03-05T12:34:56+0000\"", // no milliseconds
        "\"2024-03-05 12:34:56.789+0000\"", // blank instead of T
        "\"2024-02-30T12:34:56.789+0000\"", // no such day
        "\"2024-03-05T12:34:56.789\"", // no zone
        "\"2024-03-05\"",
        "1709642096",
        "null",
    };
    for (const char *text : refused)
        EXPECT_EQ(dateTime(parsed(text)), std::nullopt) << text;

    // A plain date becomes midnight UTC. A full timestamp is refused, not cut down to its day.
    EXPECT_EQ(date(parsed("\"2024-03-05\"")), QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(date(parsed("\"2024-13-05\"")), std::nullopt);
    EXPECT_EQ(date(parsed("\"2024-03-05T12:34:56.789+0000\"")), std::nullopt);
}
