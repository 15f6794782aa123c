/*
 * Sends writes to a seeded Jira site held in a fixture and checks what the following reads return,
 * for the cloud and the server kind. A write goes through the fixture's send, its status is
 * checked, and then further requests, searches or the site's own state show what changed. Table
 * rows and tests build their own fixture, so expected keys, orders and counts start from the same
 * seed, and a change to that seed shifts many of them. Requests mostly name issues by number while
 * reads name them by key: 1001 to 1005 are ABC-1 to ABC-5, and 2001 is XYZ-1.
 */
#include "JiraSiteTestSupport.h"

#include "Testing/JiraSiteJSON.h"

#include <QTemporaryDir>

#include <algorithm>

#include <functional>

namespace {

using Answer = JiraSite::Answer;

// Adds nothing to its base; it gives the parameterized tests here a suite name of their own, which
// the instantiation further down refers to.
class JiraSiteWritesKinds : public BothKinds
{
};

// Steps one level into nested JSON. A missing key or a value that is no object gives an empty
// object, so calls can be chained and a wrong answer ends in a failed comparison with a default
// value instead of a crash.
QJsonObject at(const QJsonValue &value, const char *key)
{
    return value.toObject().value(QLatin1String(key)).toObject();
}

// Gives one entry per element, in the order of the array, and an empty string where an element has
// no key. The size of the result therefore equals the size of the array, which is what the check
// on components uses.
QStringList keysOf(const QJsonArray &array)
{
    QStringList keys;
    for (const QJsonValue &value : array)
        keys.append(value.toObject().value(QStringLiteral("key")).toString());
    return keys;
}

// Reads the cards of a board in the order the site returns them, so the same helper checks both
// which issues are on the board and how they are ranked. The issues sit one level down here, under
// issuesData.
QStringList boardKeys(SiteFixture &f, qint64 board)
{
    return keysOf(at(SiteFixture::object(f.send(Request(Request::BoardIssues { board }))), "issuesData")
                      .value(QStringLiteral("issues"))
                      .toArray());
}

// The backlog answer has its issues at the top level, unlike the board answer. The same answer
// also carries the sprints with the ids of their issues, which some rows read separately.
QStringList backlogKeys(SiteFixture &f, qint64 board)
{
    return keysOf(SiteFixture::object(f.send(Request(Request::BoardBacklog { board }))).value(QStringLiteral("issues")).toArray());
}

// One row of the table: a write, the status it must give and the checks that follow. std::function
// is used because a row may capture, as the upload row does with the path of its file.
struct WriteCase
{
    const char *name;
    const char *issue; // whose "updated" date and activity the write changes; none for a new sprint
    // May send several requests; the answer it returns, that of the last one, is the one whose
    // status is checked.
    std::function<Answer(SiteFixture &)> write;
    // Zero stands for a status that depends on the kind of site: 204 on cloud, 200 on server.
    int status;
    // Runs after the status was found right. A failed ASSERT inside it leaves just this function,
    // so the checks on the date and the activity stream still run for the row.
    std::function<void(SiteFixture &)> read; // the read a screen makes, showing the change
};

// Each write of the screens changes the state, and the read a screen makes next shows it;
// the issue's "updated" date moves to the time of the write and the activity stream gains
// an entry for it.
TEST_P(JiraSiteWritesKinds, EachWriteShowsInTheNextRead)
{
    // Has to live until the loop at the end is done: the upload row uses the file while the loop
    // runs, and the folder is deleted with this object.
    QTemporaryDir folder;
    // Starts with the eight signature bytes of a PNG, followed by plain text. The upload row later
    // expects the type image/png and a download that starts with the same bytes.
    const QString picture = writeFile(folder, QStringLiteral("sketch.png"), "\x89PNG\r\n\x1a\nnot much of a picture");
    ASSERT_FALSE(picture.isEmpty());
    // Rows don't build on each other, as the loop gives each a new site. The expected values are
    // thus the seed plus the one write of the row.
    const QList<WriteCase> cases = {
        { "a transition to a done status resolves the issue", "ABC-2",
            [](SiteFixture &f) { return f.send(Request(Request::TransitionIssue { 1002, 31 })); }, 204,
            [](SiteFixture &f) {
                const QJsonObject fields = f.fields(QStringLiteral("ABC-2"));
                EXPECT_EQ(at(fields, "status").value(QStringLiteral("name")).toString(), QStringLiteral("Done"));
                EXPECT_EQ(at(fields, "resolution").value(QStringLiteral("name")).toString(), QStringLiteral("Done"));
                EXPECT_FALSE(fields.value(QStringLiteral("resolutiondate")).toString().isEmpty());
                // ABC-3 is in a done status from the start, so the search must now find both
                // issues.
                EXPECT_EQ(f.search(QStringLiteral("statusCategory = Done ORDER BY key")),
                    (QStringList { QStringLiteral("ABC-2"), QStringLiteral("ABC-3") }));
                // The resolved issue keeps its place on the board; a transition does not take the
                // card away or change its rank.
                EXPECT_EQ(boardKeys(f, 1), (QStringList { QStringLiteral("ABC-2"), QStringLiteral("ABC-3"), QStringLiteral("ABC-4") }));
            } },
        { "a transition out of done unresolves it", "ABC-3",
            [](SiteFixture &f) { return f.send(Request(Request::TransitionIssue { 1003, 11 })); }, 204,
            [](SiteFixture &f) {
                const QJsonObject fields = f.fields(QStringLiteral("ABC-3"));
                // isNull() is true for an explicit JSON null and false for a missing key, so the
                // site has to send the field with a null value rather than leave it out.
                EXPECT_TRUE(fields.value(QStringLiteral("resolution")).isNull());
                EXPECT_TRUE(fields.value(QStringLiteral("resolutiondate")).isNull());
            } },
        { "rank several issues after one", "ABC-3",
            [](SiteFixture &f) { return f.send(Request(Request::Rank { { 1004, 1003 }, std::nullopt, QStringLiteral("ABC-1"), 10002 })); },
            204,
            [](SiteFixture &f) {
                // The ids were sent as 1004, 1003, and the issues must land after ABC-1 in just
                // that order, not in the order they had before. ABC-2, which used to follow ABC-1,
                // is pushed behind both.
                EXPECT_EQ(boardKeys(f, 1), (QStringList { QStringLiteral("ABC-4"), QStringLiteral("ABC-3"), QStringLiteral("ABC-2") }));
                // The board does not list ABC-1 and ABC-5, so the order of the whole project is
                // checked by a search. It shows that the moved issues went between ABC-1 and ABC-2
                // and that ABC-5 stayed last.
                EXPECT_EQ(f.search(QStringLiteral("project = ABC ORDER BY Rank")),
                    (QStringList { QStringLiteral("ABC-1"), QStringLiteral("ABC-4"), QStringLiteral("ABC-3"),
                        QStringLiteral("ABC-2"), QStringLiteral("ABC-5") }));
            } },
        { "rank before one", "ABC-4",
            [](SiteFixture &f) { return f.send(Request(Request::Rank { { 1004 }, QStringLiteral("ABC-2"), std::nullopt, 10002 })); },
            204,
            [](SiteFixture &f) {
                // The second value of the rank request is the issue to go before, the third the
                // issue to go after; one of them is set and the other left out.
                EXPECT_EQ(boardKeys(f, 1), (QStringList { QStringLiteral("ABC-4"), QStringLiteral("ABC-2"), QStringLiteral("ABC-3") }));
            } },
        { "rank a card dropped last in its column, again and again", "ABC-2",
            [](SiteFixture &f) {
                // Starting from 2, 3, 4, putting ABC-2 after ABC-4 gives 3, 4, 2; ABC-3 after
                // ABC-2 gives 4, 2, 3; and ABC-2 after ABC-3 gives 4, 3, 2. Each step moves an
                // issue behind the one that was last, so a rank has to be found there every time.
                f.send(Request(Request::Rank { { 1002 }, std::nullopt, QStringLiteral("ABC-4"), 10002 }));
                f.send(Request(Request::Rank { { 1003 }, std::nullopt, QStringLiteral("ABC-2"), 10002 }));
                return f.send(Request(Request::Rank { { 1002 }, std::nullopt, QStringLiteral("ABC-3"), 10002 }));
            },
            204,
            [](SiteFixture &f) {
                EXPECT_EQ(boardKeys(f, 1), (QStringList { QStringLiteral("ABC-4"), QStringLiteral("ABC-3"), QStringLiteral("ABC-2") }));
            } },
        { "rank a sub-task after the last card, away from its parent", "ABC-4",
            [](SiteFixture &f) {
                // Moves the sub-task in front of its parent first. The order expected at the end
                // has ABC-4 last on the board, as it stands without any ranking, so without this
                // step the second request would have nothing visible to change.
                f.send(Request(Request::Rank { { 1004 }, QStringLiteral("ABC-2"), std::nullopt, 10002 }));
                return f.send(Request(Request::Rank { { 1004 }, std::nullopt, QStringLiteral("ABC-3"), 10002 }));
            },
            204,
            [](SiteFixture &f) {
                EXPECT_EQ(boardKeys(f, 1), (QStringList { QStringLiteral("ABC-2"), QStringLiteral("ABC-3"), QStringLiteral("ABC-4") }));
                EXPECT_EQ(f.search(QStringLiteral("project = ABC ORDER BY Rank")),
                    (QStringList { QStringLiteral("ABC-1"), QStringLiteral("ABC-2"), QStringLiteral("ABC-3"),
                        QStringLiteral("ABC-4"), QStringLiteral("ABC-5") }));
                // Its own rank, between the anchor's and the next issue's: not under its parent's.
                const auto rank = [&f](const char *key) {
                    // The rank is kept in the custom field whose number, 10002, the rank requests
                    // pass as their last value. Ranks are strings, and the comparisons below order
                    // them as strings.
                    return f.fields(QLatin1String(key)).value(QStringLiteral("customfield_10002")).toString();
                };
                EXPECT_LT(rank("ABC-3"), rank("ABC-4"));
                EXPECT_LT(rank("ABC-4"), rank("ABC-5"));
            } },
        { "move to a future sprint", "ABC-2", [](SiteFixture &f) { return f.send(Request(Request::MoveToSprint { 13, { 1002 } })); },
            204,
            [](SiteFixture &f) {
                // The request names just 1002, yet ABC-4 leaves the board as well: a sub-task
                // follows its parent into the sprint.
                EXPECT_EQ(boardKeys(f, 1), QStringList { QStringLiteral("ABC-3") });
                const QJsonArray sprints = SiteFixture::object(f.send(Request(Request::BoardBacklog { 1 }))).value(QStringLiteral("sprints")).toArray();
                // Stops here if the count is wrong, because the next line reads the second sprint
                // by its index.
                ASSERT_EQ(sprints.size(), 2);
                EXPECT_EQ(sprints[1].toObject().value(QStringLiteral("issuesIds")).toArray().size(), 3) << "ABC-2, its sub-task and ABC-5";
                // The field is a list of texts, each describing a sprint, and the sprint the issue
                // was moved to comes last. The comma in the text searched for keeps a longer id
                // such as 130 from matching.
                const QString sprintText = f.fields(QStringLiteral("ABC-2")).value(QStringLiteral("customfield_10004")).toArray().last().toString();
                EXPECT_TRUE(sprintText.contains(QStringLiteral("id=13,"))) << qPrintable(sprintText);
            } },
        { "move to the backlog", "ABC-2",
            [](SiteFixture &f) {
                // The two kinds have different requests for this, and the server one also names
                // sprint 12, the one the issue leaves. Their success statuses differ too, hence
                // the zero in this row.
                return f.isCloud() ? f.send(Request(Request::CloudMoveToBacklog { 1, { 1002 } }))
                                   : f.send(Request(Request::ServerSprintBoardMoveToBacklog { 1, 12, { 1002 } }));
            },
            0,
            [](SiteFixture &f) {
                // ABC-3 is listed although this write did not touch it, so being in this list does
                // not by itself show that an issue left its sprint. The ids of the sprint, checked
                // next, show that.
                EXPECT_EQ(backlogKeys(f, 1),
                    (QStringList { QStringLiteral("ABC-2"), QStringLiteral("ABC-3"), QStringLiteral("ABC-5") }));
                const QJsonArray sprints = SiteFixture::object(f.send(Request(Request::BoardBacklog { 1 }))).value(QStringLiteral("sprints")).toArray();
                ASSERT_FALSE(sprints.isEmpty());
                EXPECT_FALSE(sprints[0].toObject().value(QStringLiteral("issuesIds")).toArray().contains(1002))
                    << "out of the active sprint";
            } },
        { "move a Kanban card from its backlog to the board", "XYZ-1",
            [](SiteFixture &f) { return f.send(Request(Request::ServerKanbanBoardMoveToBacklogOrToBoard { 2, 21, { 2001 } })); }, 200,
            [](SiteFixture &f) {
                // The card has to be in exactly one of the two places: it appears on the board and
                // the backlog, where it was the one card, is left empty.
                EXPECT_EQ(boardKeys(f, 2), QStringList { QStringLiteral("XYZ-1") });
                EXPECT_TRUE(backlogKeys(f, 2).isEmpty());
            } },
        { "edit fields of every kind", "ABC-2",
            [](SiteFixture &f) {
                // Mixes the forms a value may take: plain text, a number, a list, and objects that
                // refer to something by name or by id. The null for customfield_10008 is sent as
                // such and clears the field, which takes the issue out of its epic.
                return f.send(Request(Request::UpdateIssue { 1002,
                    QJsonObject { { QStringLiteral("summary"), QStringLiteral("Crash on start") },
                        { QStringLiteral("description"), QStringLiteral("Happens *every* time") },
                        { QStringLiteral("labels"), QJsonArray { QStringLiteral("crash") } },
                        { QStringLiteral("priority"), QJsonObject { { QStringLiteral("name"), QStringLiteral("Low") } } },
                        { QStringLiteral("duedate"), QStringLiteral("2027-01-08") },
                        { QStringLiteral("components"), QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Core") } } } },
                        { QStringLiteral("fixVersions"), QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("300") } } } },
                        { QStringLiteral("customfield_10016"), 5 },
                        { QStringLiteral("customfield_10008"), QJsonValue() },
                        { QStringLiteral("timetracking"), QJsonObject { { QStringLiteral("originalEstimate"), QStringLiteral("2d") },
                                                              { QStringLiteral("remainingEstimate"), QStringLiteral("1d 4h") } } } } }));
            },
            204,
            [](SiteFixture &f) {
                const QJsonObject issue = f.issue(QStringLiteral("ABC-2"));
                const QJsonObject fields = issue.value(QStringLiteral("fields")).toObject();
                EXPECT_EQ(fields.value(QStringLiteral("summary")).toString(), QStringLiteral("Crash on start"));
                // The description is sent as wiki markup; the rendered fields hold the HTML made
                // from it, so *every* must come back in bold.
                EXPECT_EQ(at(issue, "renderedFields").value(QStringLiteral("description")).toString(),
                    QStringLiteral("<p>Happens <b>every</b> time</p>"));
                // Setting the field replaces the whole list. The issue had the labels crash and
                // ui, and ui is gone because it was not sent.
                EXPECT_EQ(fields.value(QStringLiteral("labels")).toArray(), QJsonArray { QStringLiteral("crash") });
                EXPECT_EQ(at(fields, "priority").value(QStringLiteral("name")).toString(), QStringLiteral("Low"));
                EXPECT_EQ(fields.value(QStringLiteral("duedate")).toString(), QStringLiteral("2027-01-08"));
                EXPECT_EQ(keysOf(fields.value(QStringLiteral("components")).toArray()).size(), 1);
                // The version was sent by its id, 300, and must be read back with its name, so the
                // site has to look it up rather than echo what it got.
                EXPECT_EQ(fields.value(QStringLiteral("fixVersions")).toArray().first().toObject().value(QStringLiteral("name")).toString(),
                    QStringLiteral("1.0"));
                EXPECT_EQ(fields.value(QStringLiteral("customfield_10016")).toDouble(), 5.0);
                EXPECT_TRUE(fields.value(QStringLiteral("customfield_10008")).isNull()) << "out of its epic";
                EXPECT_EQ(at(fields, "timetracking").value(QStringLiteral("originalEstimate")).toString(), QStringLiteral("2d"));
                // A working day counts as 8 hours: 1d 4h is 8 + 4 = 12 hours, or 43200 seconds.
                EXPECT_EQ(at(fields, "timetracking").value(QStringLiteral("remainingEstimateSeconds")).toInt(), 12 * 3600);
                // The same custom field is found by its display name in a search, while the edit
                // set it by its id.
                EXPECT_EQ(f.search(QStringLiteral("\"Story Points\" = 5")), QStringList { QStringLiteral("ABC-2") });
            } },
        { "add and remove labels, add a comment", "ABC-2",
            [](SiteFixture &f) {
                URLRequest request(QUrl(QStringLiteral("https://site.invalid/rest/api/2/issue/ABC-2")));
                request.httpMethod = "PUT";
                request.setValue("application/json", "Content-Type");
                // Operations under "update" change a list entry by entry, where a plain value
                // would replace all of it. Here the labels crash and ui lose ui and gain
                // regression, and crash stays though it is not mentioned.
                request.httpBody = QByteArrayLiteral(
                    R"({"update": {"labels": [{"add": "regression"}, {"remove": "ui"}], "comment": [{"add": {"body": "Seen again"}}]}})");
                return f.send(request);
            },
            204,
            [](SiteFixture &f) {
                const QJsonObject fields = f.fields(QStringLiteral("ABC-2"));
                EXPECT_EQ(fields.value(QStringLiteral("labels")).toArray(),
                    (QJsonArray { QStringLiteral("crash"), QStringLiteral("regression") }));
                // One comment comes with the seed and one with this edit.
                EXPECT_EQ(at(fields, "comment").value(QStringLiteral("total")).toInt(), 2);
            } },
        { "assign", "ABC-3",
            [](SiteFixture &f) {
                // A cloud site knows users by account id and a server site by name. Both values
                // mean the same user, so the search below can be the same for the two kinds.
                return f.send(Request(f.isCloud() ? Request::AssignTo { 1003, QStringLiteral("c-3"), std::nullopt }
                                                  : Request::AssignTo { 1003, std::nullopt, QStringLiteral("celia") }));
            },
            204, [](SiteFixture &f) { EXPECT_EQ(f.search(QStringLiteral("assignee = celia ORDER BY key")).first(), QStringLiteral("ABC-3")); } },
        { "comment", "ABC-5",
            [](SiteFixture &f) { return f.send(Request(Request::AddComment { 1005, QStringLiteral("Try _this_:\n{{retry()}}") })); },
            201,
            [](SiteFixture &f) {
                const QJsonObject issue = f.issue(QStringLiteral("ABC-5"));
                const QJsonArray comments = at(at(issue, "fields"), "comment").value(QStringLiteral("comments")).toArray();
                // The issue has no comments before the write, so the new one is alone; the check
                // also guards the index on the next line.
                ASSERT_EQ(comments.size(), 1);
                EXPECT_EQ(at(comments[0], "author").value(QStringLiteral("displayName")).toString(), QStringLiteral("Ann Lee"));
                // Checks three rules of the markup at once: underscores give emphasis, a line
                // break gives a br element followed by a newline, and double braces give
                // monospaced text.
                EXPECT_EQ(at(at(issue, "renderedFields"), "comment").value(QStringLiteral("comments")).toArray().first().toObject()
                              .value(QStringLiteral("body")).toString(),
                    QStringLiteral("<p>Try <em>this</em>:<br/>\n<tt>retry()</tt></p>"));
                EXPECT_EQ(f.search(QStringLiteral("comment ~ retry")), QStringList { QStringLiteral("ABC-5") });
            } },
        { "work log", "ABC-5",
            [](SiteFixture &f) {
                // The time spent can be given as text such as 1h in the fourth value or as seconds
                // in the fifth. This row uses the seconds: 3600 is one hour.
                return f.send(Request(Request::AddWorklog { QStringLiteral("ABC-5"), std::nullopt,
                    QStringLiteral("2026-12-27T09:00:00.000+0100"), std::nullopt, QStringLiteral("3600") }));
            },
            201,
            [](SiteFixture &f) {
                const QJsonObject fields = f.fields(QStringLiteral("ABC-5"));
                // The seed has one work log of this issue, and this is the second. The hour logged
                // brings the time spent from 2h to 3h and the remaining estimate from 4h down to
                // 3h.
                EXPECT_EQ(at(fields, "worklog").value(QStringLiteral("total")).toInt(), 2);
                EXPECT_EQ(at(fields, "timetracking").value(QStringLiteral("timeSpent")).toString(), QStringLiteral("3h"));
                EXPECT_EQ(at(fields, "timetracking").value(QStringLiteral("remainingEstimate")).toString(), QStringLiteral("3h"))
                    << "the remaining estimate goes down by what was logged";
            } },
        { "watch and stop watching", "ABC-3",
            [](SiteFixture &f) {
                // Adds the user to two issues and takes the second one back. ABC-3 must then be
                // found as watched and ABC-1 must not, while ABC-2 and ABC-5 were watched before.
                f.send(Request(Request::AddWatcher { QStringLiteral("ABC-3"), QStringLiteral("ann") }));
                f.send(Request(Request::AddWatcher { QStringLiteral("ABC-1"), QStringLiteral("ann") }));
                return f.send(Request(Request::RemoveWatcher { QStringLiteral("ABC-1"), QStringLiteral("a-1"), QStringLiteral("ann") }));
            },
            204,
            [](SiteFixture &f) {
                EXPECT_TRUE(at(f.fields(QStringLiteral("ABC-3")), "watches").value(QStringLiteral("isWatching")).toBool());
                EXPECT_EQ(f.search(QStringLiteral("watcher = currentUser() ORDER BY key")),
                    (QStringList { QStringLiteral("ABC-2"), QStringLiteral("ABC-3"), QStringLiteral("ABC-5") }));
            } },
        { "flag", "ABC-4", [](SiteFixture &f) { return f.send(Request(Request::FlagIssues { { 1004 }, true })); }, 200,
            [](SiteFixture &f) {
                const QJsonArray issues = at(SiteFixture::object(f.send(Request(Request::BoardIssues { 1 }))), "issuesData")
                                              .value(QStringLiteral("issues"))
                                              .toArray();
                // The board lists ABC-2, ABC-3 and ABC-4 in this order, so index 2 is the flagged
                // issue.
                EXPECT_TRUE(issues[2].toObject().value(QStringLiteral("flagged")).toBool());
                EXPECT_EQ(f.search(QStringLiteral("Flagged is not EMPTY")), QStringList { QStringLiteral("ABC-4") });
            } },
        { "create an issue", "ABC-6",
            [](SiteFixture &f) {
                // Status, reporter and priority are left out on purpose of the checks below: the
                // site has to fill them in with its first status, the signed-in user and the
                // default priority.
                return f.send(Request(Request::CreateIssue { QJsonObject {
                    { QStringLiteral("project"), QJsonObject { { QStringLiteral("key"), QStringLiteral("ABC") } } },
                    { QStringLiteral("issuetype"), QJsonObject { { QStringLiteral("name"), QStringLiteral("Bug") } } },
                    { QStringLiteral("summary"), QStringLiteral("Made here") },
                    { QStringLiteral("labels"), QJsonArray { QStringLiteral("new") } } } }));
            },
            201,
            [](SiteFixture &f) {
                const QJsonObject fields = f.fields(QStringLiteral("ABC-6"));
                EXPECT_EQ(at(fields, "status").value(QStringLiteral("name")).toString(), QStringLiteral("Open"));
                EXPECT_EQ(at(fields, "reporter").value(QStringLiteral("displayName")).toString(), QStringLiteral("Ann Lee"));
                EXPECT_EQ(at(fields, "priority").value(QStringLiteral("name")).toString(), QStringLiteral("Medium"));
                EXPECT_EQ(backlogKeys(f, 1),
                    (QStringList { QStringLiteral("ABC-2"), QStringLiteral("ABC-3"), QStringLiteral("ABC-5"), QStringLiteral("ABC-6") }))
                    << "at the bottom of the backlog";
                EXPECT_EQ(f.search(QStringLiteral("created >= startOfDay() AND labels = new")), QStringList { QStringLiteral("ABC-6") });
            } },
        { "create a sprint", nullptr,
            [](SiteFixture &f) {
                return f.send(Request(Request::CreateSprint { QStringLiteral("Four"), QStringLiteral("Ship it"),
                    QStringLiteral("2027-01-04T08:00:00.000Z"), QStringLiteral("2027-01-15T16:00:00.000Z"), 1 }));
            },
            201,
            [](SiteFixture &f) {
                const QJsonArray sprints = SiteFixture::object(f.send(Request(Request::BoardSprints { 1, 0 }))).value(QStringLiteral("values")).toArray();
                // The new sprint is listed after the two others; the count is checked first
                // because the next line reads index 2.
                ASSERT_EQ(sprints.size(), 3);
                EXPECT_EQ(sprints[2].toObject().value(QStringLiteral("goal")).toString(), QStringLiteral("Ship it"));
            } },
        { "upload", "ABC-3", [&picture](SiteFixture &f) { return f.send(f.upload(1003, picture)); },
            200,
            [](SiteFixture &f) {
                const QJsonObject attachment = f.fields(QStringLiteral("ABC-3")).value(QStringLiteral("attachment")).toArray().first().toObject();
                EXPECT_EQ(attachment.value(QStringLiteral("filename")).toString(), QStringLiteral("sketch.png"));
                EXPECT_EQ(attachment.value(QStringLiteral("mimeType")).toString(), QStringLiteral("image/png"));
                const QUrl content(attachment.value(QStringLiteral("content")).toString());
                // The address comes from the attachment itself and is fetched through the same
                // fixture, which shows that the links the site hands out can be followed.
                const Answer file = f.send(URLRequest(content));
                EXPECT_EQ(file.status, 200);
                EXPECT_TRUE(file.body.startsWith("\x89PNG"));
                // The thumbnail is expected to be the uploaded file itself, byte for byte, not a
                // smaller picture.
                EXPECT_EQ(f.send(URLRequest(QUrl(attachment.value(QStringLiteral("thumbnail")).toString()))).body, file.body);
            } },
        { "delete with its sub-tasks", nullptr, [](SiteFixture &f) { return f.send(Request(Request::DeleteIssue { QStringLiteral("1002") })); },
            204,
            [](SiteFixture &f) {
                // ABC-4 was a sub-task of the deleted ABC-2 and goes with it. The row names no
                // issue, since the loop could not read the date of one that is gone.
                EXPECT_EQ(f.search(QStringLiteral("project = ABC ORDER BY key")),
                    (QStringList { QStringLiteral("ABC-1"), QStringLiteral("ABC-3"), QStringLiteral("ABC-5") }));
                // The activity stream must still answer after the issue some events may be about
                // no longer exists.
                EXPECT_FALSE(QString::fromUtf8(f.send(Request(Request::ServerEvents {})).body).isEmpty());
                EXPECT_EQ(f.fields(QStringLiteral("XYZ-1")).value(QStringLiteral("issuelinks")).toArray().size(), 0)
                    << "its links went with it";
            } },
    };
    for (const WriteCase &row : cases) {
        SiteFixture fixture(GetParam());
        // Set before the write, so that an "updated" date equal to this time can only come from
        // the write and not from the seed.
        fixture.clock = miniNow().addSecs(3600); // later than anything of the seed
        // New events are added at the end of the list, so this count marks where those of the
        // write begin.
        const int eventsBefore = int(fixture.site->state().events.size());
        const Answer answer = row.write(fixture);
        const int expected = row.status ? row.status : (fixture.isCloud() ? 204 : 200);
        // A wrong status ends the whole test, as the reads that follow would then fail for a
        // reason that has nothing to do with them. The name of the row and the start of the body
        // go into the message.
        ASSERT_EQ(answer.status, expected) << row.name << ": " << answer.body.left(300).constData();
        row.read(fixture);
        if (!row.issue)
            continue;
        // Dates are compared as text, so the offset has to match as well as the moment: the site
        // writes them in the time zone Europe/Berlin.
        EXPECT_EQ(fixture.fields(QString::fromLatin1(row.issue)).value(QStringLiteral("updated")).toString(),
            JiraSiteJSON::dateTime(fixture.clock, QTimeZone("Europe/Berlin")))
            << row.name << ": the issue was updated";
        // Kept in a variable so that both iterators below belong to the same list.
        const JiraSiteState state = fixture.site->state();
        EXPECT_TRUE(std::any_of(state.events.begin() + eventsBefore, state.events.end(),
            [&](const JiraSiteState::Event &event) { return event.issueKey == QString::fromLatin1(row.issue); }))
            << row.name << ": the activity stream tells of it";
        // Reads the stream as a client gets it. The check above looks at the new events in the
        // state; this one shows that the key also reaches the answer.
        EXPECT_TRUE(fixture.send(Request(Request::ServerEvents {})).body.contains(row.issue)) << row.name;
    }
}

