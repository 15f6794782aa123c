#include "NetworkKit/Request.h"
#include "Services/DemoSession.h"
#include "Testing/URLSessionMock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kDemo = QStringLiteral(ZUVO_FIXTURES_DIR "/../../scripts/demo");

// The demo that the run script starts answers the requests of signing in, the sidebar and
// the full synchronisation of board 1 and of a project search, with bodies that are there.
TEST(DemoSessionTest, AnswersTheDemoRequestsFromItsOwnFolder)
{
    QFile file(kDemo + QStringLiteral("/URLSessionMock.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto session = URLSessionMock::decode(file.readAll(), kDemo);
    ASSERT_TRUE(session) << "the demo table decodes";

    const QList<Request> requests = {
        Request(Request::CurrentUser{}),         Request(Request::RapidViews{}),
        Request(Request::Projects{}),            Request(Request::BoardConfiguration{1}),
        Request(Request::BoardProjects{1, 0}),   Request(Request::BoardEpics{1, 0}),
        Request(Request::BoardSprints{1, 0}),    Request(Request::Permissions{10001, std::nullopt}),
        Request(Request::BoardIssues{1}),        Request(Request::BoardBacklog{1}),
        Request(Request::CreateMeta{{10001}}),   Request(Request::CloudSearch{QStringLiteral("project = 10001"), {}}),
        Request(Request::Search{0, QStringLiteral("project = 10001")}),
    };
    const auto table = session->responses();
    QStringList expectedKeys;
    for (const Request &request : requests)
        expectedKeys.append(URLSessionMock::requestKey(request));
    QStringList keys = table.keys();
    expectedKeys.sort();
    keys.sort();
    EXPECT_EQ(keys, expectedKeys) << "every key is a request of the catalogue";

    for (auto it = table.begin(); it != table.end(); ++it) {
        for (const URLSessionMock::Response &response : it.value()) {
            ASSERT_TRUE(response.file) << it.key().toStdString();
            const auto data = response.file->data(kDemo);
            ASSERT_TRUE(data) << response.file->name.toStdString();
            QJsonParseError error;
            QJsonDocument::fromJson(*data, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << response.file->name.toStdString();
        }
    }

    // The search is paged until a page holds no issues.
    const auto search = table.value(URLSessionMock::requestKey(requests.last()));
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
