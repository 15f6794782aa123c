/*
 * Starts the demo site from its seed folder and talks to it through JiraAPIClient, the way the
 * application does. The helpers ask() and load() turn callbacks into blocking calls, so each test
 * reads as a sequence of requests and checks. The first test also gathers image addresses from the
 * answers as it goes and loads them at its end, so its requests have to come first. Others write
 * to the site and read the change back, feed faulty environment variables and seeds and compare
 * the reported problem, and pin down how seed dates are computed.
 */
#include "Accounts/AccountManager.h"
#include "Modules/PullRequests/PullRequestsInteractor.h"
#include "NetworkKit/Authentication.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Services/DemoSession.h"
#include "Services/URLQuery.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/JiraSiteSeed.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <functional>

namespace {

// ZUVO_FIXTURES_DIR has to be a string literal, since it is joined with the relative path at
// compile time; the seed lies two levels above the fixtures.
const QString kDemo = QStringLiteral(ZUVO_FIXTURES_DIR "/../../scripts/demo");

// Copies of what a completion was handed, kept so that they can be checked after the callback has
// returned. All three stay empty if no answer came in time.
struct Received
{
    std::optional<QByteArray> data;
    std::optional<URLResponse> response;
    std::optional<ZuvoDataKitError> error;
};

// One request through the REST client on the demo session, as the program sends it.
Received ask(const std::function<void(JiraAPIClient::Completion)> &call)
{
    Received received;
    bool done = false;
    // The completion copies its arguments first and raises the flag last, so the wait below ends
    // only when the result is complete.
    call([&](const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
             const std::optional<ZuvoDataKitError> &error) {
        received = { data, response, error };
        done = true;
    });
    // The wait runs the event loop for up to ten seconds. A timeout is recorded as a failure but
    // does not stop the test; the caller then gets an empty Received.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    return received;
}

// An image straight from the session, as the image loader asks for it: status and body.
std::pair<int, QByteArray> load(URLSessionProtocol &session, const QUrl &url, const CurrentAccountValues &account)
{
    // Atomic, so that the completion may run on another thread: status and body are written before
    // the flag, and whoever sees the flag set also sees them.
    std::atomic<bool> done = false;
    int status = 0;
    QByteArray body;
    URLRequest request(url);
    authenticateIfNeeded(request, account);
    session.dataTask(request, [&](const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                                          const std::optional<URLError> &) {
        // An answer without a response becomes status 0, which fails the caller's check for 200;
        // the error itself is not passed on.
        status = response ? response->statusCode : 0;
        body = data.value_or(QByteArray());
        done = true;
    })->resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    return { status, body };
}

// The addresses of every image an answer names: avatars, icons, attachments, thumbnails.
void collectImages(const QJsonValue &value, QSet<QString> &images)
{
    // Walks the whole JSON tree: strings are tested, arrays and objects are descended into, and
    // numbers, booleans and nulls fall through. The set drops repeated addresses, so an avatar
    // named by many issues is loaded once.
    if (value.isString()) {
        const QString text = value.toString();
        // The host prefix leaves out links to other sites, and the path parts leave out links to
        // pages such as a browse address.
        if (text.startsWith(u"https://demo.zuvo.invalid/") && (text.contains(u"/images/") || text.contains(u"/secure/")))
            images.insert(text);
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collectImages(element, images);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectImages(it.value(), images);
    }
}

// The demo that the run script starts: the seed of scripts/demo reads, and the site answers
// what the program asks at its start and in both boards' synchronisation, with the size
// and look of the demo (two projects, two boards, forty issues), and every image an answer
// names is there.
TEST(DemoSessionTest, TheDemoSiteAnswersTheProgramFromItsSeed)
{
    QString problem;
    auto demo = DemoSession::fromSeedFolder(kDemo, &problem);
    // Fatal, because demo is dereferenced from here on; the message carries the reason the seed
    // was refused.
    ASSERT_TRUE(demo) << qPrintable(problem);
    EXPECT_EQ(demo->account.hostname, QStringLiteral("demo.zuvo.invalid"));
    EXPECT_EQ(demo->account.accountType, AccountType::cloud);
    auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    // The client is handed the account manager rather than the account, so the demo's values are
    // made current before the first request.
    accounts->setCurrentAccountValues(demo->account);
    JiraAPIClient client(accounts, demo->session);

    // Filled by json() with each answer that passes through it. A request sent directly with ask()
    // would add nothing to the image check at the end.
    QSet<QString> images;
    // Checks one answer and returns it parsed. The failures are not fatal: a missing response
    // counts as status 0 and missing data as an empty document, so the remaining requests still
    // run and each failure is labelled with what was asked.
    const auto json = [&](const Received &received, const char *what) {
        EXPECT_FALSE(received.error) << what << ": " << qPrintable(received.error ? received.error->description() : QString());
        EXPECT_EQ(received.response ? received.response->statusCode : 0, 200) << what;
        const QJsonDocument document = QJsonDocument::fromJson(received.data.value_or(QByteArray()));
        EXPECT_FALSE(document.isNull()) << what;
        // An answer may be an array, as for the projects, or an object, as for the boards; both
        // are wrapped in a value so that one walker serves them.
        collectImages(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), images);
        return document;
    };
    // Here the scheme, host and credentials are passed explicitly. The optionals are dereferenced
    // unchecked, so the demo account must have both a user name and a password.
    EXPECT_EQ(json(ask([&](auto done) { client.currentUser(QStringLiteral("https://"), QStringLiteral("demo.zuvo.invalid"),
                            *demo->account.username, *demo->account.password, done); }), "myself")
                  .object().value(QStringLiteral("displayName")).toString(),
        QStringLiteral("Dana Demo"));
    EXPECT_EQ(json(ask([&](auto done) { client.projects(done); }), "projects").array().size(), 2);
    EXPECT_EQ(json(ask([&](auto done) { client.rapidViews(done); }), "boards").object().value(QStringLiteral("views")).toArray().size(), 2);
    json(ask([&](auto done) { client.fetchStatus(done); }), "statuses");
    json(ask([&](auto done) { client.epicPicker(done); }), "epics");
    json(ask([&](auto done) { client.serverInfo(done); }), "server");
    // A lower bound, so the seed can gain events without breaking the test.
    EXPECT_GE(json(ask([&](auto done) { client.fetchEvents(0, done); }), "events").object().value(QStringLiteral("values")).toArray().size(), 3);
    for (qint64 board : { 1, 2 }) {
        json(ask([&](auto done) { client.boardConfiguration(board, done); }), "configuration");
        json(ask([&](auto done) { client.boardProjects(board, 0, done); }), "board projects");
        json(ask([&](auto done) { client.boardEpics(board, 0, done); }), "board epics");
        json(ask([&](auto done) { client.boardIssues(board, done); }), "columns");
        json(ask([&](auto done) { client.backlog(board, done); }), "backlog");
    }
    // Sprints are asked of board 1 only, outside the loop over both boards.
    json(ask([&](auto done) { client.boardSprints(1, 0, done); }), "sprints");
    // The ids are kept as text because the two create-meta calls take text; only the permissions
    // call needs a number.
    for (const char *project : { "10001", "10002" }) {
        json(ask([&](auto done) { client.permissions(QString::fromLatin1(project).toLongLong(), std::nullopt, done); }), "permissions");
        json(ask([&](auto done) { client.createMetaIssueTypes(QString::fromLatin1(project), 0, done); }), "issue types");
        json(ask([&](auto done) { client.createMetaIssueTypeFields(QString::fromLatin1(project), QStringLiteral("10001"), 0, done); }),
            "fields");
    }
    // The query names both projects and starts at offset 0, so it covers the whole demo.
    const QJsonObject page = json(ask([&](auto done) { client.search(QStringLiteral("project in (ZUV, SUP) ORDER BY key"), 0, done); }),
        "search").object();
    const QJsonArray issues = page.value(QStringLiteral("issues")).toArray();
    EXPECT_EQ(issues.size(), 40);
    // Together with the size above, this shows that the forty issues fit into one page and no
    // further request is needed.
    EXPECT_TRUE(page.value(QStringLiteral("isLast")).toBool());
    // Totals over all issues, which show that the seed holds enough of each kind of content to
    // fill the screens.
    int comments = 0, worklogs = 0, attachments = 0, links = 0, subtasks = 0;
    for (const QJsonValue &issue : issues) {
        const QJsonObject fields = issue.toObject().value(QStringLiteral("fields")).toObject();
        // Comments and work logs arrive as objects with their own total, whereas attachments and
        // links are plain arrays and are counted by size.
        comments += fields.value(QStringLiteral("comment")).toObject().value(QStringLiteral("total")).toInt();
        worklogs += fields.value(QStringLiteral("worklog")).toObject().value(QStringLiteral("total")).toInt();
        attachments += int(fields.value(QStringLiteral("attachment")).toArray().size());
        links += int(fields.value(QStringLiteral("issuelinks")).toArray().size());
        // The boolean adds 1 for a subtask and 0 otherwise.
        subtasks += fields.value(QStringLiteral("issuetype")).toObject().value(QStringLiteral("subtask")).toBool();
    }
    // Minimums leave room for the seed to grow; the exact counts of attachments and subtasks have
    // to be changed together with the seed.
    EXPECT_GE(comments, 10);
    EXPECT_GE(worklogs, 8);
    EXPECT_EQ(attachments, 6); // five pictures and a video
    EXPECT_GE(links, 6);
    EXPECT_EQ(subtasks, 4);

