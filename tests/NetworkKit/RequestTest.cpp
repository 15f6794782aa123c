/*
 * Pins down how Request turns its cases into URL requests, without a session or server. A table
 * lists sample requests with their expected method, path and either query or JSON body, and one
 * test builds each row against the same https host and compares the parts. The other tests look at
 * what the table cannot show well: JSON number types, escaping in paths and queries, accepted and
 * refused site addresses, and equality and hashing. Bodies are parsed before comparison, while
 * escaping is checked on the fully encoded URL.
 */
#include "NetworkKit/Request.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {

using Query = QList<QPair<QString, QString>>;
using R = Request;

// One expected request. A row sets either query or body: if body is set, the test compares the
// body and does not look at query, and a row with neither fails.
struct Row
{
    const char *name;
    // The table writes payloads such as R::Boards{50} directly here, which relies on the implicit
    // conversion from a payload to Request.
    Request request;
    const char *method;
    const char *path;
    // A list of pairs and not a map, so the order of the parameters is part of the expectation.
    std::optional<Query> query; // set for query cases
    // Compared as a JSON object, so the order of keys does not matter but the type of each value
    // does: "150" and 150 differ.
    std::optional<QJsonObject> body; // set for body cases
};

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The order of the items is kept and counts, because JSON arrays are compared element by element.
QJsonArray texts(std::initializer_list<const char *> items)
{
    QJsonArray array;
    for (const char *item : items)
        array.append(s(item));
    return array;
}

// Shared by the project, epic and sprint lists of a board, which expect the same three parameters
// and differ only in startAt. The offset is given as text because query values are compared as
// strings.
Query page(const char *startAt)
{
    return {{s("startAt"), s(startAt)}, {s("maxResults"), s("150")}, {s("state"), s("active,future")}};
}

// Expected body of the older search request. startAt is a string while maxResults is a number, and
// expand is an array, whereas the cloud search rows expect one comma-separated string there.
// Making these alike would break the comparison.
const QJsonObject searchBody(int startAt, const char *jql)
{
    return QJsonObject{{s("jql"), s(jql)},
                       {s("validateQuery"), false},
                       {s("startAt"), QString::number(startAt)},
                       {s("fields"), texts({"*all"})},
                       {s("expand"), texts({"names", "schema", "editmeta", "renderedFields", "transitions.fields"})},
                       {s("maxResults"), 150}};
}

