/*
 * Checks how the JSON answer of an issue search becomes a page, and what that page says about the
 * rest of the search. Many tests parse a literal body through page() and then ask for the next
 * cursor, the progress or the custom field keys. The hashing tests call read() with a KnownDigests
 * instead, since a page read without one carries no hashes; there a first reading supplies the
 * hashes from which the digests for a second reading are made. At the end, the two JsonReading
 * functions that take integers out of JSON values are checked on their own.
 */
#include "Operations/IssueSearchPage.h"
#include "Operations/JsonReading.h"
#include "Model/IssueAnswerDigests.h"

#include <QJsonObject>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// A body that is refused marks the test as failed but does not stop it: the caller goes on with an
// empty page, so later expectations may fail too. The first failure is the one that prints the
// body.
IssueSearchPage page(const char *json)
{
    auto read = IssueSearchPage::read(QByteArray(json));
    EXPECT_TRUE(read.has_value()) << json;
    return read.value_or(IssueSearchPage {});
}

TEST(IssueSearchPage, RefusesAnswersThatAreNotSearchPages)
{
    // Between them the bodies break each demand in turn: valid JSON, an object at the top, a
    // member "issues", an array in it, and objects in that array.
    for (const char *body :
        { "", "[]", "{}", R"({"issues": {}})", R"({"issues": [1]})", "not json", "\"issues\"" })
        EXPECT_FALSE(IssueSearchPage::read(QByteArray(body)).has_value()) << body;
}

TEST(IssueSearchPage, NextOffsetComesFromTheAnswer)
{
    struct Row
    {
        const char *name;
        const char *json;
        qint64 requested;
        std::optional<qint64> next;
    };
    // The next offset is the answer's startAt plus its maxResults, whatever was asked for and
    // however many issues came: 150 + 100 gives 250 from a page holding one issue. A total is not
    // needed for it. The sum must also lie beyond the requested offset: 0 + 150 after a request
    // for 300 would go backwards, so the search ends.
    const QList<Row> rows = {
        { "full page", R"({"startAt":0,"maxResults":150,"total":320,"issues":[{}]})", 0, 150 },
        { "server shrank the page", R"({"startAt":150,"maxResults":100,"total":320,"issues":[{}]})", 150,
            250 },
        { "offset not from the count of issues", R"({"startAt":0,"maxResults":150,"issues":[{},{}]})", 0,
            150 },
        { "empty page ends", R"({"startAt":450,"maxResults":150,"total":320,"issues":[]})", 450,
            std::nullopt },
        { "page size 0 ends", R"({"startAt":0,"maxResults":0,"total":5,"issues":[{}]})", 0, std::nullopt },
        { "no advance ends", R"({"startAt":0,"maxResults":150,"issues":[{}]})", 300, std::nullopt },
        { "missing numbers end", R"({"issues":[{}]})", 0, std::nullopt },
        { "offset as text ends", R"({"startAt":"0","maxResults":150,"issues":[{}]})", 0, std::nullopt },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto next = page(row.json).next(SearchCursor { row.requested, {} });
        // Both sides must agree on whether there is a next page before the offsets are compared;
        // without this, *row.next could be read while empty.
        ASSERT_EQ(next.has_value(), row.next.has_value());
        if (next) {
            EXPECT_EQ(next->startAt, *row.next);
        }
    }
}

TEST(IssueSearchPage, CloudPagesFollowTheirToken)
{
    // These bodies have neither startAt nor maxResults, so the token alone carries the search on.
    const auto first = page(R"({"issues":[{}],"nextPageToken":"abc"})").next(SearchCursor {});
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->nextPageToken, QStringLiteral("abc"));
    EXPECT_FALSE(page(R"({"issues":[{}],"isLast":true})").next(SearchCursor {}).has_value());
    EXPECT_FALSE(
        page(R"({"issues":[{}],"nextPageToken":"abc"})").next(SearchCursor { 0, QStringLiteral("abc") }))
        << "a token that repeats would loop for ever";
    // An empty page ends the search even when it brings a new token.
    EXPECT_FALSE(page(R"({"issues":[],"nextPageToken":"abc"})").next(SearchCursor {}).has_value());
}