    // A search for a word, in any case, finds the demo's issues that speak of it.
    const struct
    {
        // The first query looks through an issue's texts and finds four issues, the second looks
        // at summaries only and finds two of those. The second also writes the word in capitals,
        // so it passes only if case is ignored.
        const char *jql;
        // Keys in the expected order, separated by single spaces. Ordering by key compares the
        // number as a number: ZUV-9 comes before ZUV-19, and ZUV-4 before both, where plain text
        // order would put ZUV-19 first.
        const char *keys;
    } searches[] = {
        { "text ~ \"sync\" ORDER BY key", "SUP-3 ZUV-4 ZUV-9 ZUV-19" },
        { "summary ~ SYNC ORDER BY key", "ZUV-4 ZUV-9" },
    };
    for (const auto &search : searches) {
        QStringList found;
        for (const QJsonValue &issue : json(ask([&](auto done) { client.search(QString::fromLatin1(search.jql), 0, done); }), search.jql)
                 .object().value(QStringLiteral("issues")).toArray())
            found.append(issue.toObject().value(QStringLiteral("key")).toString());
        // Compares lists, so a missing issue, an extra one and a wrong order all fail.
        EXPECT_EQ(found, QString::fromLatin1(search.keys).split(u' ')) << search.jql;
    }

    // Every avatar and icon, and the attachments with their thumbnails, also in the form the
    // cards ask for them.
    EXPECT_GE(images.size(), 20);
    // The const view keeps the loop from detaching the implicitly shared set, which would copy it.
    for (const QString &address : std::as_const(images)) {
        // Each address is loaded twice, as the answer gave it and as pngFormatURL() rewrites it,
        // so the site has to answer both forms.
        for (const QUrl &url : { QUrl(address), URLQuery::pngFormatURL(QUrl(address)) }) {
            // The session is taken from the client, so the images come from the same one that
            // served the answers. The signature check below goes by the original address, not by
            // the rewritten one, so a video is expected to stay a video in both forms.
            const auto [status, data] = load(*client.urlSession(), url, demo->account);
            EXPECT_EQ(status, 200) << qPrintable(url.toString());
            // The one video is an Ogg clip; everything else a PNG.
            EXPECT_TRUE(data.startsWith(address.endsWith(u".ogv") ? QByteArray("OggS") : QByteArray("\x89PNG")))
                << qPrintable(url.toString());
        }
    }
}

