/*
 * Checks the simulated Jira site along three paths: the real API client over loopback HTTP, the
 * in-process session, and direct calls of `answer()` on generated data. The first two start from
 * the small seeded site of `SiteFixture`, the third from two generated states that must match. In
 * the HTTP test the requests share one site and run one after another, so the search depends on
 * the transition sent before it. Answers arrive through completions that write into locals by
 * reference, so a test waits for them before it reads the results.
 */
#include "JiraSiteTestSupport.h"

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSession.h"
#include "Testing/JiraSiteGenerator.h"
#include "Testing/JiraSiteJSON.h"
#include "Testing/JiraSiteServer.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

class Signed final : public AccountManagerService
{
public:
    Signed(QString host, AccountType type, QString user)
    {
        m_values.webProtocol = QStringLiteral("http://");
        m_values.hostname = std::move(host);
        m_values.username = std::move(user);
        m_values.password = QStringLiteral("pw");
        m_values.accountType = type;
        m_values.authenticationType = AuthenticationType::basic;
    }
    Account *currentAccount() const override { return nullptr; }
    CurrentAccountValues currentAccountValues() const override { return m_values; }
    Account *findFirstAccount(ManagedObjectContext &) override { return nullptr; }
    void setCurrentAccount(Account *) override { }

private:
    CurrentAccountValues m_values;
};

// What a completion delivered, kept beyond the callback. Error and response can both be set: the
// 404 below arrives with the two of them.
struct Received
{
    std::optional<QByteArray> data;
    std::optional<URLResponse> response;
    std::optional<ZuvoDataKitError> error;
};