// Sample requests for the table test. Some cases appear several times to show how optional values
// act. Rank and AddWorklog leave out absent values, but CreateSprint sends an empty goal.
// Permissions uses the project id when both ids are given, and RemoveWatcher prefers the account
// id to the user name. With neither value, both still build a request without that parameter. A
// new payload type needs at least one row here, or the count at the end of the table test no
// longer matches.
std::vector<Row> catalogue()
{
    // Used for creating and for updating an issue; both are expected to wrap this object in an
    // outer "fields" key.
    const QJsonObject fields{{s("summary"), s("New title")}, {s("labels"), texts({"a", "b"})}};
    // An empty list that is present, meaning that no query is expected. It is not the same as {}
    // in the query column, which leaves the optional unset and is meant for rows with a body.
    const Query none{};
    // Ids need care because their form differs by request: flagging sends issue ids as JSON
    // numbers, while moving and ranking send them as strings. Project ids for createmeta are
    // sorted with duplicates kept, so 30, 10, 20, 10 becomes "10,10,20,30", and an empty list
    // still sends projectIds with an empty value. The user given to AddWatcher and the host given
    // to ServerSignIn do not appear in the expected request at all.
    return {
        {"serverSignIn", R::ServerSignIn{s("ignored.example.org")}, "GET", "/login.jsp", none, {}},
        {"projectStatuses", R::ProjectStatuses{10000}, "GET", "/rest/api/2/project/10000/statuses", none, {}},
        {"assignableUsersPerProject", R::AssignableUsersPerProject{s("ABC"), s("an")}, "GET",
         "/rest/api/2/user/assignable/multiProjectSearch",
         Query{{s("projectKeys"), s("ABC")}, {s("maxResults"), s("1000")}, {s("query"), s("an")}}, {}},
        {"assignableUsersPerProjectWithoutUser", R::AssignableUsersPerProject{s("ABC"), std::nullopt}, "GET",
         "/rest/api/2/user/assignable/multiProjectSearch",
         Query{{s("projectKeys"), s("ABC")}, {s("maxResults"), s("1000")}}, {}},
        {"boards", R::Boards{50}, "GET", "/rest/agile/1.0/board", Query{{s("startAt"), s("50")}}, {}},
        {"boardConfiguration", R::BoardConfiguration{7}, "GET", "/rest/agile/1.0/board/7/configuration", none, {}},
        {"boardProjects", R::BoardProjects{7, 0}, "GET", "/rest/agile/1.0/board/7/project", page("0"), {}},
        {"boardEpics", R::BoardEpics{7, 150}, "GET", "/rest/agile/1.0/board/7/epic", page("150"), {}},
        {"boardSprints", R::BoardSprints{-7, 300}, "GET", "/rest/agile/1.0/board/-7/sprint", page("300"), {}},
        {"boardIssues", R::BoardIssues{7}, "GET", "/rest/greenhopper/1.0/xboard/work/allData.json",
         Query{{s("rapidViewId"), s("7")}}, {}},
        {"boardBacklog", R::BoardBacklog{7}, "GET", "/rest/greenhopper/1.0/xboard/plan/backlog/data.json",
         Query{{s("rapidViewId"), s("7")}}, {}},
        {"issue", R::Issue{s("ABC-1")}, "GET", "/rest/agile/1.0/issue/ABC-1",
         Query{{s("expand"), s("names,schema,renderedFields")}, {s("fieldsByKeys"), s("false")},
               {s("updateHistory"), s("true")}},
         {}},
        {"editMeta", R::EditMeta{s("ABC-1")}, "GET", "/rest/api/2/issue/ABC-1/editmeta", none, {}},
        {"updateIssue", R::UpdateIssue{10002, fields}, "PUT", "/rest/api/2/issue/10002", {},
         QJsonObject{{s("fields"), fields}}},
        {"flagIssues", R::FlagIssues{{1, 2}, true}, "POST", "/rest/greenhopper/1.0/xboard/issue/flag/flag.json", {},
         QJsonObject{{s("issueKeys"), QJsonArray{1, 2}}, {s("flag"), true}, {s("comment"), s("")}}},
        {"addComment", R::AddComment{10002, s("Looks good")}, "POST", "/rest/api/2/issue/10002/comment", {},
         QJsonObject{{s("body"), s("Looks good")}}},
        {"assignableUsersPerIssue", R::AssignableUsersPerIssue{s("ABC-1")}, "GET", "/rest/api/2/user/assignable/search",
         Query{{s("issueKey"), s("ABC-1")}, {s("maxResults"), s("1000")}}, {}},
        {"assignTo", R::AssignTo{10002, s("5b10a2844c20165700ede21g"), std::nullopt}, "PUT", "/rest/api/2/issue/10002/assignee", {},
         QJsonObject{{s("accountId"), s("5b10a2844c20165700ede21g")}}},
        {"assignToByName", R::AssignTo{10002, std::nullopt, s("anna")}, "PUT", "/rest/api/2/issue/10002/assignee", {},
         QJsonObject{{s("name"), s("anna")}}},
        {"addAttachment", R::AddAttachment{10002}, "POST", "/rest/api/2/issue/10002/attachments", none, {}},
        {"rankWithoutNeighbours", R::Rank{{3, 4}, std::nullopt, std::nullopt, 10019}, "PUT", "/rest/agile/1.0/issue/rank",
         {}, QJsonObject{{s("issues"), texts({"3", "4"})}, {s("rankCustomFieldId"), s("10019")}}},
        {"rankWithBothNeighbours", R::Rank{{3}, s("ABC-9"), s("ABC-2"), 10019}, "PUT", "/rest/agile/1.0/issue/rank", {},
         QJsonObject{{s("issues"), texts({"3"})}, {s("rankCustomFieldId"), s("10019")},
                     {s("rankBeforeIssue"), s("ABC-9")}, {s("rankAfterIssue"), s("ABC-2")}}},
        {"addWatcherSendsNoUser", R::AddWatcher{s("ABC-1"), s("anna")}, "POST", "/rest/api/2/issue/ABC-1/watchers", none,
         {}},
        {"removeWatcherPrefersAccountId", R::RemoveWatcher{s("ABC-1"), s("acc"), s("anna")}, "DELETE",
         "/rest/api/2/issue/ABC-1/watchers", Query{{s("accountId"), s("acc")}}, {}},
        {"removeWatcherByUsername", R::RemoveWatcher{s("ABC-1"), std::nullopt, s("anna")}, "DELETE",
         "/rest/api/2/issue/ABC-1/watchers", Query{{s("username"), s("anna")}}, {}},
        {"removeWatcherWithNeither", R::RemoveWatcher{s("ABC-1"), std::nullopt, std::nullopt}, "DELETE",
         "/rest/api/2/issue/ABC-1/watchers", none, {}},
        {"addWorklog", R::AddWorklog{s("ABC-1"), s("done"), s("2019-03-01T10:00:00.000+0000"), s("1h"), s("3600")},
         "POST", "/rest/api/2/issue/ABC-1/worklog", {},
         QJsonObject{{s("started"), s("2019-03-01T10:00:00.000+0000")}, {s("comment"), s("done")},
                     {s("timeSpent"), s("1h")}, {s("timeSpentSeconds"), s("3600")}}},
        {"addWorklogStartedOnly", R::AddWorklog{s("ABC-1"), std::nullopt, s("x"), std::nullopt, std::nullopt}, "POST",
         "/rest/api/2/issue/ABC-1/worklog", {}, QJsonObject{{s("started"), s("x")}}},
        {"developmentStatus", R::DevelopmentStatus{10002, s("GitHub"), s("pullrequest")}, "GET",
         "/rest/dev-status/latest/issue/detail",
         Query{{s("issueId"), s("10002")}, {s("applicationType"), s("GitHub")}, {s("dataType"), s("pullrequest")}}, {}},
        {"deleteIssue", R::DeleteIssue{s("ABC-1")}, "DELETE", "/rest/api/2/issue/ABC-1",
         Query{{s("deleteSubtasks"), s("true")}}, {}},
        {"issueTransitions", R::IssueTransitions{10002}, "GET", "/rest/api/2/issue/10002/transitions",
         Query{{s("expand"), s("transitions.fields")}}, {}},
        {"transitionIssue", R::TransitionIssue{10002, 41}, "POST", "/rest/api/2/issue/10002/transitions", {},
         QJsonObject{{s("transition"), QJsonObject{{s("id"), 41}}}}},
        {"createMetaSortsIds", R::CreateMeta{{30, 10, 20, 10}}, "GET", "/rest/api/2/issue/createmeta",
         Query{{s("projectIds"), s("10,10,20,30")}, {s("expand"), s("projects.issuetypes.fields")}}, {}},
        {"createMetaWithoutIds", R::CreateMeta{{}}, "GET", "/rest/api/2/issue/createmeta",
         Query{{s("projectIds"), s("")}, {s("expand"), s("projects.issuetypes.fields")}}, {}},
        {"createMetaIssueTypes", R::CreateMetaIssueTypes{s("10001"), 50}, "GET",
         "/rest/api/2/issue/createmeta/10001/issuetypes", Query{{s("startAt"), s("50")}, {s("maxResults"), s("50")}}, {}},
        {"createMetaIssueTypeFields", R::CreateMetaIssueTypeFields{s("ABC"), s("10002"), 0}, "GET",
         "/rest/api/2/issue/createmeta/ABC/issuetypes/10002", Query{{s("startAt"), s("0")}, {s("maxResults"), s("50")}},
         {}},
        {"createIssue", R::CreateIssue{fields}, "POST", "/rest/api/2/issue", {}, QJsonObject{{s("fields"), fields}}},
        {"createSprintWithoutGoal", R::CreateSprint{s("Sprint 1"), std::nullopt, s("a"), s("b"), 7}, "POST",
         "/rest/agile/1.0/sprint", {},
         QJsonObject{{s("name"), s("Sprint 1")}, {s("goal"), s("")}, {s("startDate"), s("a")}, {s("endDate"), s("b")},
                     {s("originBoardId"), s("7")}}},
        {"moveToSprint", R::MoveToSprint{5, {1, 2}}, "POST", "/rest/agile/1.0/sprint/5/issue", {},
         QJsonObject{{s("issues"), texts({"1", "2"})}}},
        {"moveToBoard", R::MoveToBoard{7, {1}}, "POST", "/rest/agile/1.0/board/7/issue", {},
         QJsonObject{{s("issues"), texts({"1"})}}},
        {"cloudMoveToBacklog", R::CloudMoveToBacklog{7, {1}}, "POST", "/rest/agile/1.0/backlog/7/issue", {},
         QJsonObject{{s("issues"), texts({"1"})}}},
        {"serverSprintBoardMoveToBacklog", R::ServerSprintBoardMoveToBacklog{5, 7, {1, 2}}, "PUT",
         "/rest/greenhopper/1.0/sprint/rank/7/remove", {},
         QJsonObject{{s("rapidViewId"), s("5")}, {s("idOrKeys"), texts({"1", "2"})}}},
        {"serverKanbanBoardMoveToBacklogOrToBoard", R::ServerKanbanBoardMoveToBacklogOrToBoard{5, 9, {1}}, "PUT",
         "/rest/greenhopper/1.0/xboard/transitionAndRank", {},
         QJsonObject{{s("rapidViewId"), s("5")}, {s("issueKeys"), texts({"1"})}, {s("targetColumn"), s("9")},
                     {s("calculateNewIssuesOrder"), false}}},
        {"events", R::Events{20}, "GET", "/rest/mobile/events/3.0/", Query{{s("startAt"), s("20")}}, {}},
        {"searchFirstPage", R::Search{0, s("project = ABC")}, "POST", "/rest/api/2/search", {},
         searchBody(0, "project = ABC")},
        {"permissionsPrefersProject", R::Permissions{10000, 10002}, "GET", "/rest/api/2/mypermissions",
         Query{{s("permissions"), Request::permissionList()}, {s("projectId"), s("10000")}}, {}},
        {"permissionsForIssue", R::Permissions{std::nullopt, 10002}, "GET", "/rest/api/2/mypermissions",
         Query{{s("permissions"), Request::permissionList()}, {s("issueId"), s("10002")}}, {}},
        {"permissionsWithNeither", R::Permissions{}, "GET", "/rest/api/2/mypermissions",
         Query{{s("permissions"), Request::permissionList()}}, {}},
        {"customIsTheBareSite", R::Custom{s("https://elsewhere.example.org/x")}, "GET", "", none, {}},
        {"currentUser", R::CurrentUser{}, "GET", "/rest/api/2/myself", none, {}},
        {"projects", R::Projects{}, "GET", "/rest/api/2/project", none, {}},
        {"rapidViews", R::RapidViews{}, "GET", "/rest/greenhopper/1.0/rapidviews/list", none, {}},
        {"status", R::Status{}, "GET", "/rest/api/2/status", none, {}},
        {"serverEvents", R::ServerEvents{}, "GET", "/activity",
         Query{{s("maxResults"), s("50")}, {s("os_authType"), s("basic")}}, {}},
        {"eventsAllRead", R::EventsAllRead{}, "POST", "/rest/mobile/events/3.0/read/all", none, {}},
        {"epicPicker", R::EpicPicker{}, "GET", "/rest/greenhopper/1.0/epics",
         Query{{s("hideDone"), s("true")}, {s("maxResults"), s("1000")}, {s("searchQuery"), s("")}}, {}},
        {"serverInfo", R::ServerInfo{}, "GET", "/rest/api/2/serverInfo", none, {}},
        {"cloudSearchFirstPage", R::CloudSearch{s("project = ABC"), std::nullopt}, "POST", "/rest/api/2/search/jql", {},
         QJsonObject{{s("jql"), s("project = ABC")},
                     {s("fields"), texts({"*all"})},
                     {s("expand"), s("names,schema,editmeta,renderedFields,transitions.fields")},
                     {s("maxResults"), 150}}},
        {"cloudSearchNextPage", R::CloudSearch{s("x"), s("tok+/=")}, "POST", "/rest/api/2/search/jql", {},
         QJsonObject{{s("jql"), s("x")},
                     {s("fields"), texts({"*all"})},
                     {s("expand"), s("names,schema,editmeta,renderedFields,transitions.fields")},
                     {s("maxResults"), 150},
                     {s("nextPageToken"), s("tok+/=")}}},
    };
}