// What the issue detail's popover asks of the demo: an issue's pull requests, host by
// host, in the form the panel reads; a work log and the estimates, which the next search
// shows.
TEST(DemoSessionTest, TheDemoAnswersThePullRequestsAndKeepsWorkLogsAndEstimates)
{
    QString problem;
    auto demo = DemoSession::fromSeedFolder(kDemo, &problem);
    ASSERT_TRUE(demo) << qPrintable(problem);
    auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    accounts->setCurrentAccountValues(demo->account);
    JiraAPIClient client(accounts, demo->session);

    using DevelopmentStatus::ApplicationType;
    // Asks for one host's pull requests and flattens each to "id status address", so that a single
    // list comparison covers the number of entries, their order and their three fields. Missing
    // data is parsed as an empty body.
    const auto pullRequests = [&](ApplicationType type) {
        const Received received = ask([&](auto done) {
            // 20006 is the id of the issue whose key is ZUV-6. The calls below use whichever of
            // the two their endpoint takes, and all concern this one issue.
            client.developmentStatus(20006, type, DevelopmentStatus::DataType::pullRequest, done);
        });
        EXPECT_FALSE(received.error);
        QStringList shown;
        for (const PullRequest &pullRequest : PullRequestsInteractor::parsePullRequests(received.data.value_or(QByteArray())))
            shown.append(pullRequest.id + u' ' + pullRequest.status + u' ' + pullRequest.url);
        return shown;
    };
    EXPECT_EQ(pullRequests(ApplicationType::gitHub),
        QStringList { u"#44 OPEN https://github.demo.zuvo.invalid/kestrelvale/zuvo-desktop/pull/44"_qs });
    EXPECT_EQ(pullRequests(ApplicationType::gitlab),
        QStringList { u"!8 DECLINED https://gitlab.demo.zuvo.invalid/zuvo/desktop/-/merge_requests/8"_qs });
    // A host without pull requests answers with an empty list; the lambda has already checked that
    // there was no error.
    EXPECT_TRUE(pullRequests(ApplicationType::bitbucket).isEmpty());

    const Received logged = ask([&](auto done) {
        client.addWorklog(u"ZUV-6"_qs, u"Review"_qs, u"2026-01-05T07:30:00.000+0000"_qs, u"1h 30m"_qs, std::nullopt, done);
    });
    EXPECT_FALSE(logged.error);
    // 201 stands for a created resource, the new work log.
    EXPECT_EQ(logged.response ? logged.response->statusCode : 0, 201);
    const Received estimated = ask([&](auto done) {
        // Only the two estimates are sent, nested under timetracking as Jira's edit request
        // expects.
        client.updateIssue(20006,
            QJsonObject { { u"timetracking"_qs,
                QJsonObject { { u"originalEstimate"_qs, u"2d"_qs }, { u"remainingEstimate"_qs, u"1d 4h"_qs } } } },
            done);
    });
    EXPECT_FALSE(estimated.error);
    // 204 is a success without a body, so the stored values can be seen only by asking again.
    EXPECT_EQ(estimated.response ? estimated.response->statusCode : 0, 204);

    // Sent after both writes have been answered; searching earlier could show the issue as it was
    // before.
    const Received found = ask([&](auto done) { client.search(u"key = ZUV-6"_qs, 0, done); });
    // A missing step in this chain yields an empty value instead of a crash, so a failed search
    // shows up in the comparisons that follow.
    const QJsonObject fields = QJsonDocument::fromJson(found.data.value_or(QByteArray()))
                                   .object().value(u"issues"_qs).toArray().first().toObject().value(u"fields"_qs).toObject();
    const QJsonObject tracking = fields.value(u"timetracking"_qs).toObject();
    EXPECT_EQ(tracking.value(u"originalEstimate"_qs).toString(), u"2d"_qs);
    EXPECT_EQ(tracking.value(u"remainingEstimate"_qs).toString(), u"1d 4h"_qs);
    const QJsonArray worklogs = fields.value(u"worklog"_qs).toObject().value(u"worklogs"_qs).toArray();
    ASSERT_FALSE(worklogs.isEmpty());
    // The issue may hold older work logs, so the new one is looked for at the end of the list.
    EXPECT_EQ(worklogs.last().toObject().value(u"timeSpent"_qs).toString(), u"1h 30m"_qs);
    EXPECT_EQ(worklogs.last().toObject().value(u"comment"_qs).toString(), u"Review"_qs);
}