// A write the site refuses changes nothing: not the fields it could have set, not the date.
TEST_P(JiraSiteWritesKinds, ARefusedWriteChangesNothing)
{
    SiteFixture fixture(GetParam());
    const QJsonObject before = fixture.fields(QStringLiteral("XYZ-1"));
    // The summary alone would be accepted, but labels cannot be set in this project. The site
    // therefore has to check all fields before it stores the first one.
    const Answer answer = fixture.send(Request(Request::UpdateIssue { 2001,
        QJsonObject { { QStringLiteral("summary"), QStringLiteral("Changed") },
            { QStringLiteral("labels"), QJsonArray { QStringLiteral("x") } } } }));
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(SiteFixture::object(answer).value(QStringLiteral("errors")).toObject().value(QStringLiteral("labels")).toString(),
        QStringLiteral("Field 'labels' cannot be set. It is not on the appropriate screen, or unknown."));
    // Compares the complete fields, so the "updated" date is covered along with the summary.
    EXPECT_EQ(fixture.fields(QStringLiteral("XYZ-1")), before);

    // Requests the site must refuse, each with the reason it gives. The message may be just a part
    // of the error text, as with "has subtasks", because it is looked for inside the first error.
    const struct
    {
        const char *name;
        Request request;
        int status;
        const char *message;
    } refused[] = {
        { "empty summary", Request(Request::UpdateIssue { 1002, QJsonObject { { QStringLiteral("summary"), QStringLiteral(" ") } } }),
            400, "You must specify a summary of the issue." },
        { "unknown priority", Request(Request::UpdateIssue { 1002, QJsonObject { { QStringLiteral("priority"), QJsonObject { { QStringLiteral("name"), QStringLiteral("Urgent") } } } } }),
            400, "The priority selected is invalid." },
        { "a sub-task without parent", Request(Request::CreateIssue { QJsonObject {
              { QStringLiteral("project"), QJsonObject { { QStringLiteral("key"), QStringLiteral("ABC") } } },
              { QStringLiteral("issuetype"), QJsonObject { { QStringLiteral("id"), QStringLiteral("5") } } },
              { QStringLiteral("summary"), QStringLiteral("Orphan") } } }),
            400, "Issue type is a sub-task but parent issue key or id not specified." },
        { "an issue type the project has not", Request(Request::CreateIssue { QJsonObject {
              { QStringLiteral("project"), QJsonObject { { QStringLiteral("key"), QStringLiteral("XYZ") } } },
              { QStringLiteral("issuetype"), QJsonObject { { QStringLiteral("name"), QStringLiteral("Epic") } } },
              { QStringLiteral("summary"), QStringLiteral("No") } } }),
            400, "Specify an issue type" },
        { "an empty comment", Request(Request::AddComment { 1002, QStringLiteral("  ") }), 400, "Comment body can not be empty!" },
        { "a work log without time", Request(Request::AddWorklog { QStringLiteral("ABC-2"), std::nullopt, QString(), std::nullopt, std::nullopt }),
            400, "You must indicate the time spent working." },
        { "rank next to itself", Request(Request::Rank { { 1002 }, QStringLiteral("ABC-2"), std::nullopt, 10002 }), 400,
            "An issue cannot be ranked relative to itself." },
        { "into a closed sprint", Request(Request::MoveToSprint { 11, { 1002 } }), 400, "Cannot move issues to a closed sprint." },
        { "a sprint on a Kanban board", Request(Request::CreateSprint { QStringLiteral("S"), std::nullopt, QString(), QString(), 2 }),
            400, "The board does not support sprints." },
        { "delete a parent alone", Request(Request::Custom { QString() }), 400, "has subtasks" },
    };
    for (const auto &row : refused) {
        SiteFixture site(GetParam());
        const JiraSiteState state = site.site->state();
        Answer answer;
        // The custom request in the table is a marker and is not sent. In its place goes a plain
        // DELETE that says nothing about sub-tasks, which has to fail because ABC-2 has ABC-4
        // below it.
        if (row.request.kind() == Request::Case::custom) {
            URLRequest remove(QUrl(QStringLiteral("https://site.invalid/rest/api/2/issue/ABC-2")));
            remove.httpMethod = "DELETE";
            answer = site.send(remove);
        } else {
            answer = site.send(row.request);
        }
        EXPECT_EQ(answer.status, row.status) << row.name;
        EXPECT_TRUE(SiteFixture::firstError(answer).contains(QString::fromUtf8(row.message)))
            << row.name << ": " << qPrintable(SiteFixture::firstError(answer));
        // A refused write leaves no trace in the activity stream. For the rows that would create
        // an issue or a sprint this is the check that matters, as ABC-2 is not involved in them.
        EXPECT_EQ(site.site->state().events.size(), state.events.size()) << row.name;
        // Compares with a newly built site of the same kind instead of an earlier read, which
        // works because two fixtures start from equal seeds.
        EXPECT_EQ(site.fields(QStringLiteral("ABC-2")), SiteFixture(GetParam()).fields(QStringLiteral("ABC-2"))) << row.name;
    }
}