TEST(RequestTest, everyCaseBuildsItsMethodPathAndParameters)
{
    // A set, so repeated cases count once: the three RemoveWatcher rows add a single entry. Its
    // size is compared at the end with the number of payload types, which reveals a type without a
    // row.
    std::set<Request::Case> covered;
    for (const Row &row : catalogue()) {
        // Puts the row name into each failure message, since the checks below are the same lines
        // for all rows.
        SCOPED_TRACE(row.name);
        covered.insert(row.request.kind());
        const auto built = row.request.asURLRequest(QStringLiteral("https://"), QStringLiteral("jira.example.com"));
        // A failed ASSERT leaves the whole test, so later rows are not tried. It has to come
        // before value() is read.
        ASSERT_TRUE(built.ok());
        const URLRequest &request = built.value();
        EXPECT_EQ(request.httpMethod, QByteArray(row.method));
        EXPECT_EQ(request.timeoutInterval, 60.0);
        EXPECT_EQ(request.cachePolicy, URLRequest::CachePolicy::UseProtocolCachePolicy);
        EXPECT_EQ(request.url.scheme(), QStringLiteral("https"));
        EXPECT_EQ(request.url.host(), QStringLiteral("jira.example.com"));
        // path() returns decoded text, so wrong escaping would go unnoticed here;
        // keysStayInsideTheirPathSegment checks the encoded form.
        EXPECT_EQ(request.url.path(), s(row.path));
        // Building a request adds neither credentials nor an Accept header. Code that needs them
        // must set them on the result.
        EXPECT_FALSE(request.value("Authorization").has_value());
        EXPECT_FALSE(request.value("Accept").has_value());
        if (row.body) {
            EXPECT_EQ(request.value("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8"));
            ASSERT_TRUE(request.httpBody.has_value());
            QJsonParseError error;
            // Parsing first makes the check independent of whitespace and key order in the sent
            // bytes.
            const QJsonDocument document = QJsonDocument::fromJson(*request.httpBody, &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError);
            EXPECT_EQ(document.object(), *row.body)
                << request.httpBody->constData() << "\n expected " << QJsonDocument(*row.body).toJson().constData();
            // Requests with a JSON body must not carry parameters in the URL as well.
            EXPECT_FALSE(request.url.hasQuery());
        } else {
            // Stops a row that has neither query nor body, which would otherwise be dereferenced
            // below without a value.
            ASSERT_TRUE(row.query.has_value());
            EXPECT_FALSE(request.value("Content-Type").has_value());
            EXPECT_FALSE(request.httpBody.has_value());
            // Compares names, values, order and duplicates in decoded form. For rows with an empty
            // list it demands that no parameter is present.
            EXPECT_EQ(QUrlQuery(request.url).queryItems(QUrl::FullyDecoded), *row.query);
            // Even a request without parameters counts as a query request, not as one with an
            // empty body.
            EXPECT_TRUE(row.request.parameters().isQuery());
        }
    }
    // cloudSignIn has its own test: its host is a setting.
    EXPECT_EQ(covered.size() + 1, std::variant_size_v<Request::Payload>);
}

