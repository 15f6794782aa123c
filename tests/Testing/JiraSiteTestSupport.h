/*
 * Supplies the small seeded Jira site that tests query, and the helpers that send requests to it.
 * `SiteFixture` reads the JSON of `miniSeed()` against the fixed `miniNow()` and builds a site of
 * the chosen kind. Its helpers build a request, sign it as a person, turn it into the site's own
 * form and call `answer()` directly on the caller's thread. Search and issue helpers then unpack
 * the JSON. The site keeps its state between calls, so a write shows in later reads of the same
 * fixture. `BothKinds` and `kindName()` let one test run on a cloud and a server site.
 */
#pragma once

#include "NetworkKit/Authentication.h"
#include "NetworkKit/Request.h"
#include "Testing/JiraSite.h"
#include "Testing/JiraSiteSeed.h"
#include "Testing/JiraSiteSession.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A small site that each test makes anew: two projects, three people (one with accents in
// her name), a Scrum board with a closed, an active and a future sprint, a Kanban board
// with a backlog, six issues that differ in every field the queries ask about. "Now" is
// fixed, so relative dates are too.
inline const char *miniSeed()
{
    // Tests rely on exact values here: ids, keys, statuses and transition numbers. `SiteFixture`
    // also relies on each password being `pw` and each e-mail being the person's key before
    // `@site.invalid`. Entries refer to each other by name, key or id, so a rename has to be made
    // everywhere. The raw string ends at the first closing parenthesis followed directly by a
    // double quote, so no JSON text may end in a parenthesis. Backslashes reach the JSON parser
    // untouched, which is how the summary of XYZ-1 gets its quotation marks.
    return R"({
 "demo": {"kind": "cloud", "baseUrl": "https://site.invalid", "person": "ann"},
 "title": "Mini",
 "people": [
  {"key": "ann", "accountId": "a-1", "name": "Ann Lee", "email": "ann@site.invalid", "password": "pw", "groups": ["devs"]},
  {"key": "bob", "accountId": "b-2", "name": "Bob Stone", "email": "bob@site.invalid", "password": "pw"},
  {"key": "celia", "accountId": "c-3", "name": "Célia Núñez", "email": "celia@site.invalid", "password": "pw", "groups": ["devs"]}
 ],
 "statuses": [{"id": 1, "name": "Open", "category": "new"}, {"id": 3, "name": "Doing", "category": "indeterminate"},
              {"id": 5, "name": "Done", "category": "done"}],
 "priorities": [{"id": 1, "name": "High"}, {"id": 2, "name": "Medium"}, {"id": 3, "name": "Low"}],
 "resolutions": [{"id": 10000, "name": "Done"}, {"id": 10001, "name": "Won't Do"}],
 "issueTypes": [{"id": 1, "name": "Bug"}, {"id": 3, "name": "Task"}, {"id": 10000, "name": "Epic", "level": 1},
                {"id": 5, "name": "Sub-task", "subtask": true}],
 "linkTypes": [{"id": 10000, "name": "Blocks", "inward": "is blocked by", "outward": "blocks"}],
 "customFields": [{"id": 10002, "name": "Rank", "kind": "rank"}, {"id": 10004, "name": "Sprint", "kind": "sprint"},
                  {"id": 10008, "name": "Epic Link", "kind": "epicLink"}, {"id": 10011, "name": "Epic Name", "kind": "epicName"},
                  {"id": 10021, "name": "Flagged", "kind": "flagged", "options": [{"id": 10019, "value": "Impediment"}]},
                  {"id": 10016, "name": "Story Points", "kind": "number"}],
 "workflows": [{"name": "Flow", "initial": "Open", "transitions": [
   {"id": 11, "name": "Reopen", "to": "Open", "from": ["Doing", "Done"]},
   {"id": 21, "name": "Start", "to": "Doing", "from": ["Open", "Done"]},
   {"id": 31, "name": "Finish", "to": "Done", "from": ["Open", "Doing"]}]}],
 "projects": [
  {"id": 100, "key": "ABC", "name": "Alphabet", "lead": "ann", "workflow": "Flow",
   "components": [{"id": 200, "name": "Core"}], "versions": [{"id": 300, "name": "1.0", "released": false}]},
  {"id": 101, "key": "XYZ", "name": "Omega", "lead": "bob", "workflow": "Flow", "issueTypes": ["Bug", "Task"],
   "editFields": ["summary", "description"]}
 ],
 "filters": [{"id": 1, "name": "Alphabet", "jql": "project = ABC ORDER BY Rank ASC", "owner": "ann"},
             {"id": 2, "name": "Omega", "jql": "project = XYZ", "owner": "bob"}],
 "boards": [
  {"id": 1, "name": "Alphabet board", "type": "scrum", "project": "ABC", "filter": 1,
   "columns": [{"name": "To Do", "statuses": ["Open"]}, {"name": "Doing", "statuses": ["Doing"]}, {"name": "Done", "statuses": ["Done"]}]},
  {"id": 2, "name": "Omega board", "type": "kanban", "project": "XYZ", "filter": 2,
   "columns": [{"id": 21, "name": "Doing", "statuses": ["Doing"]}, {"id": 22, "name": "Done", "statuses": ["Done"]}],
   "backlog": {"column": 20, "statuses": ["Open"]}}
 ],
 "sprints": [{"id": 11, "board": 1, "name": "One", "state": "closed", "start": "-30d 09:00", "end": "-16d 17:00", "complete": "-16d 17:00"},
             {"id": 12, "board": 1, "name": "Two", "state": "active", "start": "-15d 09:00", "end": "+1d 17:00"},
             {"id": 13, "board": 1, "name": "Three", "state": "future"}],
 "issues": [
  {"key": "ABC-1", "id": 1001, "type": "Epic", "summary": "Search everywhere", "status": "Doing", "priority": "High",
   "assignee": "ann", "reporter": "bob", "created": "-20d 10:00", "labels": ["ui"], "epicName": "Search"},
  {"key": "ABC-2", "id": 1002, "type": "Bug", "summary": "Crash on startup after update", "status": "Open", "priority": "High",
   "assignee": "bob", "reporter": "ann", "created": "-10d 09:00", "updated": "-1d 10:00", "labels": ["crash", "ui"],
   "epic": "ABC-1", "sprints": [12], "due": "+2d 00:00", "custom": {"Story Points": 3},
   "description": "The app crashes when the cache is empty.", "watchers": ["ann"],
   "comments": [{"author": "celia", "body": "Reproduced with the café build", "created": "-2d 11:00"}],
   "links": [{"type": "Blocks", "outward": "XYZ-1"}]},
  {"key": "ABC-3", "id": 1003, "type": "Task", "summary": "Write the release notes", "status": "Done", "priority": "Low",
   "reporter": "celia", "created": "-5d 09:00", "sprints": [11, 12], "components": ["Core"], "fixVersions": ["1.0"]},
  {"key": "ABC-4", "id": 1004, "type": "Sub-task", "summary": "Add a test for the crash", "status": "Open", "priority": "Medium",
   "assignee": "ann", "reporter": "ann", "created": "-2h", "parent": "ABC-2", "sprints": [12]},
  {"key": "ABC-5", "id": 1005, "type": "Task", "summary": "Résumé the sync errors", "status": "Doing", "priority": "Medium",
   "assignee": "celia", "reporter": "ann", "created": "-3d 09:00", "labels": ["sync"], "sprints": [13],
   "custom": {"Story Points": 8}, "watchers": ["ann", "bob"], "originalEstimate": "1d", "remainingEstimate": "4h",
   "worklogs": [{"author": "celia", "timeSpent": "2h", "started": "-2d 10:00"}]},
  {"key": "XYZ-1", "id": 2001, "type": "Bug", "summary": "Quoted \"value\" in summary", "status": "Open", "priority": "Low",
   "reporter": "bob", "created": "-30d 09:00", "labels": ["Crash"], "due": "-1d 00:00"}
 ],
 "events": [{"type": "comment", "issue": "ABC-2", "actor": "celia", "did": "commented on", "at": "-2d 11:00"}]
})";
}