// On a server site an empty or null name unassigns, as a null user does, through an edit and through the
// assign request: it is what the issue's Unassigned row sends there. An unknown name stays refused.
TEST(JiraSiteWritesTest, AServerSiteUnassignsOnAnEmptyName)
{
    // An unassigned issue has a null here, and this helper then returns an empty string. The
    // checks for no assignee look at the field directly, to see the null itself.
    const auto assignee = [](SiteFixture &site, const char *key) {
        return at(site.fields(QString::fromUtf8(key)), "assignee").value(QStringLiteral("name")).toString();
    };
    SiteFixture site(JiraSite::Kind::server);
    ASSERT_EQ(assignee(site, "ABC-1"), QStringLiteral("ann"));
    // A QString() becomes an empty JSON string, not a null; the null name is tried separately
    // below.
    const Answer edited = site.send(Request(Request::UpdateIssue { 1001,
        QJsonObject { { QStringLiteral("assignee"), QJsonObject { { QStringLiteral("name"), QString() } } } } }));
    EXPECT_EQ(edited.status, 204) << qPrintable(SiteFixture::firstError(edited));
    EXPECT_TRUE(site.fields(QStringLiteral("ABC-1")).value(QStringLiteral("assignee")).isNull());
    const Answer nulled = site.send(Request(Request::UpdateIssue { 1005,
        QJsonObject { { QStringLiteral("assignee"), QJsonObject { { QStringLiteral("name"), QJsonValue::Null } } } } }));
    EXPECT_EQ(nulled.status, 204) << qPrintable(SiteFixture::firstError(nulled));
    EXPECT_TRUE(site.fields(QStringLiteral("ABC-5")).value(QStringLiteral("assignee")).isNull());

    // Makes sure there is somebody to remove; otherwise the check after the request would pass
    // even if the request did nothing.
    ASSERT_EQ(assignee(site, "ABC-2"), QStringLiteral("bob"));
    // The account id is left out and the name is present but empty, the form the assign request
    // takes on a server site to unassign.
    const Answer assigned = site.send(Request(Request::AssignTo { 1002, std::nullopt, QString() }));
    EXPECT_EQ(assigned.status, 204) << qPrintable(SiteFixture::firstError(assigned));
    EXPECT_TRUE(site.fields(QStringLiteral("ABC-2")).value(QStringLiteral("assignee")).isNull());

    // An empty name is accepted, but one that belongs to no user must not be taken for it and
    // quietly unassign the issue.
    const Answer unknown = site.send(Request(Request::UpdateIssue { 1003,
        QJsonObject { { QStringLiteral("assignee"), QJsonObject { { QStringLiteral("name"), QStringLiteral("nobody") } } } } }));
    EXPECT_EQ(unknown.status, 400);
}

