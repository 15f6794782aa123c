#include "NetworkKit/Request.h"
#include "Services/DemoSession.h"
#include "Services/URLQuery.h"
#include "Testing/URLSessionMock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kDemo = QStringLiteral(ZUVO_FIXTURES_DIR "/../../scripts/demo");

QJsonObject demoFile(const QString &name)
{
    QFile file(kDemo + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The demo that the run script starts answers signing in, the sidebar, the full
// synchronisation of both boards and of both projects (the create metadata in both forms), the site's statuses, epics and
// version, the avatars, icons and attachments the issues name (the avatars and icons also
// in the form the board's cards ask for them), and the writes of the screens
// (transitions, ranks, comments, edits, assignments, work logs) for every issue, and the first
// suggestions of the field editors (people, labels, sprints). Every key is
// a request of the catalogue (or an image address of the answers), and every body is there.
TEST(DemoSessionTest, AnswersTheDemoRequestsFromItsOwnFolder)
{
    QFile file(kDemo + QStringLiteral("/URLSessionMock.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto session = URLSessionMock::decode(file.readAll(), kDemo);
    ASSERT_TRUE(session) << "the demo table decodes";

    QList<Request> requests = {
        Request(Request::CurrentUser{}), Request(Request::RapidViews{}), Request(Request::Projects{}),
        Request(Request::Status{}), Request(Request::EpicPicker{}), Request(Request::ServerInfo{}),
        Request(Request::CloudSearch{QStringLiteral("project = 10001"), {}}),
        Request(Request::Search{0, QStringLiteral("project = 10001")}),
        Request(Request::Rank{{20004}, QStringLiteral("20005"), std::nullopt, 10002}),
        Request(Request::Events{0}), Request(Request::EventsAllRead{}),
    };
    for (qint64 board : {1, 2}) {
        requests += {Request(Request::BoardConfiguration{board}), Request(Request::BoardProjects{board, 0}),
                     Request(Request::BoardEpics{board, 0}), Request(Request::BoardSprints{board, 0}),
                     Request(Request::BoardIssues{board}), Request(Request::BoardBacklog{board})};
    }
    for (qint64 project : {10001, 10002}) {
        const QString id = QString::number(project);
        requests += {Request(Request::Permissions{project, std::nullopt}), Request(Request::CreateMeta{{project}}),
                     Request(Request::CreateMetaIssueTypes{id, 0}),
                     Request(Request::CreateMetaIssueTypeFields{id, QStringLiteral("3"), 0}),
                     Request(Request::CreateMetaIssueTypeFields{id, QStringLiteral("5"), 0})};
    }
    QStringList expectedKeys;
    const QJsonArray issues = demoFile(QStringLiteral("search.json")).value(QStringLiteral("issues")).toArray();
    EXPECT_GE(issues.size(), 40);
    for (const QJsonValue &value : issues) {
        const QJsonObject issue = value.toObject();
        const qint64 id = issue.value(QStringLiteral("id")).toString().toLongLong();
        const QString key = issue.value(QStringLiteral("key")).toString();
        requests += {Request(Request::IssueTransitions{id}), Request(Request::TransitionIssue{id, 11}),
                     Request(Request::AddComment{id, QStringLiteral("Fine.")}), Request(Request::UpdateIssue{id, {}}),
                     Request(Request::AssignTo{id, QStringLiteral("5d1a0000demo"), std::nullopt}),
                     Request(Request::AddWorklog{key, std::nullopt, QStringLiteral("2026-12-01T10:00:00.000+0100"),
                                                 QStringLiteral("1h"), std::nullopt})};
        // The images the answers point at.
        const QJsonObject fields = issue.value(QStringLiteral("fields")).toObject();
        for (const QJsonValue &attachment : fields.value(QStringLiteral("attachment")).toArray()) {
            for (const char *address : {"content", "thumbnail"})
                expectedKeys.append(QUrl(attachment.toObject().value(QLatin1String(address)).toString()).path() + u'?');
        }
        const QJsonObject assignee = fields.value(QStringLiteral("assignee")).toObject();
        if (!assignee.isEmpty()) {
            const QUrl avatar(assignee.value(QStringLiteral("avatarUrls")).toObject().value(QStringLiteral("48x48")).toString());
            expectedKeys.append(avatar.path() + u'?');
            expectedKeys.append(URLSessionMock::requestKey(URLRequest(URLQuery::pngFormatURL(avatar))));
        }
        for (const char *field : {"issuetype", "priority"}) {
            const QUrl icon(fields.value(QLatin1String(field)).toObject().value(QStringLiteral("iconUrl")).toString());
            if (icon.isEmpty())
                continue;
            EXPECT_TRUE(icon.path().endsWith(QStringLiteral(".png"))) << "Qt reads the icons without its SVG module";
            expectedKeys.append(icon.path() + u'?');
            expectedKeys.append(URLSessionMock::requestKey(URLRequest(URLQuery::avatarURL(icon))));
        }
    }
    for (const Request &request : requests)
        expectedKeys.append(URLSessionMock::requestKey(request));
    // The first suggestions of the field editors, as the fields' metadata names them.
    const QString site = QStringLiteral("https://demo.zuvo.invalid");
    QStringList suggestions { QStringLiteral("/rest/api/2/user/search?query="),
        QStringLiteral("/rest/api/1.0/users/picker?fieldName=customfield_10014&showAvatar=true&query=%22%22"),
        QStringLiteral("/rest/api/1.0/labels/suggest?query="),
        QStringLiteral("/rest/greenhopper/1.0/sprint/picker?includeFutureSprints=true&includeHistoricSprints=false&projectId="),
        QStringLiteral("/rest/api/2/user/assignable/search?project=ZUV&query=%22%22"),
        QStringLiteral("/rest/api/2/user/assignable/search?project=SUP&query=%22%22") };
    for (const QJsonValue &value : issues)
        suggestions.append(QStringLiteral("/rest/api/2/user/assignable/search?issueKey=%1&query=%22%22")
                               .arg(value.toObject().value(QStringLiteral("key")).toString()));
    for (const QString &address : std::as_const(suggestions))
        expectedKeys.append(URLSessionMock::requestKey(URLRequest(QUrl(site + address, QUrl::StrictMode))));
    expectedKeys.removeDuplicates();
    const auto table = session->responses();
    QStringList keys = table.keys();
    // Every avatar and icon is answered, also of people who are assigned nothing and of
    // types and priorities no issue has.
    for (const QString &key : std::as_const(keys)) {
        const bool image = key.startsWith(QStringLiteral("/avatars/")) || key.startsWith(QStringLiteral("/images/icons/"));
        if (image && !expectedKeys.contains(key))
            expectedKeys.append(key);
    }
    expectedKeys.sort();
    keys.sort();
    EXPECT_EQ(keys, expectedKeys) << "every key is a request of the catalogue";

    for (auto it = table.begin(); it != table.end(); ++it) {
        for (const URLSessionMock::Response &response : it.value()) {
            ASSERT_TRUE(response.file) << it.key().toStdString();
            const auto data = response.file->data(kDemo);
            ASSERT_TRUE(data) << response.file->name.toStdString();
            if (response.file->extension != File::Extension::json) {
                EXPECT_TRUE(data->startsWith("\x89PNG")) << response.file->name.toStdString();
                continue;
            }
            QJsonParseError error;
            QJsonDocument::fromJson(*data, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << response.file->name.toStdString();
        }
    }

    // The search is paged until a page holds no issues.
    const auto search = table.value(URLSessionMock::requestKey(Request(Request::Search{0, QStringLiteral("x")})));
    ASSERT_GE(search.size(), 2);
    EXPECT_EQ(search[1].file->name, QStringLiteral("search_end"));
}

// The demo session gives each request's answers in order and then starts over, so that the
// demo keeps answering for as long as the program runs.
TEST(DemoSessionTest, GivesEachRequestsAnswersAgainAndAgain)
{
    QFile file(kDemo + QStringLiteral("/URLSessionMock.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto mock = URLSessionMock::decode(file.readAll(), kDemo);
    ASSERT_TRUE(mock);
    DemoSession session(mock->responses(), kDemo);

    URLRequest search(QUrl(QStringLiteral("https://demo.zuvo.invalid/rest/api/2/search")));
    URLRequest unknown(QUrl(QStringLiteral("https://demo.zuvo.invalid/rest/api/2/nothing")));
    QStringList pages;
    for (int i = 0; i < 7; ++i) {
        session.dataTask(search, [&](const std::optional<QByteArray> &data, const auto &, const auto &error) {
            if (error || !data)
                pages.append(QStringLiteral("error"));
            else
                pages.append(QJsonDocument::fromJson(*data).object().value(QStringLiteral("issues")).toArray().isEmpty()
                        ? QStringLiteral("end")
                        : QStringLiteral("issues"));
        });
    }
    EXPECT_EQ(pages.join(u' '), QStringLiteral("issues end issues end issues end issues"));

    bool failed = false;
    session.dataTask(unknown, [&](const auto &, const auto &, const std::optional<URLError> &error) {
        failed = error.has_value();
    });
    EXPECT_TRUE(failed) << "a request the demo has no answer for fails as with the double";
}

// A malformed double in the environment is not silently ignored: the warning says which
// variable and what is wrong with it. Unset, nothing is said; a good one is taken.
TEST(DemoSessionTest, AMalformedEnvironmentDoubleIsReportedWithItsProblem)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
              if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("com.kestrelvale.Zuvo"))
                  warnings.append(text);
          });
    const struct
    {
        const char *value;
        const char *problem;
    } cases[] = {
        {"{responses", "it is no JSON"},
        {"[]", "its top level is no JSON object"},
        {R"({"answers": {}})", R"(it has no object "responses")"},
        {R"({"responses": {"/rest/api/2/myself": {}}})", R"(the answers of "/rest/api/2/myself" are no list)"},
        {R"({"responses": {"/a": [{"dataTask": {}}, {"file": null}]}})", R"(answer 2 of "/a" has no "dataTask")"},
        {R"({"responses": {"/a": [{"dataTask": {}, "file": {"name": "x", "extension": "exe"}}]}})",
         R"(answer 1 of "/a" has a "file" without a name and a known extension)"},
        {R"({"responses": {"/a": [{"dataTask": {}, "error": "meltdown"}]}})", R"(answer 1 of "/a" has an unknown "error")"},
    };
    for (const auto &row : cases) {
        warnings.clear();
        qputenv("URLSessionMock", row.value);
        EXPECT_EQ(DemoSession::fromEnvironment(), nullptr) << row.value;
        ASSERT_EQ(warnings.size(), 1) << row.value;
        EXPECT_TRUE(warnings.first().contains(QStringLiteral("URLSessionMock"))) << warnings.first().toStdString();
        EXPECT_TRUE(warnings.first().contains(QString::fromUtf8(row.problem))) << warnings.first().toStdString();
    }

    warnings.clear();
    qputenv("URLSessionMock", R"({"responses": {"/a": [{"dataTask": {}, "error": null}]}})");
    EXPECT_NE(DemoSession::fromEnvironment(), nullptr);
    qunsetenv("URLSessionMock");
    EXPECT_EQ(DemoSession::fromEnvironment(), nullptr);
    EXPECT_TRUE(warnings.isEmpty());
    qInstallMessageHandler(previous);
}

} // namespace
