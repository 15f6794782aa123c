/*
 * Sends requests to a simulated Jira site and checks status, body and the state they leave behind.
 * A large table pairs each kind of request with its expected statuses and a check, and runs for a
 * cloud and a server site with a fresh fixture per row, so that a row which deletes or moves
 * issues cannot disturb another. Checks of changing requests read the state back through further
 * requests. The remaining tests follow longer exchanges: refusals, signing in for a cookie, paging
 * through a search, and choosing fields. They reuse one fixture from step to step, so there the
 * order of steps matters.
 */
#include "JiraSiteTestSupport.h"

#include <QSet>
#include <QTemporaryDir>

#include <functional>

namespace {

using Answer = JiraSite::Answer;

// A missing member, or one that is not an object, gives an empty object. Calls can therefore be
// nested, as in at(at(json, "schema"), "customfield_10002"), and a wrong answer ends in a failed
// comparison with an empty value. Taking a QJsonValue lets both objects and array elements be
// passed.
QJsonObject at(const QJsonValue &value, const char *key)
{
    return value.toObject().value(QLatin1String(key)).toObject();
}

// Keeps the order of the answer, since several checks depend on it. An element without a key adds
// an empty string, so it makes the comparison fail and is not silently dropped.
QStringList keysOf(const QJsonArray &array)
{
    QStringList keys;
    for (const QJsonValue &value : array)
        keys.append(value.toObject().value(QStringLiteral("key")).toString());
    return keys;
}

// The parts of a row are functions and not ready values, because the table is built once but used
// with a new fixture for each kind of site.
struct Row
{
    const char *name;
    // Gets the fixture since some requests name a person differently by kind, as in "assignTo".
    // Rows that do not need it take it as an unnamed auto reference.
    std::function<Request(const SiteFixture &)> request;
    // The two statuses mostly agree. They differ where a request belongs to one kind: "search" is
    // 410 on a cloud site, "cloudSearch" is 404 on a server site.
    int cloudStatus;
    int serverStatus;
    // Called only when the status was the expected one, which may itself be an error status. The
    // fixture is not const, so a check can send further requests to see what the first one
    // changed.
    std::function<void(SiteFixture &, const Answer &)> check;
};

// Every request of the catalogue, answered for a cloud and a server site from the site's
// state, with the shape the import reads.
TEST(JiraSiteRequestsTest, EveryRequestOfTheCatalogueIsAnsweredForBothKinds)
{
    const QString ann = QStringLiteral("ann");
    // The numbers refer to the seed: issue 1002 is ABC-2, 1003 is ABC-3, 1005 is ABC-5 and 2001 is
    // XYZ-1; project 100 is ABC. Board 1 has sprints, 12 active and 13 future, and board 2 is a
    // Kanban board. Expected values hold for the untouched seed, as no row sees the effects of
    // another.
    const QList<Row> rows = {
        { "serverSignIn", [](auto &) { return Request(Request::ServerSignIn { QStringLiteral("site.invalid") }); }, 200, 200,
            [](auto &, const Answer &a) {
                EXPECT_TRUE(a.contentType.startsWith("text/html"));
                EXPECT_TRUE(a.body.contains("os_username"));
            } },
        { "projectStatuses", [](auto &) { return Request(Request::ProjectStatuses { 100 }); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonArray types = SiteFixture::array(a);
                // A failing ASSERT returns from this lambda only. The loop that called it goes on
                // with the next row, so checks can use ASSERT without cutting the table short.
                ASSERT_EQ(types.size(), 4);
                EXPECT_EQ(types[0].toObject().value(QStringLiteral("statuses")).toArray().size(), 3);
            } },
        { "assignableUsersPerProject",
            [](auto &) { return Request(Request::AssignableUsersPerProject { QStringLiteral("ABC"), QStringLiteral("c") }); },
            200, 200,
            [](SiteFixture &f, const Answer &a) {
                const QJsonArray users = SiteFixture::array(a);
                ASSERT_EQ(users.size(), 1) << "Célia, by the first letter of her name";
                const QJsonObject user = users[0].toObject();
                EXPECT_EQ(user.value(QStringLiteral("displayName")).toString(), QStringLiteral("Célia Núñez"));
                // The two kinds identify people by different members, so an answer with both of
                // them, or with neither, fails for either kind.
                EXPECT_EQ(user.contains(QStringLiteral("accountId")), f.isCloud());
                EXPECT_EQ(user.contains(QStringLiteral("key")), !f.isCloud());
            } },
        { "boards", [](auto &) { return Request(Request::Boards { 0 }); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonArray boards = SiteFixture::object(a).value(QStringLiteral("values")).toArray();
                ASSERT_EQ(boards.size(), 2);
                EXPECT_EQ(boards[1].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("kanban"));
            } },
        { "boardConfiguration", [](auto &) { return Request(Request::BoardConfiguration { 1 }); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonObject json = SiteFixture::object(a);
                EXPECT_EQ(at(json, "columnConfig").value(QStringLiteral("columns")).toArray().size(), 3);
                // The filter's id is text while the rank field's id below is a number. toString()
                // on a number gives an empty string, so these lines check the JSON type along with
                // the value.
                EXPECT_EQ(at(json, "filter").value(QStringLiteral("id")).toString(), QStringLiteral("1"));
                EXPECT_EQ(at(json, "ranking").value(QStringLiteral("rankCustomFieldId")).toInt(), 10002);
            } },
        { "boardProjects", [](auto &) { return Request(Request::BoardProjects { 1, 0 }); }, 200, 200,
            [](auto &, const Answer &a) {
                EXPECT_EQ(keysOf(SiteFixture::object(a).value(QStringLiteral("values")).toArray()),
                    QStringList { QStringLiteral("ABC") });
            } },
        { "boardEpics", [](auto &) { return Request(Request::BoardEpics { 1, 0 }); }, 200, 200,
            [](auto &, const Answer &a) {
                // first() on an empty array yields an undefined value and then an empty object, so
                // a board without epics shows up as a wrong key.
                const QJsonObject epic = SiteFixture::object(a).value(QStringLiteral("values")).toArray().first().toObject();
                EXPECT_EQ(epic.value(QStringLiteral("key")).toString(), QStringLiteral("ABC-1"));
                EXPECT_EQ(epic.value(QStringLiteral("name")).toString(), QStringLiteral("Search"));
                EXPECT_FALSE(epic.value(QStringLiteral("done")).toBool());
            } },
        { "boardSprints", [](auto &) { return Request(Request::BoardSprints { 1, 0 }); }, 200, 200,
            [](auto &, const Answer &a) {
                QStringList states;
                for (const QJsonValue &sprint : SiteFixture::object(a).value(QStringLiteral("values")).toArray())
                    states.append(sprint.toObject().value(QStringLiteral("state")).toString());
                // Comparing the whole list also catches an additional sprint or a changed order,
                // which a search for single states would miss.
                EXPECT_EQ(states, (QStringList { QStringLiteral("active"), QStringLiteral("future") }));
            } },
        { "boardIssues", [](auto &) { return Request(Request::BoardIssues { 1 }); }, 200, 200,
            [](SiteFixture &f, const Answer &a) {
                const QJsonObject json = SiteFixture::object(a);
                const QJsonArray issues = at(json, "issuesData").value(QStringLiteral("issues")).toArray();
                // ABC-4 is here although it is a sub-task of ABC-2; the backlog in the next row
                // leaves it out. ABC-5 is missing because its sprint, 13, has not started.
                EXPECT_EQ(keysOf(issues), (QStringList { QStringLiteral("ABC-2"), QStringLiteral("ABC-3"), QStringLiteral("ABC-4") }))
                    << "the active sprint's issues, by rank";
                const QJsonObject first = issues[0].toObject();
                // This answer gives the issue's id as a number but the status id as text, and a
                // reader that expects one type for both would get an empty value.
                EXPECT_TRUE(first.value(QStringLiteral("id")).isDouble());
                EXPECT_EQ(first.value(QStringLiteral("statusId")).toString(), QStringLiteral("1"));
                // The shape depends on the kind here: the issue type's id appears under this name
                // on a cloud site only, and the project's id is a number on a server site only.
                EXPECT_EQ(first.contains(QStringLiteral("issueTypeId")), f.isCloud());
                EXPECT_EQ(first.value(QStringLiteral("projectId")).isDouble(), !f.isCloud());
                EXPECT_EQ(at(json, "columnsData").value(QStringLiteral("columns")).toArray().size(), 3);
                EXPECT_TRUE(json.value(QStringLiteral("sprintsData")).isObject());
            } },
        { "boardBacklog", [](auto &) { return Request(Request::BoardBacklog { 1 }); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonObject json = SiteFixture::object(a);
                // ABC-3 is done but stays in the list, as it belongs to the active sprint. ABC-5
                // comes from the future sprint. ABC-1 is left out as an epic and ABC-4 as a
                // sub-task.
                EXPECT_EQ(keysOf(json.value(QStringLiteral("issues")).toArray()),
                    (QStringList { QStringLiteral("ABC-2"), QStringLiteral("ABC-3"), QStringLiteral("ABC-5") }))
                    << "the active sprint's and those not done, no epic, no sub-task";
                EXPECT_EQ(at(json, "backlogColumn").value(QStringLiteral("id")).toInt(), 10);
            } },
        { "issue", [](auto &) { return Request(Request::Issue { QStringLiteral("ABC-2") }); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonObject json = SiteFixture::object(a);
                const QJsonObject fields = json.value(QStringLiteral("fields")).toObject();
                EXPECT_EQ(fields.value(QStringLiteral("summary")).toString(), QStringLiteral("Crash on startup after update"));
                EXPECT_EQ(at(fields, "sprint").value(QStringLiteral("id")).toInt(), 12);
                // The epic is given twice, as an object here and as a bare key in the custom field
                // below. Both must name the same issue.
                EXPECT_EQ(at(fields, "epic").value(QStringLiteral("key")).toString(), QStringLiteral("ABC-1"));
                EXPECT_EQ(fields.value(QStringLiteral("customfield_10008")).toString(), QStringLiteral("ABC-1"));
                // Custom fields have numbered ids, so the answer carries two maps beside the
                // values: "names" leads from an id to its title and "schema" from an id to its
                // type.
                EXPECT_EQ(at(json, "names").value(QStringLiteral("customfield_10004")).toString(), QStringLiteral("Sprint"));
                EXPECT_EQ(at(at(json, "schema"), "customfield_10002").value(QStringLiteral("custom")).toString(),
                    QStringLiteral("com.pyxis.greenhopper.jira:gh-lexo-rank"));
                EXPECT_EQ(at(json, "renderedFields").value(QStringLiteral("description")).toString(),
                    QStringLiteral("<p>The app crashes when the cache is empty.</p>"));
            } },
        { "editMeta", [](auto &) { return Request(Request::EditMeta { QStringLiteral("ABC-2") }); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonObject fields = SiteFixture::object(a).value(QStringLiteral("fields")).toObject();
                EXPECT_TRUE(at(fields, "summary").value(QStringLiteral("required")).toBool());
                // The editable fields depend on the issue's type. ABC-2 is a bug, so it has a link
                // to an epic but no epic name of its own.
                EXPECT_TRUE(fields.contains(QStringLiteral("customfield_10008"))) << "the epic link of a bug";
                EXPECT_FALSE(fields.contains(QStringLiteral("customfield_10011"))) << "an epic's name is for epics";
                EXPECT_EQ(at(fields, "priority").value(QStringLiteral("allowedValues")).toArray().size(), 3);
            } },
        { "updateIssue",
            [](auto &) { return Request(Request::UpdateIssue { 1002, QJsonObject { { QStringLiteral("summary"), QStringLiteral("Renamed") } } }); },
            204, 204, [](SiteFixture &f, const Answer &) {
                // The update answers 204, which has no body, so the new summary is read back from
                // the site.
                EXPECT_EQ(f.fields(QStringLiteral("ABC-2")).value(QStringLiteral("summary")).toString(), QStringLiteral("Renamed"));
            } },
        { "flagIssues", [](auto &) { return Request(Request::FlagIssues { { 1002 }, true }); }, 200, 200,
            [](SiteFixture &f, const Answer &) {
                // The flag is no member of its own but a custom field whose value is a list of
                // options; a flagged issue has one called "Impediment" in it.
                EXPECT_EQ(f.fields(QStringLiteral("ABC-2")).value(QStringLiteral("customfield_10021")).toArray().first()
                              .toObject().value(QStringLiteral("value")).toString(),
                    QStringLiteral("Impediment"));
            } },
        { "addComment", [](auto &) { return Request(Request::AddComment { 1002, QStringLiteral("Looks *fine*") }); }, 201, 201,
            [](auto &, const Answer &a) {
                // The markup comes back as it was sent, with its asterisks, and not as rendered
                // text.
                EXPECT_EQ(SiteFixture::object(a).value(QStringLiteral("body")).toString(), QStringLiteral("Looks *fine*"));
            } },
        { "assignableUsersPerIssue", [](auto &) { return Request(Request::AssignableUsersPerIssue { QStringLiteral("ABC-2") }); },
            200, 200, [](auto &, const Answer &a) { EXPECT_EQ(SiteFixture::array(a).size(), 3); } },
        { "assignTo",
            [](const SiteFixture &f) {
                // A cloud site is given an account id and a server site a user name, each in its
                // own argument with the other left empty. Both values stand for the same person,
                // so the check can compare the display name for either kind.
                return f.isCloud() ? Request(Request::AssignTo { 1002, QStringLiteral("c-3"), std::nullopt })
                                   : Request(Request::AssignTo { 1002, std::nullopt, QStringLiteral("celia") });
            },
            204, 204, [](SiteFixture &f, const Answer &) {
                EXPECT_EQ(at(f.fields(QStringLiteral("ABC-2")), "assignee").value(QStringLiteral("displayName")).toString(),
                    QStringLiteral("Célia Núñez"));
            } },
        { "addAttachment", [](auto &) { return Request(Request::AddAttachment { 1002 }); }, 200, 200,
            [](auto &, const Answer &a) {
                EXPECT_EQ(SiteFixture::array(a).first().toObject().value(QStringLiteral("filename")).toString(),
                    QStringLiteral("notes.txt"));
            } },
        { "rank", [](auto &) { return Request(Request::Rank { { 1005 }, QStringLiteral("ABC-1"), std::nullopt, 10002 }); }, 204,
            204, [](SiteFixture &f, const Answer &) {
                // ABC-1 leads the seed's rank order. Finding ABC-5 first shows that it was placed
                // before ABC-1 and that ORDER BY Rank reads the changed order.
                EXPECT_EQ(f.search(QStringLiteral("project = ABC ORDER BY Rank")).first(), QStringLiteral("ABC-5"));
            } },
        { "addWatcher", [](auto &) { return Request(Request::AddWatcher { QStringLiteral("ABC-1"), QStringLiteral("ann") }); },
            204, 204, [](SiteFixture &f, const Answer &) {
                // Ann does not watch ABC-1 in the seed, so the value can be true only through this
                // request.
                EXPECT_TRUE(at(f.fields(QStringLiteral("ABC-1")), "watches").value(QStringLiteral("isWatching")).toBool());
            } },
        { "removeWatcher",
            [](const SiteFixture &f) {
                // The person is named by account id or by user name, as in "assignTo". Ann watches
                // ABC-2 in the seed, so the check sees a real change.
                return f.isCloud() ? Request(Request::RemoveWatcher { QStringLiteral("ABC-2"), QStringLiteral("a-1"), std::nullopt })
                                   : Request(Request::RemoveWatcher { QStringLiteral("ABC-2"), std::nullopt, QStringLiteral("ann") });
            },
            204, 204, [](SiteFixture &f, const Answer &) {
                EXPECT_FALSE(at(f.fields(QStringLiteral("ABC-2")), "watches").value(QStringLiteral("isWatching")).toBool());
            } },
        { "addWorklog",
            [](auto &) {
                return Request(Request::AddWorklog { QStringLiteral("ABC-5"), QStringLiteral("Review"),
                    QStringLiteral("2026-12-27T10:00:00.000+0100"), QStringLiteral("1h 30m"), std::nullopt });
            },
            201, 201, [](auto &, const Answer &a) {
                // "1h 30m" is 3600 + 1800 = 5400 seconds.
                EXPECT_EQ(SiteFixture::object(a).value(QStringLiteral("timeSpentSeconds")).toInt(), 5400);
            } },
        { "developmentStatus", [](auto &) { return Request(Request::DevelopmentStatus { 1002, QStringLiteral("GitHub"), QStringLiteral("pullrequest") }); },
            200, 200, [](auto &, const Answer &a) {
                // Only the presence of the list is checked. It may be empty, but it has to be an
                // array.
                EXPECT_TRUE(SiteFixture::object(a).value(QStringLiteral("detail")).toArray().first().toObject()
                                .value(QStringLiteral("pullRequests")).isArray());
            } },
        { "deleteIssue", [](auto &) { return Request(Request::DeleteIssue { QStringLiteral("ABC-2") }); }, 204, 204,
            [](SiteFixture &f, const Answer &) {
                // ABC-4 has ABC-2 as its parent. Asking for the child shows that the deletion
                // reached it, which the 204 alone would not tell.
                EXPECT_EQ(f.send(Request(Request::Issue { QStringLiteral("ABC-4") })).status, 404) << "its sub-task went too";
            } },
        { "issueTransitions", [](auto &) { return Request(Request::IssueTransitions { 1002 }); }, 200, 200,
            [](auto &, const Answer &a) {
                QStringList to;
                for (const QJsonValue &transition : SiteFixture::object(a).value(QStringLiteral("transitions")).toArray())
                    to.append(at(transition, "to").value(QStringLiteral("name")).toString());
                // The list is compared in order and as a whole, so an offered transition back to
                // Open, the state the issue is already in, would fail.
                EXPECT_EQ(to, (QStringList { QStringLiteral("Doing"), QStringLiteral("Done") })) << "from Open";
            } },
        { "transitionIssue", [](auto &) { return Request(Request::TransitionIssue { 1002, 31 }); }, 204, 204,
            [](SiteFixture &f, const Answer &) {
                const QJsonObject fields = f.fields(QStringLiteral("ABC-2"));
                EXPECT_EQ(at(fields, "status").value(QStringLiteral("name")).toString(), QStringLiteral("Done"));
                // The resolution is not part of the request. ABC-2 was unresolved before, so the
                // transition to Done must have set it.
                EXPECT_EQ(at(fields, "resolution").value(QStringLiteral("name")).toString(), QStringLiteral("Done"));
            } },
        { "createMeta", [](auto &) { return Request(Request::CreateMeta { { 100 } }); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonObject project = SiteFixture::object(a).value(QStringLiteral("projects")).toArray().first().toObject();
                const QJsonArray types = project.value(QStringLiteral("issuetypes")).toArray();
                ASSERT_EQ(types.size(), 4);
                const QJsonObject subtask = types[3].toObject();
                // The types are picked by position: the fourth is the sub-task, which cannot be
                // created without a parent, and the third is the epic, which needs its name.
                EXPECT_TRUE(at(at(subtask, "fields"), "parent").value(QStringLiteral("required")).toBool());
                EXPECT_TRUE(at(at(types[2], "fields"), "customfield_10011").value(QStringLiteral("required")).toBool())
                    << "an epic's name";
            } },
        { "createIssue",
            [](auto &) {
                // Ids inside the JSON fields are sent as text, unlike the numeric ids that other
                // requests take as arguments.
                return Request(Request::CreateIssue { QJsonObject {
                    { QStringLiteral("project"), QJsonObject { { QStringLiteral("id"), QStringLiteral("100") } } },
                    { QStringLiteral("issuetype"), QJsonObject { { QStringLiteral("id"), QStringLiteral("3") } } },
                    { QStringLiteral("summary"), QStringLiteral("A new task") } } });
            },
            201, 201, [](auto &, const Answer &a) {
                // The seed's ABC keys end at ABC-5, so the next free one is ABC-6.
                EXPECT_EQ(SiteFixture::object(a).value(QStringLiteral("key")).toString(), QStringLiteral("ABC-6"));
            } },
        { "createSprint",
            [](auto &) {
                return Request(Request::CreateSprint { QStringLiteral("Four"), std::nullopt,
                    QStringLiteral("2027-01-04T08:00:00.000Z"), QStringLiteral("2027-01-15T16:00:00.000Z"), 1 });
            },
            201, 201, [](auto &, const Answer &a) {
                // The request sends a name, dates and a board but no state. The start date, 4
                // January 2027, lies after the fixture's "now" of 27 December 2026.
                EXPECT_EQ(SiteFixture::object(a).value(QStringLiteral("state")).toString(), QStringLiteral("future"));
            } },
        { "moveToSprint", [](auto &) { return Request(Request::MoveToSprint { 13, { 1002 } }); }, 204, 204,
            [](SiteFixture &f, const Answer &) {
                // ABC-5 was in sprint 13 before; ABC-2 was moved and took ABC-4 along. The query
                // has no ORDER BY, so the highest key comes first.
                EXPECT_EQ(f.search(QStringLiteral("sprint = 13")),
                    (QStringList { QStringLiteral("ABC-5"), QStringLiteral("ABC-4"), QStringLiteral("ABC-2") }))
                    << "the sub-task goes with its parent";
            } },
        { "moveToBoard", [](auto &) { return Request(Request::MoveToBoard { 2, { 2001 } }); }, 204, 204,
            [](SiteFixture &f, const Answer &) {
                EXPECT_EQ(at(f.fields(QStringLiteral("XYZ-1")), "status").value(QStringLiteral("name")).toString(),
                    QStringLiteral("Doing"))
                    << "out of the Kanban backlog into the board's first column";
            } },
        { "cloudMoveToBacklog", [](auto &) { return Request(Request::CloudMoveToBacklog { 1, { 1002 } }); }, 204, 204,
            [](SiteFixture &f, const Answer &) { EXPECT_TRUE(f.search(QStringLiteral("sprint in openSprints()")).indexOf(QStringLiteral("ABC-2")) < 0); } },
        { "serverSprintBoardMoveToBacklog", [](auto &) { return Request(Request::ServerSprintBoardMoveToBacklog { 1, 12, { 1003 } }); },
            200, 200, [](SiteFixture &f, const Answer &) {
                // ABC-3 belongs to sprint 11 as well as to 12. The move must take away the active
                // sprint alone and keep the earlier one, which is why both are queried.
                EXPECT_EQ(f.search(QStringLiteral("sprint = 11")), QStringList { QStringLiteral("ABC-3") });
                EXPECT_TRUE(f.search(QStringLiteral("sprint = 12")).indexOf(QStringLiteral("ABC-3")) < 0);
            } },
        { "serverKanbanBoardMoveToBacklogOrToBoard",
            [](auto &) { return Request(Request::ServerKanbanBoardMoveToBacklogOrToBoard { 2, 22, { 2001 } }); }, 200, 200,
            [](SiteFixture &f, const Answer &) {
                // The status follows from the column the issue is put in: on board 2, column 22
                // leads to Done.
                EXPECT_EQ(at(f.fields(QStringLiteral("XYZ-1")), "status").value(QStringLiteral("name")).toString(), QStringLiteral("Done"));
            } },
        { "events", [](auto &) { return Request(Request::Events { 0 }); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonArray events = SiteFixture::object(a).value(QStringLiteral("values")).toArray();
                ASSERT_EQ(events.size(), 1);
                EXPECT_TRUE(events[0].toObject().value(QStringLiteral("id")).isDouble());
                EXPECT_EQ(events[0].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("comment"));
            } },
        { "search", [](auto &) { return Request(Request::Search { 0, QStringLiteral("project = ABC") }); }, 410, 200,
            [](SiteFixture &f, const Answer &a) {
                // On a cloud site the expected status is 410, so this check runs there too and has
                // to stop before it reads a page that does not exist.
                if (f.isCloud())
                    return;
                const QJsonObject page = SiteFixture::object(a);
                // The total counts the matches of the whole query and not the issues on this page;
                // here both are five.
                EXPECT_EQ(page.value(QStringLiteral("total")).toInt(), 5);
                EXPECT_EQ(page.value(QStringLiteral("startAt")).toInt(), 0);
                EXPECT_TRUE(page.value(QStringLiteral("names")).isObject());
                const QJsonObject issue = page.value(QStringLiteral("issues")).toArray().first().toObject();
                // The edit fields and the transitions come inside the found issue, so the search
                // result replaces a separate request for either.
                EXPECT_TRUE(issue.value(QStringLiteral("editmeta")).isObject());
                EXPECT_TRUE(issue.value(QStringLiteral("transitions")).isArray());
            } },
        { "permissions", [](auto &) { return Request(Request::Permissions { 100, std::nullopt }); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonObject permissions = SiteFixture::object(a).value(QStringLiteral("permissions")).toObject();
                EXPECT_EQ(permissions.size(), 40);
                EXPECT_TRUE(at(permissions, "EDIT_ISSUES").value(QStringLiteral("havePermission")).toBool());
            } },
        { "custom", [](auto &) { return Request(Request::Custom { QStringLiteral("https://site.invalid/rest/api/2/serverInfo") }); },
            200, 200, [](auto &, const Answer &a) {
                EXPECT_TRUE(a.contentType.startsWith("text/html")) << "the bare address is the site's front page";
            } },
        { "cloudSignIn", [](auto &) { return Request(Request::CloudSignIn {}); }, 200, 200,
            [](auto &, const Answer &a) { EXPECT_TRUE(a.contentType.startsWith("text/html")); } },
        { "currentUser", [](auto &) { return Request(Request::CurrentUser {}); }, 200, 200,
            [](auto &, const Answer &a) {
                EXPECT_EQ(SiteFixture::object(a).value(QStringLiteral("displayName")).toString(), QStringLiteral("Ann Lee"));
            } },
        { "projects", [](auto &) { return Request(Request::Projects {}); }, 200, 200,
            [](auto &, const Answer &a) {
                EXPECT_EQ(keysOf(SiteFixture::array(a)), (QStringList { QStringLiteral("ABC"), QStringLiteral("XYZ") }));
            } },
        { "rapidViews", [](auto &) { return Request(Request::RapidViews {}); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonArray views = SiteFixture::object(a).value(QStringLiteral("views")).toArray();
                ASSERT_EQ(views.size(), 2);
                // The first view is the board with sprints, in line with board 1 in the rows
                // above.
                EXPECT_TRUE(views[0].toObject().value(QStringLiteral("sprintSupportEnabled")).toBool());
            } },
        { "status", [](auto &) { return Request(Request::Status {}); }, 200, 200,
            [](auto &, const Answer &a) {
                EXPECT_EQ(at(SiteFixture::array(a)[2], "statusCategory").value(QStringLiteral("key")).toString(), QStringLiteral("done"));
            } },
        { "serverEvents", [](auto &) { return Request(Request::ServerEvents {}); }, 200, 200,
            [](auto &, const Answer &a) {
                // This answer is an XML feed and not JSON, so it is checked by looking for pieces
                // of text in the body.
                EXPECT_TRUE(a.body.contains("<feed xmlns=\"http://www.w3.org/2005/Atom\""));
                EXPECT_TRUE(a.body.contains("<activity:verb>http://activitystrea.ms/schema/1.0/post</activity:verb>"));
            } },
        { "eventsAllRead", [](auto &) { return Request(Request::EventsAllRead {}); }, 204, 204,
            [](SiteFixture &f, const Answer &) {
                // The request itself answers 204 without a body. Asking for the events again shows
                // whether the mark was stored.
                EXPECT_TRUE(SiteFixture::object(f.send(Request(Request::Events { 0 }))).value(QStringLiteral("values"))
                                .toArray().first().toObject().value(QStringLiteral("read")).toBool());
            } },
        { "epicPicker", [](auto &) { return Request(Request::EpicPicker {}); }, 200, 200,
            [](auto &, const Answer &a) {
                const QJsonObject list = SiteFixture::object(a).value(QStringLiteral("epicLists")).toArray().first().toObject();
                EXPECT_EQ(keysOf(list.value(QStringLiteral("epicNames")).toArray()), QStringList { QStringLiteral("ABC-1") });
            } },
        { "serverInfo", [](auto &) { return Request(Request::ServerInfo {}); }, 200, 200,
            [](SiteFixture &f, const Answer &a) {
                EXPECT_EQ(SiteFixture::object(a).value(QStringLiteral("deploymentType")).toString(),
                    f.isCloud() ? QStringLiteral("Cloud") : QStringLiteral("Server"));
            } },
        { "cloudSearch", [](auto &) { return Request(Request::CloudSearch { QStringLiteral("project = ABC"), std::nullopt }); },
            200, 404, [](SiteFixture &f, const Answer &a) {
                // A server site's 404 is the expected status and still leads here, so there is no
                // page to look at.
                if (!f.isCloud())
                    return;
                const QJsonObject page = SiteFixture::object(a);
                // Pages by token carry no total. A client can tell the end only from "isLast",
                // which is true at once as all five issues fit on one page.
                EXPECT_TRUE(page.value(QStringLiteral("isLast")).toBool());
                EXPECT_FALSE(page.contains(QStringLiteral("total")));
                EXPECT_EQ(page.value(QStringLiteral("issues")).toArray().size(), 5);
            } },
        { "createMetaIssueTypes", [](auto &) { return Request(Request::CreateMetaIssueTypes { QStringLiteral("ABC"), 0 }); },
            200, 200, [](SiteFixture &f, const Answer &a) {
                const QJsonObject page = SiteFixture::object(a);
                // The same list has another name on each kind of site, and reading the wrong one
                // would give an empty array.
                EXPECT_EQ(page.value(f.isCloud() ? QStringLiteral("issueTypes") : QStringLiteral("values")).toArray().size(), 4);
            } },
        { "createMetaIssueTypeFields",
            [](auto &) { return Request(Request::CreateMetaIssueTypeFields { QStringLiteral("100"), QStringLiteral("5"), 0 }); },
            200, 200, [](SiteFixture &f, const Answer &a) {
                // As with the issue types, the member that holds the list depends on the kind. The
                // fields are a list here, each with its id inside, whereas "createMeta" gives an
                // object with the ids as names.
                const QJsonArray fields
                    = SiteFixture::object(a).value(f.isCloud() ? QStringLiteral("fields") : QStringLiteral("values")).toArray();
                QStringList ids;
                for (const QJsonValue &field : fields)
                    ids.append(field.toObject().value(QStringLiteral("fieldId")).toString());
                EXPECT_TRUE(ids.contains(QStringLiteral("parent")));
                EXPECT_TRUE(ids.contains(QStringLiteral("summary")));
            } },
    };

    // Collects the kinds of request that were sent. As a set it is not affected by each row
    // running twice or by two rows sharing a kind.
    QSet<int> covered;
    // Removes its folder when it is destroyed, so it must live until the loops are done: the
    // upload needs the file in both rounds.
    QTemporaryDir folder;
    const QString notes = writeFile(folder, QStringLiteral("notes.txt"), "Meeting notes\n");
    // An empty path means there is no file to upload, and the attachment row would then fail for a
    // reason unrelated to the site.
    ASSERT_FALSE(notes.isEmpty());
    for (JiraSite::Kind kind : { JiraSite::Kind::cloud, JiraSite::Kind::server }) {
        for (const Row &row : rows) {
            // A new site for each row and kind. With a shared one, "deleteIssue" would take ABC-2
            // away from the rows after it.
            SiteFixture fixture(kind);
            const Request request = row.request(fixture);
            covered.insert(int(request.kind()));
            // An attachment needs the content of a file, which the row's request does not hold, so
            // the fixture builds the upload from the path. The row's own request still counts for
            // the coverage above.
            const Answer answer = request.kind() == Request::Case::addAttachment
                ? fixture.send(fixture.upload(1002, notes), ann)
                : fixture.send(request, ann);
            const int expected = kind == JiraSite::Kind::cloud ? row.cloudStatus : row.serverStatus;
            EXPECT_EQ(answer.status, expected)
                << row.name << (fixture.isCloud() ? " (cloud): " : " (server): ") << answer.body.left(300).constData();
            // With another status the body is probably an error, and the check would only add
            // failures that hide the first one.
            if (answer.status == expected)
                row.check(fixture, answer);
        }
    }
    // The enumerators count from zero and this one is taken to be the last, so its value plus one
    // is the number of cases. A case added before it makes the test fail until a row covers it;
    // one added after it needs this line changed too.
    EXPECT_EQ(covered.size(), int(Request::Case::createMetaIssueTypeFields) + 1) << "every case of the catalogue";
}

// A suite of its own, so that its parameters are instantiated apart from those of other tests
// which share the base class.
class JiraSiteRequestsKinds : public BothKinds
{
};

// Errors come as a site gives them: 404 for an unknown issue, 401 for a request that is not
// signed by one of the site's people (with a body that is no JSON error object, so that the
// client asks to sign in again), 403 for what the project's permissions refuse.
TEST_P(JiraSiteRequestsKinds, ErrorsComeAsTheSiteGivesThem)
{
    SiteFixture fixture(GetParam());
    const Answer unknown = fixture.send(Request(Request::Issue { QStringLiteral("ABC-99") }));
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(SiteFixture::firstError(unknown), QStringLiteral("Issue does not exist or you do not have permission to see it."));
    // An unknown numeric id has to be refused in the same way as the unknown key above.
    EXPECT_EQ(fixture.send(Request(Request::IssueTransitions { 99 })).status, 404);

    // The empty name sends a request without a signature, the other one is signed by somebody the
    // site does not have.
    for (const QString &person : { QString(), QStringLiteral("mallory") }) {
        const Answer refused = fixture.send(Request(Request::CurrentUser {}), person);
        EXPECT_EQ(refused.status, 401) << qPrintable(person);
        EXPECT_FALSE(QJsonDocument::fromJson(refused.body).isObject());
    }
    // Built by hand to join a login the site knows with a password that is wrong, so the refusal
    // cannot come from an unknown person.
    URLRequest wrongPassword(QUrl(QStringLiteral("https://site.invalid/rest/api/2/myself")));
    wrongPassword.setValue(basicAuthorizationValue(fixture.login(QStringLiteral("ann")), QStringLiteral("guess")), "Authorization");
    // Goes straight to the site and not through the fixture's send, so the header set above is the
    // one that gets judged.
    EXPECT_EQ(fixture.site->answer(JiraSiteSession::siteRequest(wrongPassword, std::nullopt)).status, 401);
    EXPECT_EQ(fixture.send(Request(Request::ServerInfo {}), QString()).status, 200) << "as a site, without signing in";

    const Answer badTransition = fixture.send(Request(Request::TransitionIssue { 1002, 11 }));
    EXPECT_EQ(badTransition.status, 400) << "Open has no transition to Open";
    EXPECT_TRUE(SiteFixture::firstError(badTransition).contains(QStringLiteral("not valid for the current state")));
    // Boards 1 and 2 exist, so 9 is unknown and gives 404. Board 2 does exist, and asking it for
    // sprints is a bad request, 400, and not a missing thing.
    EXPECT_EQ(fixture.send(Request(Request::BoardConfiguration { 9 })).status, 404);
    EXPECT_EQ(fixture.get(QStringLiteral("/rest/api/2/nothing")).status, 404);
    EXPECT_EQ(fixture.send(Request(Request::BoardSprints { 2, 0 })).status, 400) << "a Kanban board has no sprints";

    // Takes the permission to edit away from the project that holds ABC-2. The fixture stays
    // changed from here on, so checks that need the permission belong above this line.
    fixture.site->change([](JiraSiteState &state) { state.projects.first().permissions.remove(QStringLiteral("EDIT_ISSUES")); });
    const Answer forbidden
        = fixture.send(Request(Request::UpdateIssue { 1002, QJsonObject { { QStringLiteral("summary"), QStringLiteral("x") } } }));
    EXPECT_EQ(forbidden.status, 403);
    // A refusal must also leave the data alone. The status would not show an update that was
    // stored before the permission was checked.
    EXPECT_EQ(fixture.fields(QStringLiteral("ABC-2")).value(QStringLiteral("summary")).toString(),
        QStringLiteral("Crash on startup after update"));
}

// A session cookie from the site's sign-in page signs later requests, as on a real site:
// "JSESSIONID" on a server site, "cloud.session.token" on a cloud one.
TEST_P(JiraSiteRequestsKinds, TheSignInPageGivesASessionCookie)
{
    SiteFixture fixture(GetParam());
    URLRequest form(QUrl(QStringLiteral("https://site.invalid/login.jsp")));
    form.httpMethod = "POST";
    // The login is percent-encoded because characters such as "@", "+" or "&" have a meaning of
    // their own in a form body.
    form.httpBody = QByteArrayLiteral("os_username=") + fixture.login(QStringLiteral("bob")).toUtf8().toPercentEncoding()
        + "&os_password=pw";
    // The empty person keeps the fixture from signing the request, so the form alone has to prove
    // who this is.
    const Answer signedIn = fixture.send(form, QString());
    // Success is a redirect. ASSERT ends the test here, as without a session the steps below would
    // say nothing.
    ASSERT_EQ(signedIn.status, 302);
    QByteArray cookie;
    for (const auto &[name, value] : signedIn.headers) {
        // Keeps what stands before the first semicolon, since a client sends back the name and
        // value but not the attributes: "a=1; Path=/" becomes "a=1".
        if (name == "Set-Cookie")
            cookie = value.split(';').first();
    }
    EXPECT_TRUE(cookie.startsWith(fixture.site->sessionCookieName() + '='));
    URLRequest myself(QUrl(QStringLiteral("https://site.invalid/rest/api/2/myself")));
    myself.setValue(cookie, "Cookie");
    // Sent without a person again, so the cookie is the only thing that can make this a 200.
    const Answer answer = fixture.send(myself, QString());
    EXPECT_EQ(answer.status, 200);
    // The name shows that the session belongs to the person who signed in. Ann, who signs many
    // other requests here, would point to a signature by the fixture.
    EXPECT_EQ(SiteFixture::object(answer).value(QStringLiteral("displayName")).toString(), QStringLiteral("Bob Stone"));

    // The address and the method stay from the first sign-in and only the body changes, so the
    // wrong password is what turns 302 into 401.
    form.httpBody = QByteArrayLiteral("os_username=bob&os_password=guess");
    EXPECT_EQ(fixture.send(form, QString()).status, 401);
}

// The search pages: offsets on a server site (with the total), tokens on a cloud site.
TEST_P(JiraSiteRequestsKinds, ASearchIsPagedAsTheKindPagesIt)
{
    SiteFixture fixture(GetParam());
    // Replaces the fixture's site by one with the same state but at most two results per page, so
    // five issues are enough to need several pages. The lambda is called on the spot to fill the
    // options within the argument.
    fixture.site = std::make_shared<JiraSite>(fixture.site->state(), [&] {
        JiraSite::Options options;
        options.kind = GetParam();
        options.maximumSearchResults = 2;
        // The new site needs the seed's fixed time as well, since its options start from their
        // defaults.
        options.clock = [] { return miniNow(); };
        return options;
    }());
    QStringList keys;
    if (fixture.isCloud()) {
        // No token asks for the first page. Later rounds pass on what the page before them
        // returned.
        std::optional<QString> token;
        // Five issues in pages of two take three rounds, 2 + 2 + 1. The limit of five ends the
        // loop even if no page ever says it is the last.
        for (int page = 0; page < 5; ++page) {
            const QJsonObject answer = SiteFixture::object(
                fixture.send(Request(Request::CloudSearch { QStringLiteral("project = ABC ORDER BY key"), token })));
            keys += keysOf(answer.value(QStringLiteral("issues")).toArray());
            // Leaves before the token is replaced, so afterwards it still holds the one that
            // fetched the last page. The request after the loop needs such a real token to show
            // that it is refused with another query.
            if (answer.value(QStringLiteral("isLast")).toBool())
                break;
            token = answer.value(QStringLiteral("nextPageToken")).toString();
        }
        const Answer forged = fixture.send(Request(Request::CloudSearch { QStringLiteral("project = XYZ ORDER BY key"), token }));
        EXPECT_EQ(forged.status, 400) << "a token belongs to its query";
    } else {
        // The offsets 0, 2 and 4 bring 2, 2 and 1 issues, and 6 brings an empty page, which ends
        // the loop.
        for (qint64 startAt = 0; startAt < 10; startAt += 2) {
            const QJsonObject answer
                = SiteFixture::object(fixture.send(Request(Request::Search { startAt, QStringLiteral("project = ABC ORDER BY key") })));
            // Checked before the loop may stop, so the total must be five even on the empty page
            // past the end. "maxResults" gives the page size and not the number found: it is two
            // also where one issue is left.
            EXPECT_EQ(answer.value(QStringLiteral("total")).toInt(), 5);
            EXPECT_EQ(answer.value(QStringLiteral("maxResults")).toInt(), 2);
            const QJsonArray issues = answer.value(QStringLiteral("issues")).toArray();
            if (issues.isEmpty())
                break;
            keys += keysOf(issues);
        }
    }
    // The pages put together must give each issue once and in order. An overlap or a gap between
    // pages shows up here for both kinds.
    EXPECT_EQ(keys, (QStringList { QStringLiteral("ABC-1"), QStringLiteral("ABC-2"), QStringLiteral("ABC-3"),
                        QStringLiteral("ABC-4"), QStringLiteral("ABC-5") }));
}

// "fields" and "expand" as asked: only the fields named (or all but those excluded), and
// the expansions only when asked for.
TEST(JiraSiteRequestsTest, FieldsAndExpandAreAnsweredAsAsked)
{
    SiteFixture fixture(JiraSite::Kind::server);
    const QJsonObject some = fixture.object(fixture.get(QStringLiteral("/rest/api/2/issue/ABC-2?fields=summary,status")));
    // QJsonObject::keys() returns the names sorted, so "status" stands before "summary" although
    // the address asks for them the other way round.
    EXPECT_EQ(some.value(QStringLiteral("fields")).toObject().keys(), (QStringList { QStringLiteral("status"), QStringLiteral("summary") }));
    EXPECT_FALSE(some.contains(QStringLiteral("renderedFields")));
    EXPECT_FALSE(some.contains(QStringLiteral("names")));
    // The "-comment" takes one field out of "*all". The worklog is checked as well, to show that
    // the other fields stay.
    const QJsonObject allBut = fixture.object(fixture.get(QStringLiteral("/rest/api/2/issue/ABC-2?fields=*all,-comment&expand=renderedFields,transitions")));
    EXPECT_FALSE(allBut.value(QStringLiteral("fields")).toObject().contains(QStringLiteral("comment")));
    EXPECT_TRUE(allBut.value(QStringLiteral("fields")).toObject().contains(QStringLiteral("worklog")));
    EXPECT_TRUE(allBut.contains(QStringLiteral("renderedFields")));
    // ABC-2 is in Open, from where two transitions lead on, to Doing and to Done.
    EXPECT_EQ(allBut.value(QStringLiteral("transitions")).toArray().size(), 2);
    // The same place in the path takes a key or a numeric id, and both must lead to the same
    // issue.
    const QJsonObject byKey = fixture.object(fixture.get(QStringLiteral("/rest/api/2/issue/abc-2")));
    const QJsonObject byId = fixture.object(fixture.get(QStringLiteral("/rest/api/2/issue/1002")));
    EXPECT_EQ(byKey.value(QStringLiteral("key")).toString(), QStringLiteral("ABC-2")) << "keys in any case";
    EXPECT_EQ(byId.value(QStringLiteral("key")).toString(), QStringLiteral("ABC-2"));
}

// Covers the parameterised tests only; the table of requests is a plain TEST that goes through
// both kinds in its own loop.
INSTANTIATE_TEST_SUITE_P(BothKinds, JiraSiteRequestsKinds, ::testing::Values(JiraSite::Kind::cloud, JiraSite::Kind::server), kindName);

} // namespace