// Runs each parameterized test of the suite once per kind, including the one defined below this
// line. kindName supplies the last part of the test names.
INSTANTIATE_TEST_SUITE_P(BothKinds, JiraSiteWritesKinds, ::testing::Values(JiraSite::Kind::cloud, JiraSite::Kind::server), kindName);

// Every new object gets an id after every id of the seed: a new comment, work log or
// attachment sorts after the seeded ones of its issue, a new issue, sprint or activity event
// after those of the site.
TEST_P(JiraSiteWritesKinds, NewObjectsGetIdsAfterEverySeededOne)
{
    SiteFixture fixture(GetParam());
    // Puts the ids of issues, comments, work logs, attachments, sprints and events into one list,
    // so that a new id is compared with those of every kind and not just of its own. A new kind of
    // object with an id has to be added here to be covered.
    const auto everyId = [](const JiraSiteState &state) {
        QList<qint64> ids;
        for (const JiraSiteState::Issue &issue : state.issues()) {
            ids.append(issue.id);
            for (const auto &comment : issue.comments)
                ids.append(comment.id);
            for (const auto &worklog : issue.worklogs)
                ids.append(worklog.id);
            for (const auto &attachment : issue.attachments)
                ids.append(attachment.id);
        }
        for (const auto &sprint : state.sprints)
            ids.append(sprint.id);
        for (const auto &event : state.events)
            ids.append(event.id);
        return ids;
    };
    const QList<qint64> seeded = everyId(fixture.site->state());
    // The seed has issues, so the list is not empty and the iterator can be dereferenced.
    const qint64 largest = *std::max_element(seeded.begin(), seeded.end());

    QTemporaryDir folder;
    const QString notes = writeFile(folder, QStringLiteral("notes.txt"), "Meeting notes\n");
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(fixture.send(fixture.upload(1002, notes)).status, 200);
    EXPECT_EQ(fixture.send(Request(Request::AddComment { 1002, QStringLiteral("Later") })).status, 201);
    EXPECT_EQ(fixture.send(Request(Request::AddWorklog { QStringLiteral("ABC-5"), std::nullopt,
                  QStringLiteral("2026-12-27T09:00:00.000+0100"), QStringLiteral("1h"), std::nullopt })).status, 201);
    EXPECT_EQ(fixture.send(Request(Request::CreateIssue { QJsonObject {
                  { QStringLiteral("project"), QJsonObject { { QStringLiteral("key"), QStringLiteral("ABC") } } },
                  { QStringLiteral("issuetype"), QJsonObject { { QStringLiteral("name"), QStringLiteral("Task") } } },
                  { QStringLiteral("summary"), QStringLiteral("Made here") } } })).status, 201);
    EXPECT_EQ(fixture.send(Request(Request::CreateSprint { QStringLiteral("Four"), std::nullopt, QString(), QString(), 1 })).status, 201);

    const QList<qint64> after = everyId(fixture.site->state());
    // At least five more: one for each write above, with the events they cause on top, whose
    // number is left open.
    EXPECT_GE(after.size(), seeded.size() + 5) << "an attachment, a comment, a work log, an issue, a sprint and their events";
    for (const qint64 id : after) {
        // Ids from the seed are passed over; whatever else is in the list was made by the writes
        // and has to be above the largest seeded id.
        if (!seeded.contains(id)) {
            EXPECT_GT(id, largest);
        }
    }
    QStringList bodies;
    for (const QJsonValue &comment : at(fixture.fields(QStringLiteral("ABC-2")), "comment").value(QStringLiteral("comments")).toArray())
        bodies.append(comment.toObject().value(QStringLiteral("body")).toString());
    // The seeded comment comes first and the new one last, the order the larger id is meant to
    // give.
    EXPECT_EQ(bodies, (QStringList { QStringLiteral("Reproduced with the café build"), QStringLiteral("Later") }));
}