// A variable that is set but cannot be read is reported, with what is wrong, and the
// program uses the network; unset, nothing is said. The seed's own faults are named.
TEST(DemoSessionTest, AnEnvironmentThatCannotBeReadIsReportedWithItsProblem)
{
    // Static because the message handler is a plain function pointer: its lambda can capture
    // nothing and reaches only variables with static storage.
    static QStringList warnings;
    // A static list outlives the test, so it is emptied in case the test is run repeatedly in one
    // process.
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
              // Only warnings of the program's own category are collected. Everything else is
              // dropped while the handler is installed, so unrelated Qt messages cannot disturb
              // the counts.
              if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("com.kestrelvale.Zuvo.app"))
                  warnings.append(text);
          });
    const struct
    {
        // A row sets one variable to one unusable value. The rows go from text that does not
        // parse, through JSON without the needed object and an answer with an unknown error, to a
        // folder that does not exist.
        const char *variable;
        const char *value;
        // A part of the expected warning, which may say more around it. Answers are counted from
        // one in the message: the first and only answer of "/a" is reported as answer 1.
        const char *problem;
    } cases[] = {
        { "URLSessionMock", "{responses", "it is no JSON" },
        { "URLSessionMock", R"({"answers": {}})", R"(it has no object "responses")" },
        { "URLSessionMock", R"({"responses": {"/a": [{"dataTask": {}, "error": "meltdown"}]}})", R"(answer 1 of "/a" has an unknown "error")" },
        { "ZUVO_DEMO_SITE", "/nowhere/at/all", "cannot be read" },
    };
    for (const auto &row : cases) {
        warnings.clear();
        qputenv(row.variable, row.value);
        EXPECT_FALSE(DemoSession::fromEnvironment()) << row.value;
        // Unset before the fatal check below, so that neither the next row nor another test finds
        // the variable still set.
        qunsetenv(row.variable);
        // Exactly one warning per fault; the check is fatal because first() needs a list that is
        // not empty.
        ASSERT_EQ(warnings.size(), 1) << row.value;
        EXPECT_TRUE(warnings.first().contains(QString::fromLatin1(row.variable))) << qPrintable(warnings.first());
        EXPECT_TRUE(warnings.first().contains(QString::fromUtf8(row.problem))) << qPrintable(warnings.first());
    }
    warnings.clear();
    // The counterpart to the "meltdown" row: a null error is accepted and means that the answer
    // has none.
    qputenv("URLSessionMock", R"({"responses": {"/a": [{"dataTask": {}, "error": null}]}})");
    EXPECT_TRUE(DemoSession::fromEnvironment());
    qunsetenv("URLSessionMock");
    qputenv("ZUVO_DEMO_SITE", kDemo.toLocal8Bit());
    EXPECT_TRUE(DemoSession::fromEnvironment());
    // Checked while the session that came from the demo folder is the latest one created.
    EXPECT_TRUE(DemoSession::isSiteActive());
    qunsetenv("ZUVO_DEMO_SITE");
    EXPECT_FALSE(DemoSession::fromEnvironment());
    // Covers the last three calls together: neither the two usable settings nor the unset
    // environment may have produced a warning.
    EXPECT_TRUE(warnings.isEmpty());
    // Puts the earlier handler back, so the messages of later tests are no longer collected here.
    qInstallMessageHandler(previous);

    const struct
    {
        const char *seed;
        // The rows reach ever later checks. The fourth lacks issue types and fails at "Bug"; the
        // fifth adds them and fails at the date "yesterday"; the sixth has a readable date and
        // fails at its parent P-9. A new check in the reader may therefore need the earlier rows
        // completed, or they will report a different problem.
        const char *problem;
    } seeds[] = {
        { "[]", "it is no JSON object" },
        { R"({"demo": {"person": "zoe"}})", "the demo's person \"zoe\" is not one of the people" },
        { R"({"statuses": [{"id": 1, "name": "Open", "category": "maybe"}]})", "the status category \"maybe\" is unknown" },
        { R"({"people": [{"key": "a"}], "statuses": [{"id": 1, "name": "Open"}], "workflows": [{"name": "W"}],
              "projects": [{"id": 1, "key": "P", "workflow": "W"}],
              "issues": [{"key": "P-1", "type": "Bug", "status": "Open", "created": "-1d"}]})",
            "the issue \"P-1\": the issue type \"Bug\" is not one of the site's" },
        { R"({"people": [{"key": "a"}], "statuses": [{"id": 1, "name": "Open"}], "issueTypes": [{"id": 1, "name": "Bug"}],
              "workflows": [{"name": "W"}], "projects": [{"id": 1, "key": "P", "workflow": "W"}],
              "issues": [{"key": "P-1", "type": "Bug", "status": "Open", "created": "yesterday"}]})",
            "the date \"yesterday\" of the issue \"P-1\" is none of the seed's forms" },
        { R"({"people": [{"key": "a"}], "statuses": [{"id": 1, "name": "Open"}], "issueTypes": [{"id": 1, "name": "Bug"}],
              "workflows": [{"name": "W"}], "projects": [{"id": 1, "key": "P", "workflow": "W"}],
              "issues": [{"key": "P-1", "type": "Bug", "status": "Open", "created": "-1d", "parent": "P-9"}]})",
            "the issue \"P-1\" names \"P-9\", which is not one of the issues" },
    };
    for (const auto &row : seeds) {
        // Fresh for each row, so a message left from the row before cannot satisfy the check.
        QString problem;
        EXPECT_FALSE(JiraSiteSeed::read(row.seed, QDateTime::currentDateTime(), QTimeZone::utc(), &problem)) << row.seed;
        EXPECT_TRUE(problem.contains(QString::fromUtf8(row.problem))) << qPrintable(problem);
    }
}