// Over HTTP on 127.0.0.1 the site answers the client's requests on a thread of its own, and
// names itself by the address it listens on; a write shows in the next read.
TEST(JiraSiteServingTest, OverHttpTheSiteAnswersOffTheMainThreadAndKeepsWrites)
{
    SiteFixture fixture(JiraSite::Kind::server);
    QMutex mutex;
    QSet<QThread *> threads;
    // The fixture's site is rebuilt from its own state so that its clock can record who calls it.
    // This replaces the fixture's clock, so setting `fixture.clock` has no effect in this test.
    fixture.site = std::make_shared<JiraSite>(fixture.site->state(), [&] {
        JiraSite::Options options;
        options.kind = JiraSite::Kind::server;
        // The clock doubles as a probe: it runs on whichever thread is making an answer. The mutex
        // guards the set against those threads, and both are declared before the server so that
        // they are destroyed after it.
        options.clock = [&] {
            QMutexLocker lock(&mutex);
            threads.insert(QThread::currentThread());
            return miniNow();
        };
        return options;
    }());
    JiraSiteServer server(fixture.site);
    ASSERT_TRUE(server.listen());
    EXPECT_EQ(fixture.site->baseUrl(), QStringLiteral("http://") + server.hostAndPort());
    JiraAPIClient client(std::make_shared<Signed>(server.hostAndPort(), AccountType::server, QStringLiteral("bob")),
        std::make_shared<URLSession>());
    // Turns an asynchronous client call into a blocking one. `qWaitFor` keeps the event loop
    // running for up to ten seconds, which a plain sleep would not do; a timeout is recorded as a
    // failure.
    const auto ask = [&](const std::function<void(JiraAPIClient::Completion)> &call) {
        Received received;
        bool done = false;
        call([&](const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                 const std::optional<ZuvoDataKitError> &error) {
            // The result is stored before `done` is set, because `done` is what ends the wait.
            received = { data, response, error };
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return received;
    };

    // Issue 1002 is ABC-2, seeded as Open; transition 21 leads from Open to Doing. Success is a
    // 204, which has no body, so the effect has to be seen in the search that follows.
    const Received moved = ask([&](auto done) { client.transitionIssue(1002, 21, done); });
    EXPECT_FALSE(moved.error);
    EXPECT_EQ(moved.response->statusCode, 204);
    const Received page = ask([&](auto done) { client.search(QStringLiteral("status = Doing ORDER BY key"), 0, done); });
    ASSERT_FALSE(page.error) << qPrintable(page.error->description());
    const QJsonObject answer = QJsonDocument::fromJson(*page.data).object();
    QStringList keys;
    for (const QJsonValue &issue : answer.value(QStringLiteral("issues")).toArray())
        keys.append(issue.toObject().value(QStringLiteral("key")).toString());
    // ABC-1 and ABC-5 are seeded as Doing; ABC-2 is here because of the transition above.
    EXPECT_EQ(keys, (QStringList { QStringLiteral("ABC-1"), QStringLiteral("ABC-2"), QStringLiteral("ABC-5") }));
    EXPECT_TRUE(page.data->contains(QStringLiteral("\"self\":\"http://%1/rest/api/2/issue/1002\"").arg(server.hostAndPort()).toUtf8()));

    // No seeded issue has the id 99, so the client must report an error and still pass on the 404
    // response.
    const Received refused = ask([&](auto done) { client.issueTransitions(99, done); });
    EXPECT_TRUE(refused.error);
    EXPECT_EQ(refused.response->statusCode, 404);

    // The seed has no person with this key, so the credentials match nobody and the site answers
    // 401.
    JiraAPIClient stranger(std::make_shared<Signed>(server.hostAndPort(), AccountType::server, QStringLiteral("mallory")),
        std::make_shared<URLSession>());
    const Received unauthorised = ask([&](auto done) { stranger.projects(done); });
    EXPECT_EQ(unauthorised.response->statusCode, 401);

    // One request for each of the four calls above: transition, search, transitions, projects. An
    // extra request by the client would break this count. The first one is the transition, hence
    // bob's credentials.
    EXPECT_EQ(server.requests().size(), 4);
    EXPECT_EQ(server.requests().first().headers.value("authorization"), QByteArray("Basic ") + QByteArray("bob:pw").toBase64());
    QMutexLocker lock(&mutex);
    EXPECT_FALSE(threads.contains(QThread::currentThread())) << "the answers are made off the main thread";
}

// In the same process the session answers once a task is resumed, on a thread of its own,
// with the site's status and headers; a task cancelled before it is answered gets
// `Cancelled` and no answer.
TEST(JiraSiteServingTest, TheInProcessSessionAnswersAsTheNetworkDoes)
{
    SiteFixture fixture(JiraSite::Kind::cloud);
    JiraSiteSession session(fixture.site);
    URLRequest request(QUrl(QStringLiteral("https://site.invalid/rest/api/2/myself")));
    request.setValue(basicAuthorizationValue(QStringLiteral("ann@site.invalid"), QStringLiteral("pw")), "Authorization");

    // The counter is atomic because completions run on the session's thread. The plain locals
    // beside it are read after `waitForDone()` has returned.
    std::atomic<int> calls = 0;
    std::optional<URLResponse> response;
    QThread *answeredOn = nullptr;
    auto task = session.dataTask(request, [&](const auto &, const std::optional<URLResponse> &got, const auto &) {
        response = got;
        answeredOn = QThread::currentThread();
        ++calls;
    });
    EXPECT_EQ(calls, 0) << "nothing before resume()";
    task->resume();
    ASSERT_TRUE(session.waitForDone(5000));
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_TRUE(response->value("Content-Type")->startsWith("application/json"));
    EXPECT_NE(answeredOn, QThread::currentThread());

    std::optional<URLError> error;
    // This handler raises the same counter, so a total of 2 afterwards shows that the cancelled
    // task called back exactly once.
    auto cancelled = session.dataTask(request, [&](const auto &, const auto &, const std::optional<URLError> &got) {
        error = got;
        ++calls;
    });
    // Cancelling before resuming leaves no race with the answering thread: the task is already
    // cancelled when it starts.
    cancelled->cancel();
    cancelled->resume();
    ASSERT_TRUE(session.waitForDone(5000));
    EXPECT_EQ(calls, 2);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, URLError::Code::Cancelled);
}

// The generator makes large sites alike every time: the board's columns and backlog hold
// the shares asked for, every issue is detailed, and a page of 150 of them reads.
TEST(JiraSiteServingTest, TheGeneratorMakesTheSameLargeSiteEveryTime)
{
    JiraSiteGenerator::Options options;
    options.issues = 3000;
    const JiraSiteState first = JiraSiteGenerator::make(options);
    const JiraSiteState second = JiraSiteGenerator::make(options);
    ASSERT_EQ(first.issues().size(), size_t(3003)) << "three thousand issues and three epics";
    JiraSite::Options siteOptions;
    siteOptions.kind = JiraSite::Kind::server;
    // Both sites take their time from the generator's own `now`, so the two bodies compared below
    // cannot differ through the passing of time. The lambda refers to `options`, which must
    // outlive both sites.
    siteOptions.clock = [&] { return options.now; };
    JiraSite site(first, siteOptions);
    JiraSite again(second, siteOptions);
    // Asks a site directly, with no client, session or thread between. The query goes in as
    // separate pairs, not as part of the path.
    const auto get = [](JiraSite &on, const QString &path, const QList<QPair<QString, QString>> &query = {}) {
        JiraSite::Request request;
        request.path = path;
        request.query = query;
        request.headers.insert("authorization", basicAuthorizationValue(QStringLiteral("user0"), JiraSiteGenerator::password()));
        return on.answer(request);
    };
    const QJsonObject work = SiteFixture::object(
        get(site, QStringLiteral("/rest/greenhopper/1.0/xboard/work/allData.json"), { { QStringLiteral("rapidViewId"), QStringLiteral("35") } }));
    // 2,400 of the 3,000 issues are on the board's work view; the backlog below adds the other
    // 600, which makes 3,000 without the three epics.
    EXPECT_EQ(work.value(QStringLiteral("issuesData")).toObject().value(QStringLiteral("issues")).toArray().size(), 2400);
    const QJsonObject backlog = SiteFixture::object(
        get(site, QStringLiteral("/rest/greenhopper/1.0/xboard/plan/backlog/data.json"), { { QStringLiteral("rapidViewId"), QStringLiteral("35") } }));
    EXPECT_EQ(backlog.value(QStringLiteral("issues")).toArray().size(), 3000) << "the active sprint's 2,400 and 600 more";

    JiraSite::Request search;
    search.method = "POST";
    search.path = QStringLiteral("/rest/api/2/search");
    search.headers.insert("authorization", basicAuthorizationValue(QStringLiteral("user0"), JiraSiteGenerator::password()));
    // The query names two ids, so at most two issues come back although `maxResults` allows 150.
    // The expansions matter: the checks of `editmeta` and `transitions` below read what they add.
    search.body = R"({"jql": "id IN (10001, 10002) ORDER BY Rank ASC", "startAt": "0", "maxResults": 150, "fields": ["*all"],
                      "expand": ["names", "schema", "editmeta", "renderedFields", "transitions.fields"]})";
    const JiraSite::Answer answer = site.answer(search);
    EXPECT_EQ(answer.body, again.answer(search).body) << "the same options, the same site";
    // The second issue in rank order stands for the rest; the counts below are what the generator
    // gives it in each detail field.
    const QJsonObject issue = SiteFixture::object(answer).value(QStringLiteral("issues")).toArray()[1].toObject();
    const QJsonObject fields = issue.value(QStringLiteral("fields")).toObject();
    EXPECT_EQ(fields.value(QStringLiteral("comment")).toObject().value(QStringLiteral("comments")).toArray().size(), 2);
    EXPECT_EQ(fields.value(QStringLiteral("worklog")).toObject().value(QStringLiteral("worklogs")).toArray().size(), 3);
    EXPECT_EQ(fields.value(QStringLiteral("attachment")).toArray().size(), 1);
    EXPECT_EQ(fields.value(QStringLiteral("issuelinks")).toArray().size(), 1);
    EXPECT_EQ(fields.value(QStringLiteral("labels")).toArray().size(), 2);
    EXPECT_EQ(fields.value(QStringLiteral("customfield_10005")).toArray().size(), 2) << "a closed and the active sprint";
    EXPECT_EQ(issue.value(QStringLiteral("editmeta")).toObject().value(QStringLiteral("fields")).toObject().size(), 3);
    EXPECT_EQ(issue.value(QStringLiteral("transitions")).toArray().size(), 3);
}

} // namespace