// A file of a test's temporary folder with the given bytes, by its path; empty when it
// cannot be written.
inline QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    // The file lives inside the temporary folder and goes with it, so the folder must outlast
    // every use of the path.
    const QString path = folder.filePath(name);
    QFile file(path);
    // Opening for writing empties a file of the same name. A short write counts as a failure too,
    // so a returned path means that all bytes were accepted; the file is closed when the function
    // returns.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// The fixed "now" of the small site: Sunday 27 December 2026, noon, in the site's zone.
inline QDateTime miniNow()
{
    // The zone is named so that the result does not depend on the machine's own. Berlin is one
    // hour ahead of UTC in December, so this is 11:00 UTC.
    return QDateTime(QDate(2026, 12, 27), QTime(12, 0), QTimeZone("Europe/Berlin"));
}

// A site of the small seed (or another) of one kind, and requests to it as the client
// sends them: from the catalogue, signed with a person's Basic credentials.
class SiteFixture
{
public:
    // A seed that does not read is recorded as a failure and leaves `site` null. `ADD_FAILURE` is
    // used because GoogleTest's fatal assertions cannot be used in a constructor.
    explicit SiteFixture(JiraSite::Kind kind, const QByteArray &seedJson = QByteArray(miniSeed()))
        : kind(kind)
    {
        QString problem;
        auto seed = JiraSiteSeed::read(seedJson, miniNow(), QTimeZone("Europe/Berlin"), &problem);
        if (!seed) {
            ADD_FAILURE() << "the seed does not read: " << qPrintable(problem);
            return;
        }
        JiraSite::Options options;
        options.kind = kind;
        options.baseUrl = QStringLiteral("https://site.invalid");
        options.timeZone = QTimeZone("Europe/Berlin");
        // The lambda reads the member at every call, so a test can move time by assigning to
        // `clock`. It holds `this`, so the fixture must stay where it was built and outlive the
        // use of its site.
        options.clock = [this] { return clock; };
        site = std::make_shared<JiraSite>(std::move(seed->state), options);
    }