TEST(IssueSearchPage, ProgressOf320IssuesIn150Pages)
{
    const SearchCursor at0 { 0, {} }, at150 { 150, {} }, at300 { 300, {} };
    // Progress pairs the end of the page with the total: 0 + 150 and 150 + 150, each of 320. The
    // third page would end at 450, past the total, and so reports nothing.
    const auto p0 = page(R"({"startAt":0,"maxResults":150,"total":320,"issues":[{}]})").progress(at0);
    const auto p150 = page(R"({"startAt":150,"maxResults":150,"total":320,"issues":[{}]})").progress(at150);
    const auto p300 = page(R"({"startAt":300,"maxResults":150,"total":320,"issues":[{}]})").progress(at300);
    ASSERT_TRUE(p0 && p150);
    EXPECT_EQ(*p0, std::make_pair(qint64(150), qint64(320)));
    EXPECT_EQ(*p150, std::make_pair(qint64(300), qint64(320)));
    EXPECT_FALSE(p300.has_value());
    EXPECT_FALSE(page(R"({"startAt":10,"maxResults":150,"total":320,"issues":[{}]})").progress(at0))
        << "a page that does not start where it was asked reports nothing";
    // Without a total there is nothing to measure the page's end against.
    EXPECT_FALSE(page(R"({"startAt":0,"maxResults":150,"issues":[{}]})").progress(at0));
}

TEST(IssueSearchPage, FindsCustomFieldsBySchemaType)
{
    // The keys are found by the "custom" type of a schema entry, not by the field's name or
    // number. The entry that is a plain number must be passed over without spoiling the others.
    const auto p = page(R"({"issues":[],"schema":{
        "summary":{"type":"string","system":"summary"},
        "weird": 5,
        "customfield_10020":{"type":"array","custom":"com.pyxis.greenhopper.jira:gh-sprint"},
        "customfield_10019":{"type":"any","custom":"com.pyxis.greenhopper.jira:gh-lexo-rank"}}})");
    EXPECT_EQ(p.sprintCustomFieldKey(), QStringLiteral("customfield_10020"));
    EXPECT_EQ(p.rankCustomFieldKey(), QStringLiteral("customfield_10019"));
    EXPECT_TRUE(page(R"({"issues":[]})").sprintCustomFieldKey().isEmpty());
}

// The bytes of each issue are hashed as they stand in the body, where the body lays them
// out plainly; a page read with the digests of stored issues leaves those it knows unread,
// and reads them on demand as the plain reading does.
TEST(IssueSearchPage, HashesEachIssuesBytesAndLeavesKnownOnesUnread)
{
    // The first issue holds escaped quotes and closing brackets inside a text, and the second puts
    // its key before its id and gives the id as a number. Neither may shift where an issue's bytes
    // begin or end.
    const QByteArray body = R"({"startAt": 0, "maxResults": 3, "total": 3, "schema": {"customfield_5": {"custom": "com.pyxis.greenhopper.jira:gh-sprint"}},
        "issues": [ {"id": "1", "key": "A-1", "fields": {"summary": "One, \"two\" ]}"}},
                    {"key": "A-2", "id": 2, "fields": {}} ,{"id": "3", "fields": {"labels": ["x"]}} ]})";
    EXPECT_TRUE(page(body.constData()).answerHashes.isEmpty()); // but for a board's sync
    // An empty set of digests is not the same as no set: it asks for the hashes, but as no issue
    // is known, each one is still parsed.
    const IssueSearchPage::KnownDigests none;
    const IssueSearchPage plain = IssueSearchPage::read(body, &none).value_or(IssueSearchPage {});
    ASSERT_EQ(plain.answerHashes.size(), 3);
    const auto hashOf = [](const char *bytes) { return IssueAnswerDigests::answerHash(bytes, qsizetype(strlen(bytes))); };
    EXPECT_EQ(plain.answerHashes[0], hashOf(R"({"id": "1", "key": "A-1", "fields": {"summary": "One, \"two\" ]}"}})"));
    // The hash runs from an issue's opening brace to its closing one, inner spaces included. The
    // space between the second issue and the comma after it does not count.
    EXPECT_EQ(plain.answerHashes[1], hashOf(R"({"key": "A-2", "id": 2, "fields": {}})"));
    EXPECT_TRUE(plain.unparsed.isEmpty());

    IssueSearchPage::KnownDigests known;
    // A digest is made from the answer's hash, the sprint key and the rank key. This body's schema
    // names a sprint field but no rank field, so the rank key reaches the second reading through
    // known.
    known.rankKey = QStringLiteral("customfield_9");
    known.byId.insert(1, IssueAnswerDigests::digest(plain.answerHashes[0], plain.sprintKey, known.rankKey));
    known.byId.insert(2, IssueAnswerDigests::digest(plain.answerHashes[1], plain.sprintKey, known.rankKey));
    // Issue 3 is known by its id but under a digest that does not match, as if its answer had
    // changed, so it has to be parsed again.
    known.byId.insert(3, QByteArray("another answer"));
    const auto pruned = IssueSearchPage::read(body, &known);
    ASSERT_TRUE(pruned.has_value());
    EXPECT_EQ(pruned->answerHashes, plain.answerHashes);
    EXPECT_EQ(pruned->sprintKey, QStringLiteral("customfield_5"));
    EXPECT_EQ(pruned->total, 3);
    ASSERT_EQ(pruned->issues.size(), 3);
    EXPECT_TRUE(pruned->isUnparsed(0));
    EXPECT_TRUE(pruned->isUnparsed(1));
    EXPECT_FALSE(pruned->isUnparsed(2));
    // An unread issue keeps its place in the list as an object with nothing but its id, so indexes
    // still line up with answerHashes.
    EXPECT_EQ(pruned->issues[1].toObject(), QJsonObject({{QStringLiteral("id"), 2}}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pruned->issue(i), plain.issues[i].toObject()) << i;
    // The ids are collected for unread issues as well, and come out as numbers whether the body
    // wrote "1" or 2.
    EXPECT_EQ(pruned->reading.ids.issues, (QList<qint64>{1, 2, 3}));
}