TEST(RequestTest, searchSendsItsIntegersAsTheCatalogueSays)
{
    const auto body = *Request(R::Search{0, s("x")}).parameters().bodyData();
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    // startAt goes out as the string "0", although the payload holds an integer.
    EXPECT_TRUE(object.value(u"startAt").isString());
    EXPECT_EQ(object.value(u"startAt").toString(), s("0"));
    // QJsonValue reports numbers as doubles, so this means that maxResults is a number and not a
    // string.
    EXPECT_TRUE(object.value(u"maxResults").isDouble());
    // Guards the permission list against accidental edits. Its 40 names are joined by 39
    // separators of two characters, 78 in all, which leaves 656 of the 734 characters for the
    // names.
    EXPECT_EQ(Request::permissionList().size(), 734);
    EXPECT_EQ(Request::permissionList().split(QStringLiteral(", ")).size(), 40);
}

TEST(RequestTest, keysStayInsideTheirPathSegment)
{
    // The slashes in the key become %2F, so "X/../.." stays one path segment and the dots cannot
    // climb out of /issue/.
    const auto traversal = Request(R::EditMeta{s("X/../..")}).asURLRequest(s("https://"), s("jira.example.com"));
    ASSERT_TRUE(traversal.ok());
    EXPECT_EQ(traversal.value().url.toString(QUrl::FullyEncoded),
              s("https://jira.example.com/rest/api/2/issue/X%2F..%2F../editmeta"));
    // "?", "=" and "#" are escaped as %3F, %3D and %23. Left as they are, the key would start the
    // query or the fragment early, and the request would address issue A.
    const auto withQuery = Request(R::DeleteIssue{s("A?b=1#c")}).asURLRequest(s("https://"), s("jira.example.com"));
    ASSERT_TRUE(withQuery.ok());
    EXPECT_EQ(withQuery.value().url.toString(QUrl::FullyEncoded),
              s("https://jira.example.com/rest/api/2/issue/A%3Fb%3D1%23c?deleteSubtasks=true"));

    // Escaping cannot help with these keys: an empty one leaves no segment, and "." and ".." are
    // resolved away as path steps even when their dots are percent-encoded. The request must
    // therefore fail to build.
    for (const char *bad : {"", ".", ".."}) {
        SCOPED_TRACE(bad);
        // Here the bad key would stand in the middle of the path, before /watchers.
        EXPECT_FALSE(Request(R::AddWatcher{s(bad), s("u")}).asURLRequest(s("https://"), s("jira.example.com")).ok());
        // Here it would be the last segment, after a valid project key.
        EXPECT_FALSE(Request(R::CreateMetaIssueTypeFields{s("1"), s(bad), 0})
                         .asURLRequest(s("https://"), s("jira.example.com"))
                         .ok());
    }
}