    bool isCloud() const { return kind == JiraSite::Kind::cloud; }

    // The Basic user name of a person: the e-mail on a cloud site, the key on a server one.
    QString login(const QString &person) const
    {
        return isCloud() ? person + QStringLiteral("@site.invalid") : person;
    }

    // An empty `person` adds no signature, so the request goes out with whatever headers it
    // already has. A `body` that is given, even an empty one, wins over the request's own
    // `httpBody`. The caller's request is left unchanged, since a copy is signed.
    JiraSite::Answer send(const URLRequest &request, const QString &person = QStringLiteral("ann"),
        const std::optional<QByteArray> &body = std::nullopt)
    {
        URLRequest signedRequest = request;
        if (!person.isEmpty())
            signedRequest.setValue(basicAuthorizationValue(login(person), QStringLiteral("pw")), "Authorization");
        return site->answer(JiraSiteSession::siteRequest(signedRequest, body ? body : signedRequest.httpBody));
    }

    JiraSite::Answer send(const Request &request, const QString &person = QStringLiteral("ann"))
    {
        const auto built = request.asURLRequest(QStringLiteral("https://"), QStringLiteral("site.invalid"));
        EXPECT_TRUE(built) << qPrintable(request.caseName());
        // A request that cannot be built yields status 0, which is no HTTP status, so a caller's
        // check of the status fails as well.
        return built ? send(built.value(), person) : JiraSite::Answer { 0, {}, {}, {} };
    }

    // The multipart upload of a file to an issue, as the client sends it.
    URLRequest upload(qint64 issueId, const QString &file) const
    {
        // Builds the request without sending it; the caller passes it to `send()`, which takes the
        // body from `httpBody`.
        auto request = Request(Request::AddAttachment { issueId })
                           .asURLRequest(QStringLiteral("https://"), QStringLiteral("site.invalid"))
                           .value();
        // The same boundary must go into the body and the `Content-Type` header, or the parts
        // cannot be found again.
        const QString boundary = URLSessionProtocol::generateBoundaryString();
        // The session serves here just to build the body; no task is started on it.
        JiraSiteSession session(site);
        request.httpBody = session.createBodyWithParameters(std::nullopt, QStringLiteral("file"),
                                      QList<QUrl> { QUrl::fromLocalFile(file) }, boundary)
                               .value();
        request.setValue("multipart/form-data; boundary=" + boundary.toUtf8(), "Content-Type");
        // Jira refuses attachment uploads without this header, as part of its protection against
        // cross-site requests.
        request.setValue("no-check", "X-Atlassian-Token");
        return request;
    }

