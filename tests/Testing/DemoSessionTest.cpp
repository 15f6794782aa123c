#include "NetworkKit/Request.h"
#include "Testing/URLSessionMock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>

namespace {

const QString kDemo = QStringLiteral(ZUVO_FIXTURES_DIR "/../../scripts/demo");

// The demo that the run script starts answers the requests of signing in, the sidebar and
// the synchronisation of board 1 and of a project search, with bodies that are there.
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
        Request(Request::BoardSprints{1, 0}),    Request(Request::Search{0, QStringLiteral("project = 10001")}),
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

} // namespace