// Characters with a meaning in a query must reach the server as part of the value.
TEST(RequestTest, queryValuesArriveAsTyped)
{
    const auto request = Request(R::AssignableUsersPerProject{s("A&B"), s("c++ d=e&f%")})
                             .asURLRequest(s("https://"), s("jira.example.com"));
    ASSERT_TRUE(request.ok());
    // Latin-1 loses nothing here, because a fully encoded query holds only ASCII characters.
    const QByteArray encoded = request.value().url.query(QUrl::FullyEncoded).toLatin1();
    // "&" becomes %26, "+" %2B, "=" %3D, "%" %25 and the blank %20. An unescaped "&" in "A&B"
    // would cut the project key down to A and start another parameter.
    EXPECT_EQ(encoded, QByteArrayLiteral("projectKeys=A%26B&maxResults=1000&query=c%2B%2B%20d%3De%26f%25"));
    // A server splits at "&" and "=" and reads "+" as a blank: decode the way it does.
    QUrlQuery asServerReadsIt;
    asServerReadsIt.setQuery(QString::fromLatin1(encoded));
    EXPECT_EQ(asServerReadsIt.queryItemValue(s("query"), QUrl::FullyDecoded), s("c++ d=e&f%"));
}

TEST(RequestTest, siteAddresses)
{
    // This request has no parameters, so the expected URLs show only how protocol, host and path
    // are joined.
    const Request myself = R::CurrentUser{};
    struct AddressRow
    {
        const char *protocol;
        // A missing host and an empty one are separate rows, and both are refused.
        std::optional<QString> host;
        const char *expected; // nullptr: refused
    };
    const AddressRow rows[] = {
        {"https://", s("jira.example.com"), "https://jira.example.com/rest/api/2/myself"},
        {"http://", s("localhost:8080"), "http://localhost:8080/rest/api/2/myself"},
        {"https://", s("example.com/jira"), "https://example.com/jira/rest/api/2/myself"},
        {"https://", s("example.com/jira/"), "https://example.com/jira/rest/api/2/myself"},
        {"https://", std::nullopt, nullptr},
        {"https://", s(""), nullptr},
        {"https://", s("bad host"), nullptr},
        {"ftp://", s("jira.example.com"), nullptr},
        {"", s("jira.example.com"), nullptr},
        {"https://", s("jira.example.com?x=1"), nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.protocol) + row.host.value_or(s("<none>")).toStdString());
        const auto url = myself.url(s(row.protocol), row.host);
        // A null expected text marks a refused address, which must yield a custom error with a
        // description that is not empty.
        if (!row.expected) {
            ASSERT_FALSE(url.ok());
            EXPECT_TRUE(url.error().isCustom());
            EXPECT_FALSE(url.error().description().isEmpty());
        } else {
            ASSERT_TRUE(url.ok());
            EXPECT_EQ(url.value().toString(QUrl::FullyEncoded), s(row.expected));
        }
    }

    // Cloud sign-in disregards both arguments: plain http with a host and https without one lead
    // to the same https address. That is also why a missing host is no error for this case.
    const auto signIn1 = Request(R::CloudSignIn{}).url(s("http://"), s("one.example.com"));
    const auto signIn2 = Request(R::CloudSignIn{}).url(s("https://"), std::nullopt);
    ASSERT_TRUE(signIn1.ok());
    ASSERT_TRUE(signIn2.ok());
    EXPECT_EQ(signIn1.value(), signIn2.value());
    EXPECT_EQ(signIn1.value().scheme(), s("https"));
    EXPECT_EQ(signIn1.value().path(), s("/login"));
}

