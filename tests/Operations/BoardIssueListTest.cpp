/*
 * Checks BoardIssueList::read() by comparing it with a plain reading of the same bytes through
 * QJsonDocument. asDocument() builds the expected answer and expectAsDocument() compares the two,
 * for accepted and refused bodies alike. The tests feed it ordinary answers, a list of unusual or
 * malformed ones, and one answer altered at every byte. No expected result has to be written down
 * for a body, since Qt's parser supplies it.
 */
#include "Operations/BoardIssueList.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Where the issues stand in a work answer, and the default path of expectAsDocument(). The backlog
// answer below has them one level higher and passes its own path.
const QList<QLatin1String> workPath = {QLatin1String("issuesData"), QLatin1String("issues")};

// The answer with the array at `path` emptied, as the reader may leave it.
QJsonObject withoutIssues(QJsonObject json, const QList<QLatin1String> &path)
{
    // The path must hold at least one key. The last key gets an empty array; each earlier one
    // recurses with the rest of the path.
    if (path.size() == 1) {
        json.insert(path.first(), QJsonArray());
        return json;
    }
    // json is a copy, so the changed inner object has to be inserted again at each level. Members
    // beside the path stay, so a difference there still shows in the comparison.
    json.insert(path.first(), withoutIssues(json.value(path.first()).toObject(), path.mid(1)));
    return json;
}

// What reading the whole answer as a document gives.
std::optional<BoardIssueList::Answer> asDocument(const QByteArray &body, const QList<QLatin1String> &path)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QJsonValue at = document.object();
    // A step into something that is no object gives a value that is no array, and so does a
    // missing key; the check after the loop refuses both.
    for (const QLatin1String &key : path)
        at = at.isObject() ? at.toObject().value(key) : QJsonValue();
    if (!at.isArray())
        return std::nullopt;
    BoardIssueList::Answer answer;
    answer.json = document.object();
    for (const QJsonValue &issue : at.toArray()) {
        // One element that is no object refuses the whole answer: [{"id":1},2] gives nothing, not
        // a list of one.
        if (!issue.isObject())
            return std::nullopt;
        // A missing member is stored as undefined, which differs from an explicit null, so the
        // reader has to keep the two apart as well.
        answer.issues.append({issue.toObject().value(QLatin1String("id")), issue.toObject().value(QLatin1String("statusId"))});
    }
    return answer;
}

// The reader gives what the document gives, or refuses what it refuses.
void expectAsDocument(const QByteArray &body, const QList<QLatin1String> &path = workPath)
{
    const auto read = BoardIssueList::read(body, path);
    const auto expected = asDocument(body, path);
    // Both must accept or both must refuse. A failed ASSERT leaves only this helper, so a loop in
    // the calling test goes on with its next body.
    ASSERT_EQ(read.has_value(), expected.has_value()) << body.constData();
    if (!read)
        return;
    // The reader may leave the issues array in its json or empty it, so it is emptied on both
    // sides before comparing. The issues themselves are compared one by one below.
    EXPECT_EQ(withoutIssues(read->json, path), withoutIssues(expected->json, path)) << body.constData();
    // Must stop on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(read->issues.size(), expected->issues.size()) << body.constData();
    for (qsizetype i = 0; i < read->issues.size(); ++i) {
        EXPECT_EQ(read->issues[i].id, expected->issues[i].id) << body.constData() << " issue " << i;
        EXPECT_EQ(read->issues[i].statusId, expected->issues[i].statusId) << body.constData() << " issue " << i;
    }
}