// The seed's dates are relative to the day the site starts, so that the demo stays recent.
TEST(DemoSessionTest, SeedDatesAreRelativeToTheStart)
{
    const QTimeZone zone("Europe/Berlin");
    // A fixed noon late in December makes the results exact and lets a few days lead into the next
    // year.
    const QDateTime now(QDate(2026, 12, 27), QTime(12, 0), zone);
    // A clock time replaces that of the start: fourteen days before 27 December is the 13th, at
    // 10:07 instead of 12:00.
    EXPECT_EQ(JiraSiteSeed::date(QStringLiteral("-14d 10:07"), now, zone), QDateTime(QDate(2026, 12, 13), QTime(10, 7), zone));
    // Five days on crosses the year's end, to midnight on 1 January 2027 in the given zone.
    EXPECT_EQ(JiraSiteSeed::date(QStringLiteral("+5d 00:00"), now, zone), QDateTime(QDate(2027, 1, 1), QTime(0, 0), zone));
    // Without a clock time the offset counts from the very moment of the start: three hours before
    // 12:00 is 09:00.
    EXPECT_EQ(JiraSiteSeed::date(QStringLiteral("-3h"), now, zone), now.addSecs(-3 * 3600));
    // The leading sign applies to the whole expression: one week and two days are nine days back,
    // not seven back and two forward.
    EXPECT_EQ(JiraSiteSeed::date(QStringLiteral("-1w 2d"), now, zone), now.addDays(-9));
    // An absolute date keeps its own offset, so 10:00 at +0100 equals 09:00 UTC. QDateTime
    // compares moments, so the differing zones do not matter.
    EXPECT_EQ(JiraSiteSeed::date(QStringLiteral("2026-12-01T10:00:00.000+0100"), now, zone),
        QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc()));
    // A date alone means midnight in the site's zone, not in UTC.
    EXPECT_EQ(JiraSiteSeed::date(QStringLiteral("2026-12-01"), now, zone), QDateTime(QDate(2026, 12, 1), QTime(0, 0), zone));
    // Unknown text gives an invalid date instead of falling back to the start, which lets a caller
    // report it.
    EXPECT_FALSE(JiraSiteSeed::date(QStringLiteral("soon"), now, zone).isValid());
}

} // namespace