TEST(RequestTest, equalityAndHashing)
{
    // trimmedPath() drops the slash at the end, while the built URL keeps it, as the events row in
    // the table expects.
    EXPECT_EQ(Request(R::Events{3}).trimmedPath(), s("/rest/mobile/events/3.0"));
    // A path without a slash at its end comes back unchanged.
    EXPECT_EQ(Request(R::Boards{3}).trimmedPath(), s("/rest/agile/1.0/board"));

    // Fields that are never sent still tell requests apart.
    const Request a = R::ServerSignIn{s("a.example.com")};
    // Differs from the first request only in the host, which does not affect the built URL, as the
    // comparison of the two URLs below shows.
    const Request b = R::ServerSignIn{s("b.example.com")};
    EXPECT_NE(a, b);
    EXPECT_EQ(a.asURLRequest(s("https://"), s("h")).value().url, b.asURLRequest(s("https://"), s("h")).value().url);
    // The user name is not sent either, yet it takes part in equality.
    EXPECT_NE(Request(R::AddWatcher{s("K-1"), s("a")}), Request(R::AddWatcher{s("K-1"), s("b")}));

    // Same payload, different cases: equal hashes, unequal requests.
    EXPECT_NE(Request(R::Boards{5}), Request(R::Events{5}));
    // The shared hash of two different cases is legal but means a collision, so equality has to
    // compare the case as well as the values.
    EXPECT_EQ(qHash(Request(R::Boards{5})), qHash(Request(R::Events{5})));

    const QJsonObject fields{{s("summary"), s("x")}};
    // Two separately built requests with the same values must be equal and, as the next check
    // requires, have the same hash. Without that, QHash could not find a key again.
    EXPECT_EQ(Request(R::UpdateIssue{1, fields}), Request(R::UpdateIssue{1, fields}));
    EXPECT_EQ(qHash(Request(R::UpdateIssue{1, fields})), qHash(Request(R::UpdateIssue{1, fields})));
    EXPECT_NE(Request(R::UpdateIssue{1, fields}), Request(R::UpdateIssue{1, QJsonObject{}}));
    // The same neighbour "A" is given once as before and once as after. Both equality and the hash
    // must take account of the position and not merely of the values present.
    EXPECT_NE(Request(R::Rank{{1}, s("A"), std::nullopt, 1}), Request(R::Rank{{1}, std::nullopt, s("A"), 1}));
    EXPECT_NE(qHash(Request(R::Rank{{1}, s("A"), std::nullopt, 1})), qHash(Request(R::Rank{{1}, std::nullopt, s("A"), 1})));
    EXPECT_EQ(Request(R::Projects{}), Request(R::Projects{}));
    // Cases without fields have no values to set them apart, yet their hashes are expected to
    // differ here, unlike those of Boards and Events above.
    EXPECT_NE(qHash(Request(R::Projects{})), qHash(Request(R::Status{})));

    // Uses two cases with equal field values as keys. If equality ignored the case, the second
    // insert would replace the first value, and the lookup for Boards would return 2 instead of 1.
    QHash<Request, int> table;
    table.insert(R::Boards{0}, 1);
    table.insert(R::Events{0}, 2);
    EXPECT_EQ(table.value(R::Boards{0}), 1);
    EXPECT_EQ(table.value(R::Events{0}), 2);
}

} // namespace