// Ranks leave room between any two neighbours however often an issue moves between them.
TEST(JiraSiteWritesTest, RanksAlwaysFitBetweenTheirNeighbours)
{
    // The pair starts as the ranks of two neighbouring issues and is then narrowed from both
    // sides.
    QString low = JiraSiteState::initialRank(1);
    const QString high = JiraSiteState::initialRank(2);
    QString between = high;
    for (int i = 0; i < 200; ++i) {
        // Even rounds lower the upper bound to the new rank and odd rounds raise the lower bound,
        // so the gap shrinks from alternate sides 200 times. Each round builds on the last, which
        // is why a failure stops the test.
        const QString rank = JiraSiteState::rankBetween(low, between);
        ASSERT_LT(low, rank) << i;
        ASSERT_LT(rank, between) << i;
        (i % 2 ? low : between) = rank;
    }
    // An empty string means there is no neighbour on that side: the first call asks for a rank
    // before everything, the second for one after everything.
    EXPECT_LT(JiraSiteState::rankBetween(QString(), QStringLiteral("0001")), QStringLiteral("0001"));
    EXPECT_GT(JiraSiteState::rankBetween(QStringLiteral("zzzz"), QString()), QStringLiteral("zzzz"));
    // Ranks are compared as text, where a plain "10" would sort before "9". Checking each pair of
    // neighbours shows that the first 2000 ranks rise with their number, also where it gains a
    // digit.
    for (qint64 n = 1; n < 2000; ++n)
        ASSERT_LT(JiraSiteState::initialRank(n), JiraSiteState::initialRank(n + 1));
}

} // namespace