    // The text is appended straight to the host, so it has to begin with a slash.
    JiraSite::Answer get(const QString &pathAndQuery, const QString &person = QStringLiteral("ann"))
    {
        return send(URLRequest(QUrl(QStringLiteral("https://site.invalid") + pathAndQuery)), person);
    }

    // The keys of a search's issues, in the site's order; a failure names the answer.
    QStringList search(const QString &jql, const QString &person = QStringLiteral("ann"))
    {
        // The two kinds are searched through different requests, whose arguments also come in a
        // different order.
        const JiraSite::Answer answer = isCloud() ? send(Request(Request::CloudSearch { jql, std::nullopt }), person)
                                                  : send(Request(Request::Search { 0, jql }), person);
        // The failure comes back as a one-element list, so a comparison with the expected keys
        // fails and prints the status and body. The body is filled in last, so a percent sign in
        // it is not taken for a placeholder.
        if (answer.status != 200)
            return { QStringLiteral("status %1: %2").arg(answer.status).arg(QString::fromUtf8(answer.body)) };
        QStringList keys;
        for (const QJsonValue &issue : object(answer).value(QStringLiteral("issues")).toArray())
            keys.append(issue.toObject().value(QStringLiteral("key")).toString());
        return keys;
    }

    // One issue as the issue detail reads it: every field, rendered fields, names and schema.
    QJsonObject issue(const QString &key)
    {
        // Sent as ann, the default person. A status other than 200 is recorded without ending the
        // test, and the body is still returned as an object.
        const JiraSite::Answer answer = send(Request(Request::Issue { key }));
        EXPECT_EQ(answer.status, 200) << qPrintable(key);
        return object(answer);
    }
    // Each call sends a new request, so it shows the issue as it is after any write made before.
    QJsonObject fields(const QString &key) { return issue(key).value(QStringLiteral("fields")).toObject(); }

    // Gives an empty object when the body is not JSON or holds an array; nothing is reported, so
    // check the status where that matters.
    static QJsonObject object(const JiraSite::Answer &answer) { return QJsonDocument::fromJson(answer.body).object(); }
    // The counterpart for endpoints that answer with a list; empty when the body holds anything
    // else.
    static QJsonArray array(const JiraSite::Answer &answer) { return QJsonDocument::fromJson(answer.body).array(); }
    // Looks at the general messages first and at the errors by field after that; the result is
    // empty when there are neither. `QJsonObject` keeps its keys sorted, so with errors for
    // "summary" and "duedate" the text for "duedate" is returned, whatever their order in the
    // body.
    static QString firstError(const JiraSite::Answer &answer)
    {
        const QJsonObject json = object(answer);
        const QJsonArray messages = json.value(QStringLiteral("errorMessages")).toArray();
        if (!messages.isEmpty())
            return messages.first().toString();
        const QJsonObject errors = json.value(QStringLiteral("errors")).toObject();
        return errors.isEmpty() ? QString() : errors.begin().value().toString();
    }

    JiraSite::Kind kind;
    // Declared with its value here so that it is set before the constructor body builds the site
    // that reads it.
    QDateTime clock = miniNow();
    // Shared because servers and sessions are given the same site. A test may put another site
    // here, and the helpers then send to that one.
    std::shared_ptr<JiraSite> site;
};

// Both site kinds, for tests that run on each.
class BothKinds : public ::testing::TestWithParam<JiraSite::Kind>
{
};

// Gives parameterised tests a readable suffix in place of an index. GoogleTest requires these
// names to be unique and free of spaces and punctuation.
inline std::string kindName(const ::testing::TestParamInfo<JiraSite::Kind> &info)
{
    return info.param == JiraSite::Kind::cloud ? "cloud" : "server";
}