TEST(BoardIssueList, ReadsTheIdsAndStatusesOfABoardsAnswers)
{
    // The three issues give the id as a number, as text after the status, and not at all. Labels,
    // nested objects and escaped quotes stand between the members that are read.
    const QByteArray work = R"({"rapidViewId":7,"columnsData":{"columns":[{"id":1,"statusIds":["3"]}]},
        "issuesData":{"rapidViewId":7,"issues":[
            {"id":101,"key":"A-1","summary":"Plain","statusId":"3","labels":["x"],"epicField":{"id":5}},
            {"statusId":"1","id":"102","summary":"Ein \u00dcbel ist \"gut\"","done":false,"flagged":null},
            {"key":"A-3"}]},
        "sprintsData":{"sprints":[]}})";
    const auto read = BoardIssueList::read(work, workPath);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->issues.size(), 3);
    // Values keep their JSON type: the number 101 stays a number and "102" stays text, with no
    // conversion between them.
    EXPECT_EQ(read->issues[0].id, QJsonValue(101));
    EXPECT_EQ(read->issues[0].statusId, QJsonValue(QStringLiteral("3")));
    EXPECT_EQ(read->issues[1].id, QJsonValue(QStringLiteral("102")));
    EXPECT_TRUE(read->issues[2].id.isUndefined());
    // The parts around the issues must survive in json, both before and after the array.
    EXPECT_TRUE(read->json.value(QLatin1String("sprintsData")).isObject());
    EXPECT_EQ(read->json.value(QLatin1String("columnsData")).toObject().value(QLatin1String("columns")).toArray().size(), 1);
    expectAsDocument(work);

    const QByteArray backlog = R"({"backlogColumn":{"id":70},"issues":[{"id":1},{"id":2}],"sprints":[]})";
    expectAsDocument(backlog, {QLatin1String("issues")});
    EXPECT_EQ(BoardIssueList::read(backlog, {QLatin1String("issues")})->issues.size(), 2);
}

TEST(BoardIssueList, ReadsWhatADocumentReadsOfUnusualAnswers)
{
    const QList<QByteArray> bodies = {
        // Ids and statuses in every form a value can take.
        R"({"issuesData":{"issues":[{"id":1e2},{"id":101.0},{"id":-0},{"id":-17},{"id":0}]}})",
        R"({"issuesData":{"issues":[{"id":12345678901234567890},{"id":123456789012345678},{"id":1.5}]}})",
        R"({"issuesData":{"issues":[{"id":"1\u0030","statusId":"\u0033"},{"statusId":"3\/"},{"statusId":"ü"}]}})",
        R"({"issuesData":{"issues":[{"id":null},{"id":true},{"id":{"id":1}},{"id":[1]},{"statusId":3}]}})",
        // Keys named twice or written with escapes.
        R"({"issuesData":{"issues":[{"id":1,"id":2}]}})",
        R"({"issuesData":{"issues":[{"i\u0064":1}]}})",
        R"({"issuesData":{"issue\u0073":[{"id":1}]}})",
        R"({"issuesData":{"issues":[{"id":1}],"issues":[{"id":2}]}})",
        R"({"issuesData":{"issues":[{"id":1}]},"issuesData":{"issues":[{"id":2}]}})",
        // Not the shape asked for.
        R"({"issuesData":{"issues":[{"id":1},2]}})",
        R"({"issuesData":{"issues":{"id":1}}})",
        R"({"issuesData":[{"issues":[]}]})",
        R"({"issues":[{"id":1}]})",
        R"([{"issuesData":{"issues":[]}}])",
        R"({"issuesData":{"issues":[]}})",
        // Blanks wherever they may stand.
        " \r\n\t{ \"issuesData\" :\n{ \"issues\" : [ { \"id\" : 1 , \"statusId\" : \"2\" } , { } ] } }\n ",
        // Not JSON.
        R"({"issuesData":{"issues":[{"id":1},]}})",
        R"({"issuesData":{"issues":[{"id":01}]}})",
        R"({"issuesData":{"issues":[{"id":1.}]}})",
        R"({"issuesData":{"issues":[{"id":.5}]}})",
        R"({"issuesData":{"issues":[{"id":1e}]}})",
        R"({"issuesData":{"issues":[{"id":-}]}})",
        R"({"issuesData":{"issues":[{"id":+1}]}})",
        R"({"issuesData":{"issues":[{"id":NaN}]}})",
        R"({"issuesData":{"issues":[{"id":tru}]}})",
        R"({"issuesData":{"issues":[{"id":'1'}]}})",
        R"({"issuesData":{"issues":[{"summary":"\x"}]}})",
        R"({"issuesData":{"issues":[{"summary":"\u12"}]}})",
        R"({"issuesData":{"issues":[{"summary":"\ud800"}]}})",
        R"({"issuesData":{"issues":[{"summary":"\ud83d\ude00"}]}})",
        R"({"issuesData":{"issues":[{"id":1}]}} x)",
        R"({"issuesData":{"issues":[{"id":1}]}}{})",
        R"({"issuesData":{"issues":[{"id":1})",
        R"({"issuesData":{"issues":[{"id" 1}]}})",
        R"({"issuesData":{"issues":[{"id":1 "key":"A"}]}})",
        R"({"issuesData":{"issues":[{"summary":1e400}]}})",
        R"({"issuesData":{"issues":[{"summary":1e-400}]}})",
        R"({"issuesData":{"issues":[{"summary":"a\u0000b","n":9.99e99,"m":-1E-99,"k":123456789012345678901234567890}]}})",
        "\xEF\xBB\xBF{\"issuesData\":{\"issues\":[{\"id\":1}]}}",
        QByteArray("{\"issuesData\":{\"issues\":[{\"summary\":\"a\tb\"}]}}"),
        QByteArray("{\"issuesData\":{\"issues\":[{\"summary\":\"a\x01" "b\"}]}}"),
        // Bytes that are not UTF-8: overlong, a surrogate, a lone continuation, beyond U+10FFFF, cut short.
        QByteArray("{\"issuesData\":{\"issues\":[{\"summary\":\"\xC0\xAF\"}]}}"),
        QByteArray("{\"issuesData\":{\"issues\":[{\"summary\":\"\xE0\x80\xAF\"}]}}"),
        QByteArray("{\"issuesData\":{\"issues\":[{\"summary\":\"\xED\xA0\x80\"}]}}"),
        QByteArray("{\"issuesData\":{\"issues\":[{\"summary\":\"\x80\"}]}}"),
        QByteArray("{\"issuesData\":{\"issues\":[{\"summary\":\"\xF4\x90\x80\x80\"}]}}"),
        QByteArray("{\"issuesData\":{\"issues\":[{\"summary\":\"\xE2\x82\"}]}}"),
        QByteArray("{\"issuesData\":{\"issues\":[{\"summary\":\"\xF0\x9F\x98\x80 \xE2\x82\xAC\"}]}}"),
        // Nested deeper than the walk goes.
        "{\"issuesData\":{\"issues\":[{\"x\":" + QByteArray(300, '[') + QByteArray(300, ']') + "}]}}",
    };
    for (const QByteArray &body : bodies)
        expectAsDocument(body);
}