// A text ends at the first quote not escaped: runs of backslashes before a quote, and
// brackets and quotes within texts, leave each issue's bytes as the body lays them out.
TEST(IssueSearchPage, TextsEndAtTheirClosingQuoteWhateverBackslashesTheyHold)
{
    for (const char *text : {R"("")", R"("a\\")", R"("\\\"]}")", R"("\"\"")", R"("\\\\")",
                             R"("x\\\\\"y\\")", R"("{[\\\"]}")", R"("\\n\u0022")"}) {
        // Here another member follows the text, while in the second issue the closing braces do.
        // An end misjudged in the first issue would also shift the bytes of the second.
        const QByteArray first = QByteArray(R"({"id": "1", "fields": {"summary": )") + text + R"(, "n": 1}})";
        const QByteArray second = QByteArray(R"({"id": "2", "fields": {"summary": )") + text + "}}";
        const QByteArray body = R"({"startAt": 0, "maxResults": 2, "total": 2, "issues": [)" + first + ", " + second
            + "]}";
        const IssueSearchPage::KnownDigests none;
        const auto read = IssueSearchPage::read(body, &none);
        ASSERT_TRUE(read.has_value()) << text;
        ASSERT_EQ(read->answerHashes.size(), 2) << text;
        EXPECT_EQ(read->answerHashes[0], IssueAnswerDigests::answerHash(first.constData(), first.size())) << text;
        EXPECT_EQ(read->answerHashes[1], IssueAnswerDigests::answerHash(second.constData(), second.size())) << text;
    }
}

TEST(IssueSearchPage, GivesNoHashesWhereTheIssuesAreNotPlainlyLaidOut)
{
    for (const char *body : {R"({"issues": [{"id": "1"}], "issues": [{"id": "1"}]})",
                             R"({"iss\u0075es": [{"id": "1"}], "issues": [{"id": "1"}]})"}) {
        const IssueSearchPage::KnownDigests none;
        const auto read = IssueSearchPage::read(QByteArray(body), &none);
        ASSERT_TRUE(read.has_value()) << body;
        EXPECT_TRUE(read->answerHashes.isEmpty()) << body;
    }
}

TEST(JsonReading, IdsMustBeWholeNumbersOrDecimalTexts)
{
    // The two readers do not overlap: integer() refuses the text "12" and decimalText() refuses
    // the number 12, so the caller has to know, or try, which form it has.
    EXPECT_EQ(JsonReading::integer(QJsonValue(10001)), 10001);
    EXPECT_FALSE(JsonReading::integer(QJsonValue(1.5)));
    EXPECT_FALSE(JsonReading::integer(QJsonValue(QStringLiteral("12"))));
    // Zero is a value like others; a refusal shows as an empty result, not as 0.
    EXPECT_EQ(JsonReading::integer(QJsonValue(0)), 0);
    EXPECT_EQ(JsonReading::decimalText(QJsonValue(QStringLiteral("-12"))), -12);
    // The last text has 20 digits, more than 64 bits can hold, and is refused rather than cut
    // down.
    for (const char *bad : { "", "12a", " 12", "1.0", "+", "99999999999999999999" })
        EXPECT_FALSE(JsonReading::decimalText(QJsonValue(QString::fromLatin1(bad)))) << bad;
    EXPECT_FALSE(JsonReading::decimalText(QJsonValue(12)));
}

} // namespace
