/*
 * Tests a URL session that answers from a table instead of the network. A request becomes a key of
 * path and sorted query, the key picks a list of answers, and each call takes the next one, hands
 * its body, response and error to the completion and returns a task. The cases cover the keys, the
 * order in which answers are used up, bodies read from the fixture folder, calls from several
 * threads, and the JSON form that carries a table through the environment. Environment variables
 * and the message handler are process-wide, so the cases that set them also reset them.
 */
#include "Testing/ProcessInfo.h"
#include "Testing/URLSessionMock.h"
#include "LogLines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <thread>

namespace {

// The build defines ZUVO_FIXTURES_DIR as a string literal; the compiler joins it with the
// subfolder.
const QString kResources = QStringLiteral(ZUVO_FIXTURES_DIR "/accounts/mock");

URLRequest request(const char *url)
{
    return URLRequest(QUrl(QString::fromUtf8(url)));
}

// What one completion received.
struct Delivery
{
    // Optionals keep "nothing delivered" apart from an empty body, which would be a value.
    std::optional<QByteArray> data;
    std::optional<URLResponse> response;
    std::optional<URLError> error;
    // Counts the completion's runs, so a test can tell no call from one call with three empty
    // arguments.
    int calls = 0;
};

// The handler keeps a reference to the delivery, so the Delivery must outlive every call of the
// handler. A second call overwrites the first one's values and shows only in the counter.
URLSessionCompletionHandler into(Delivery &delivery)
{
    return [&delivery](const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                       const std::optional<URLError> &error) {
        delivery.data = data;
        delivery.response = response;
        delivery.error = error;
        ++delivery.calls;
    };
}

struct KeyCase
{
    const char *name;
    const char *url;
    const char *key;
};

// GoogleTest finds this by argument lookup and prints the case's name on a failure instead of the
// bytes of the struct.
void PrintTo(const KeyCase &c, std::ostream *out)
{
    *out << c.name;
}

class RequestKeyTest : public testing::TestWithParam<KeyCase>
{};

TEST_P(RequestKeyTest, KeyOfTheRequest)
{
    EXPECT_EQ(URLSessionMock::requestKey(request(GetParam().url)), QString::fromUtf8(GetParam().key));
}

// The key is a lookup text, not a URL that could be parsed again: in "project = X&Y" the decoded &
// stands bare. Items are applied from left to right by name: a=1&a=2 leaves a=2, and a=1&a leaves
// nothing, so "/p?" remains. The question mark is there even without a query, hence "?" for an
// empty URL. The case names become part of the test names, so they must be unique and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, RequestKeyTest,
    testing::Values(
        KeyCase{"noQueryStillHasTheQuestionMark", "https://site.example/rest/api/2/myself", "/rest/api/2/myself?"},
        KeyCase{"schemeHostAndPortAreNotPartOfIt", "http://other.example:8080/rest/api/2/myself?",
                "/rest/api/2/myself?"},
        KeyCase{"namesSortedAscending", "https://s/rest/agile/1.0/board/7/sprint?startAt=0&maxResults=150&state=active,future",
                "/rest/agile/1.0/board/7/sprint?maxResults=150&startAt=0&state=active,future"},
        KeyCase{"trailingSlashDropped", "https://s/rest/mobile/events/3.0/?startAt=0", "/rest/mobile/events/3.0?startAt=0"},
        KeyCase{"laterItemReplacesEarlier", "https://s/p?a=1&a=2", "/p?a=2"},
        KeyCase{"itemWithoutValueRemovesName", "https://s/p?a=1&a", "/p?"},
        KeyCase{"emptyValueIsAValue", "https://s/p?a=", "/p?a="},
        KeyCase{"percentEscapesDecoded", "https://s/rest/api/2/issue/A%20B?jql=project%20%3D%20X%26Y",
                "/rest/api/2/issue/A B?jql=project = X&Y"},
        KeyCase{"plusKept", "https://s/p?q=a+b", "/p?q=a+b"},
        KeyCase{"noURL", "", "?"}),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

TEST(URLSessionMockTest, AnswersInOrderThenReportsTheKeyUsedUp)
{
    const QString key = QStringLiteral("/rest/agile/1.0/board?startAt=0");
    // One key with two answers: first a body without error, then an error without body. The calls
    // below must get them in this order.
    URLSessionMock session({{key,
                             {URLSessionMock::Response(File(QStringLiteral("myself"), File::Extension::json)),
                              URLSessionMock::Response(std::nullopt, NetworkError::internalServerError)}}},
                           kResources);
    LogLines log("com.kestrelvale.Zuvo.site");

    Delivery first;
    session.dataTask(request("https://s/rest/agile/1.0/board?startAt=0"), into(first));
    // The completion runs inside dataTask, so the tests can read a Delivery straight after the
    // call without waiting for an event loop.
    ASSERT_EQ(first.calls, 1) << "the completion ran before dataTask returned";
    ASSERT_TRUE(first.data);
    EXPECT_TRUE(first.data->contains("\"emailAddress\": \"admin@example.com\""));
    EXPECT_FALSE(first.response);
    EXPECT_FALSE(first.error);

    Delivery second;
    session.dataTask(request("https://s/rest/agile/1.0/board?startAt=0"), into(second));
    EXPECT_FALSE(second.data);
    ASSERT_TRUE(second.response);
    // internalServerError is delivered twice over: as a response with status 500 and as an error.
    // The first answer, which had no error, came without a response.
    EXPECT_EQ(second.response->statusCode, 500);
    ASSERT_TRUE(second.error);
    EXPECT_EQ(second.error->localizedDescription, QStringLiteral("Server internal error"));

    Delivery third;
    // The body is not part of the key. This call fails because both answers are used up, and its
    // body serves only to show up in the log line checked below.
    URLRequest withBody = request("https://s/rest/agile/1.0/board?startAt=0");
    withBody.httpBody = QByteArray("{\"a\":1}");
    session.dataTask(withBody, into(third));
    EXPECT_FALSE(third.data);
    EXPECT_FALSE(third.response);
    ASSERT_TRUE(third.error);
    EXPECT_EQ(third.error->localizedDescription, description(NetworkError::invalidRequest));
    // The key keeps its empty list, which lets the log tell a used-up key ("true") from an unknown
    // one ("false").
    EXPECT_TRUE(session.responses().contains(key)) << "a used-up list stays in the table";

    Delivery unknown;
    session.dataTask(request("https://s/rest/api/2/myself"), into(unknown));
    EXPECT_EQ(unknown.error->localizedDescription, description(NetworkError::invalidRequest));

    // Four calls give four lines. Stop here on a wrong count, since the checks below index into
    // the list.
    ASSERT_EQ(log.lines().size(), 4);
    EXPECT_EQ(log.lines()[0].type, QtInfoMsg);
    // The fields are URL, query, body and the name of the answer's file; the second answer has no
    // file, so its last field is empty.
    EXPECT_EQ(log.lines()[0].text,
              QStringLiteral(R"(found response for ["https://s/rest/agile/1.0/board?startAt=0", "startAt=0", "no body", "myself"])"));
    EXPECT_EQ(log.lines()[1].text,
              QStringLiteral(R"(found response for ["https://s/rest/agile/1.0/board?startAt=0", "startAt=0", "no body", ""])"));
    EXPECT_EQ(log.lines()[2].type, QtCriticalMsg);
    // A failure logs the key in place of the URL, then query, body, whether the table has the key,
    // and the table's keys. The backslashes are literal in this raw string: the quotes of the body
    // are expected escaped.
    EXPECT_EQ(log.lines()[2].text,
              QStringLiteral(R"(No response for ["/rest/agile/1.0/board?startAt=0", "startAt=0", "{\"a\":1}", "true", ["/rest/agile/1.0/board?startAt=0"]])"));
    EXPECT_EQ(log.lines()[3].text,
              QStringLiteral(R"(No response for ["/rest/api/2/myself?", "", "no body", "false", ["/rest/agile/1.0/board?startAt=0"]])"));
}

TEST(URLSessionMockTest, UploadsTakeAnswersLikeDataTasksButGetNoResponse)
{
    const QString key = QStringLiteral("/rest/api/2/issue/10002/attachments?");
    // One answer with both a file and a server error, so a single upload shows that body and error
    // arrive together while the response stays out. A data task with the same error would get
    // status 500, as in the case above.
    URLSessionMock session(
        {{key, {URLSessionMock::Response(File(QStringLiteral("myself"), File::Extension::json), NetworkError::internalServerError)}}},
        kResources);
    LogLines log("com.kestrelvale.Zuvo.site");

    Delivery upload;
    session.uploadTask(request("https://s/rest/api/2/issue/10002/attachments"), QByteArray("ignored"), into(upload));
    EXPECT_TRUE(upload.data);
    EXPECT_FALSE(upload.response) << "no response, also for a server error";
    ASSERT_TRUE(upload.error);

    Delivery again;
    // The only answer went to the first upload, so this one fails as a data task would. The upload
    // data, present or not, plays no part in the choice.
    session.uploadTask(request("https://s/rest/api/2/issue/10002/attachments"), std::nullopt, into(again));
    ASSERT_TRUE(again.error);
    EXPECT_EQ(again.error->localizedDescription, description(NetworkError::invalidRequest));

    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0].text,
              QStringLiteral(R"(found response for uploadTask ["https://s/rest/api/2/issue/10002/attachments"])"));
    EXPECT_EQ(log.lines()[1].text,
              QStringLiteral(R"(No response for uploadTask ["https://s/rest/api/2/issue/10002/attachments"])"));

    auto body = session.createBodyWithParameters(QVariantMap{{QStringLiteral("a"), 1}}, QStringLiteral("file"),
                                                 QList<QUrl>{QUrl(QStringLiteral("file:///etc/hostname"))},
                                                 QStringLiteral("Boundary-X"));
    // Building a body succeeds but gives no bytes, even with a parameter and a file to send; a
    // caller that needs the real multipart text cannot get it from the mock.
    ASSERT_TRUE(body);
    EXPECT_TRUE(body.value().isEmpty());
}

TEST(URLSessionMockTest, HandsBackTheAnswersOwnTaskAndDeliversNothingForAnEmptyAnswer)
{
    // The test holds its own pointer to the task, so it can check that the session returns this
    // very object and not a copy or a new one.
    auto task = std::make_shared<URLSessionDataTaskMock>();
    URLSessionMock session({{QStringLiteral("/p?"), {URLSessionMock::Response(std::nullopt, std::nullopt, task)}}},
                           kResources);
    Delivery delivery;
    const auto returned = session.dataTask(request("https://s/p"), into(delivery));
    EXPECT_EQ(returned.get(), task.get());
    // The completion has already run by now. Resuming and cancelling must not run it again, so the
    // count stays at one.
    returned->resume();
    returned->cancel();
    // An answer without file and error still completes, with three empty values; a caller waiting
    // for its completion is not left hanging.
    EXPECT_EQ(delivery.calls, 1);
    EXPECT_FALSE(delivery.data);
    EXPECT_FALSE(delivery.response);
    EXPECT_FALSE(delivery.error);
}

TEST(URLSessionMockTest, BodiesComeOnlyFromFilesOfTheResourceFolder)
{
    struct FileCase
    {
        QString name;
        bool delivered;
    };
    // A name has to be a plain file name: names with a slash or backslash, "..", and the empty
    // name give no data, and neither does a name without a file.
    const QList<FileCase> cases = {
        {QStringLiteral("myself"), true},
        {QStringLiteral("missing"), false},
        {QStringLiteral("../secret"), false},
        {QStringLiteral("..\\secret"), false},
        {QStringLiteral("sub/myself"), false},
        {QStringLiteral(".."), false},
        {QStringLiteral(""), false},
    };
    for (const FileCase &c : cases) {
        EXPECT_EQ(File(c.name, File::Extension::json).data(kResources).has_value(), c.delivered)
            << c.name.toStdString();
    }
    // Without this check the "../secret" case would also pass if the file were simply missing, and
    // would prove nothing about the name being refused.
    EXPECT_TRUE(QFile::exists(kResources + QStringLiteral("/../secret.json"))) << "the refused file is really there";
    // The name is the one that worked with json, so the extension alone makes the difference.
    EXPECT_FALSE(File(QStringLiteral("myself"), File::Extension::xml).data(kResources)) << "the extension counts";

    // A missing file is delivered without body; the error still arrives.
    URLSessionMock session(
        {{QStringLiteral("/p?"), {URLSessionMock::Response(File(QStringLiteral("../secret"), File::Extension::json),
                                                           NetworkError::invalidData)}}},
        kResources);
    Delivery delivery;
    session.dataTask(request("https://s/p"), into(delivery));
    EXPECT_FALSE(delivery.data);
    ASSERT_TRUE(delivery.error);
    EXPECT_EQ(delivery.error->localizedDescription, QStringLiteral("Invalid data, please try again later."));
}

TEST(URLSessionMockTest, SeveralThreadsNeverGetTheSameAnswer)
{
    constexpr int kThreads = 8;
    constexpr int kCallsPerThread = 200;
    QList<URLSessionMock::Response> answers;
    QSet<URLSessionDataTaskProtocol *> tasks;
    // Five answers fewer than calls: 8 * 200 = 1600 calls meet 1595 answers, so exactly 5 calls
    // must fail, whichever threads they fall to.
    for (int i = 0; i < kThreads * kCallsPerThread - 5; ++i) {
        answers.append(URLSessionMock::Response());
        // Each default answer is expected to bring a task of its own, so a task's address
        // identifies its answer. If two shared one, the set would be smaller than the list of
        // tasks handed out and the size check below would fail.
        tasks.insert(answers.last().dataTask.get());
    }
    URLSessionMock session({{QStringLiteral("/p?"), answers}}, kResources);
    // Drops the test's own references to the tasks; from here they live through the session's
    // table or through keepAlive.
    answers.clear();

    QMutex mutex;
    QList<URLSessionDataTaskProtocol *> handedOut;
    // Holds the returned tasks until the comparison is done. Otherwise a freed task's address
    // could be used for another one, and two different tasks would look the same.
    std::vector<std::shared_ptr<URLSessionDataTaskProtocol>> keepAlive;
    int failures = 0;
    std::vector<std::thread> threads;
    // Keeps the 1600 calls from flooding the output. The handler is called from all the threads,
    // so it touches no state.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kCallsPerThread; ++i) {
                bool failed = false;
                // Made outside the lock, so that the threads really compete inside the session;
                // the mutex guards only the test's own lists and counter.
                auto task = session.dataTask(request("https://s/p"),
                                             [&](const auto &, const auto &, const std::optional<URLError> &error) {
                                                 // Sets a local of this turn of the loop. It can be
                                                 // read right after dataTask because the completion
                                                 // has run by then.
                                                 failed = error.has_value();
                                             });
                QMutexLocker lock(&mutex);
                if (failed)
                    ++failures;
                else
                    handedOut.append(task.get());
                keepAlive.push_back(task);
            }
        });
    }
    // The threads use the locals of this function by reference, so they must end before the
    // handler is restored and the results are read without the lock.
    for (auto &thread : threads)
        thread.join();
    qInstallMessageHandler(nullptr);

    EXPECT_EQ(failures, 5);
    // The size check finds an answer handed out twice, which the set comparison after it would
    // hide; the set comparison finds an answer that was lost or came from elsewhere.
    EXPECT_EQ(handedOut.size(), tasks.size());
    EXPECT_EQ(QSet<URLSessionDataTaskProtocol *>(handedOut.begin(), handedOut.end()), tasks);
    EXPECT_TRUE(session.responses().value(QStringLiteral("/p?")).isEmpty());
}

struct DecodeCase
{
    const char *name;
    const char *json;
    bool decodes;
};

void PrintTo(const DecodeCase &c, std::ostream *out)
{
    *out << c.name;
}

class URLSessionMockDecodeTest : public testing::TestWithParam<DecodeCase>
{};

TEST_P(URLSessionMockDecodeTest, DecodesOrFailsAsAWhole)
{
    // decode returns a pointer, null on failure; there is no partly filled table.
    EXPECT_EQ(URLSessionMock::decode(GetParam().json) != nullptr, GetParam().decodes) << GetParam().json;
}

// dataTask must be present, but its value does not matter: null and 3 pass, while an answer
// without the member fails. A null file or error counts as absent, and unknown members are
// ignored. One bad answer rejects the whole table, even when the other keys are good.
INSTANTIATE_TEST_SUITE_P(
    JSON, URLSessionMockDecodeTest,
    testing::Values(
        DecodeCase{"emptyTable", R"({"responses": {}})", true},
        DecodeCase{"dataTaskNull", R"({"responses": {"/p?": [{"dataTask": null}]}})", true},
        DecodeCase{"dataTaskNumber", R"({"responses": {"/p?": [{"dataTask": 3}]}})", true},
        DecodeCase{"fileNullAndUnknownMembers",
                   R"({"responses": {"/p?": [{"dataTask": {}, "file": null, "error": null, "x": 1}]}, "y": 2})", true},
        DecodeCase{"fileAndError",
                   R"({"responses": {"/p?": [{"dataTask": {}, "file": {"name": "a", "extension": "jpg"}, "error": "invalidResponse"}]}})",
                   true},
        DecodeCase{"notJSON", R"(responses)", false},
        DecodeCase{"noResponses", R"({"answers": {}})", false},
        DecodeCase{"noDataTask", R"({"responses": {"/p?": [{"file": null}]}})", false},
        DecodeCase{"oneBadAnswerAmongGoodOnes",
                   R"({"responses": {"/a?": [{"dataTask": {}}], "/p?": [{"dataTask": {}}, {"error": null}]}})", false},
        DecodeCase{"fileWithoutExtension", R"({"responses": {"/p?": [{"dataTask": {}, "file": {"name": "a"}}]}})", false},
        DecodeCase{"unknownExtension",
                   R"({"responses": {"/p?": [{"dataTask": {}, "file": {"name": "a", "extension": "gif"}}]}})", false},
        DecodeCase{"unknownError", R"({"responses": {"/p?": [{"dataTask": {}, "error": "timeout"}]}})", false},
        DecodeCase{"listNotAnArray", R"({"responses": {"/p?": {"dataTask": {}}}})", false}),
    [](const testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

TEST(URLSessionMockTest, EnvironmentRoundTripAndSilentFallback)
{
    URLSessionMock original(
        {{QStringLiteral("/rest/api/2/myself?"), {URLSessionMock::Response(File(QStringLiteral("myself"), File::Extension::json))}},
         {QStringLiteral("/rest/agile/1.0/board?startAt=0"),
          {URLSessionMock::Response(File(QStringLiteral("boards"), File::Extension::json)),
           URLSessionMock::Response(std::nullopt, NetworkError::internalServerError)}}},
        kResources);
    const QByteArray json = original.json();
    // An absent error is left out of the text. The search string has no space after the colon, so
    // it relies on compact JSON.
    EXPECT_FALSE(json.contains("\"error\":null")) << json.constData();

    LogLines log("com.kestrelvale.Zuvo.site");
    qputenv("URLSessionMock", json);
    const std::shared_ptr<URLSessionMock> decoded = ProcessInfo::decode<URLSessionMock>();
    ASSERT_TRUE(decoded);
    const auto table = decoded->responses();
    ASSERT_EQ(table.keys(), original.responses().keys());
    const auto boards = table.value(QStringLiteral("/rest/agile/1.0/board?startAt=0"));
    ASSERT_EQ(boards.size(), 2);
    EXPECT_EQ(boards[0].file, File(QStringLiteral("boards"), File::Extension::json));
    EXPECT_FALSE(boards[0].error);
    EXPECT_FALSE(boards[1].file);
    EXPECT_EQ(boards[1].error, NetworkError::internalServerError);
    // Comparing the texts covers the whole table, including the order of the answers within a
    // list.
    EXPECT_EQ(decoded->json(), json);

    // The answer lacks dataTask, so the text is valid JSON but no table. The result is the same as
    // for an unset variable, and neither leaves a log line.
    qputenv("URLSessionMock", R"({"responses": {"/p?": [{"file": null}]}})");
    EXPECT_FALSE(ProcessInfo::decode<URLSessionMock>());
    qunsetenv("URLSessionMock");
    EXPECT_FALSE(ProcessInfo::decode<URLSessionMock>());
    EXPECT_TRUE(log.lines().isEmpty()) << "reading the environment reports nothing";
}

} // namespace

namespace {

TEST(URLSessionMockTest, CatalogueRequestsGiveTheKeysOfTheirURLRequests)
{
    // Keys can be made from a catalogue request or from the URL request built from it, and both
    // must agree or a table built from requests would miss. The search text holds spaces, quotes,
    // & and +, which must come through escaping and unescaping unchanged.
    const QList<Request> requests = {
        Request(Request::CurrentUser{}),
        Request(Request::Events{0}),
        Request(Request::BoardSprints{7, 50}),
        Request(Request::Search{0, QStringLiteral("project = \"A B\" AND text ~ \"x&y+z\"")}),
        Request(Request::Issue{QStringLiteral("KEY 1")}),
        Request(Request::CreateMeta{{10000, 10001}}),
    };
    for (const Request &r : requests) {
        const auto urlRequest = r.asURLRequest(QStringLiteral("https://"), QStringLiteral("site.example"));
        ASSERT_TRUE(urlRequest) << r.caseName().toStdString();
        EXPECT_EQ(URLSessionMock::requestKey(r), URLSessionMock::requestKey(urlRequest.value()))
            << r.caseName().toStdString();
    }
    EXPECT_EQ(URLSessionMock::requestKey(Request(Request::CurrentUser{})), QStringLiteral("/rest/api/2/myself?"));
    EXPECT_EQ(URLSessionMock::requestKey(Request(Request::Events{0})), QStringLiteral("/rest/mobile/events/3.0?startAt=0"));
    // A custom request's key is its own text, scheme and host included, unlike the keys made from
    // a path.
    EXPECT_EQ(URLSessionMock::requestKey(Request(Request::Custom{QStringLiteral("https://x/y?b=1")})),
              QStringLiteral("https://x/y?b=1"));
    // With both optional arguments missing no query item is written, only the closing question
    // mark.
    EXPECT_EQ(URLSessionMock::requestKey(Request(Request::RemoveWatcher{QStringLiteral("K-1"), std::nullopt, std::nullopt})),
              QStringLiteral("/rest/api/2/issue/K-1/watchers?"));

    // Built from requests, written to the environment and read back: the same table.
    const auto session = URLSessionMock::withResponses(
        {{Request(Request::CurrentUser{}), {URLSessionMock::Response(File(QStringLiteral("myself"), File::Extension::json))}},
         {Request(Request::Events{0}), {URLSessionMock::Response(std::nullopt, NetworkError::invalidData)}},
         {Request(Request::Events{0}), {URLSessionMock::Response()}}},
        kResources);
    qputenv("URLSessionMock", session->json());
    qputenv("ZUVO_MOCK_RESOURCES", kResources.toUtf8()); // where the bodies are
    const auto decoded = ProcessInfo::decode<URLSessionMock>();
    // Both variables go before the assertion, which would leave the function on failure and let
    // them leak into later tests.
    qunsetenv("URLSessionMock");
    qunsetenv("ZUVO_MOCK_RESOURCES");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->json(), session->json());
    // Events{0} was given twice, with one answer each; the second entry must add to the first
    // one's list, not replace it.
    EXPECT_EQ(decoded->responses().value(QStringLiteral("/rest/mobile/events/3.0?startAt=0")).size(), 2)
        << "answers of requests with one key are joined";

    Delivery delivery;
    // The host differs from the one used above, which the key does not notice. ZUVO_MOCK_RESOURCES
    // is already unset, so the body arrives only if the folder was taken over while decoding.
    decoded->dataTask(Request(Request::CurrentUser{}).asURLRequest(QStringLiteral("https://"), QStringLiteral("h")).value(),
                      into(delivery));
    EXPECT_TRUE(delivery.data);
}

} // namespace