// Every byte of an answer in turn replaced or dropped: the reader never takes for valid
// what the document reader refuses, and reads the same of what it takes.
TEST(BoardIssueList, AnAnswerChangedAnywhereReadsAsTheDocument)
{
    // Holds escapes, a signed number with fraction and exponent, literals, empty containers and
    // ids of both types, so that a changed byte falls into each kind of token.
    const QByteArray body = R"({"columnsData":{"columns":[]},"issuesData":{"issues":[{"id":10,"statusId":"3","summary":"S \"q\" \u00e9","n":-1.5e-3,"b":[true,false,null]},{"id":"11","statusId":"4"}]},"sprintsData":{}})";
    // The empty entry drops the byte. \x80 is a UTF-8 continuation byte without a lead, and \xC3 a
    // lead byte that needs a continuation after it.
    const QList<QByteArray> replacements = {"", " ", "\"", "\\", ",", ":", "{", "}", "[", "]", "0", "-", "e", "x",
                                            "\x80", "\x01", "\xC3"};
    for (qsizetype i = 0; i < body.size(); ++i) {
        for (const QByteArray &replacement : replacements) {
            // Starts from the untouched body each time, so exactly one byte differs. Many changes
            // stay valid with another meaning: dropping the 1 of "id":10 leaves the id 0, while
            // replacing it by 0 gives 00, which is not JSON.
            QByteArray changed = body;
            changed.replace(i, 1, replacement);
            expectAsDocument(changed);
        }
    }
}

} // namespace
