/*
 * Drives URLSession over real sockets against scripted local HTTP servers, from status codes and
 * redirects to cookies, TLS and cancellation. The fixture's server picks its answer by request
 * path and records what arrived, so a test can check both ends: what the completion handler got
 * and what was sent. run() starts a task and spins the event loop until the handler has fired;
 * tests that must act on an open request create the task themselves and leave it waiting on /slow.
 * Cookies sit in a storage shared by the whole process, so tests that count them empty it first
 * through signOut().
 */
#include "NetworkKit/URLSession.h"

#include "LocalHTTPServer.h"
#include "NetworkKit/HTTPCookieStorage.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/LowDelaySockets.h"
#include "QtPrinters.h"
#include "RecordingSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QTest>

namespace {

// What one call of a completion handler delivered. If run() gives up waiting, done is still false
// and the optionals are empty, so the checks that follow fail instead of reading stale values.
struct Outcome
{
    bool done = false;
    std::optional<QByteArray> data;
    std::optional<URLResponse> response;
    std::optional<URLError> error;
    QThread *thread = nullptr;
};

class URLSessionTest : public ::testing::Test
{
protected:
    LocalHTTPServer server;
    LocalHTTPServer other; // another origin: same host, another port
    // Declared after the servers and so destroyed before them: tasks that are still open end while
    // the server they talk to exists.
    URLSession session;

    void SetUp() override
    {
        ASSERT_TRUE(server.port() > 0);
        // The request target must match a path exactly. Tests that need other answers replace
        // respond as a whole, which drops these routes for the rest of that test.
        server.respond = [this](const LocalHTTPServer::Received &request) -> QByteArray {
            const QByteArray path = request.target;
            if (path == "/ok")
                return LocalHTTPServer::answer(200, "OK", R"({"ok":true})");
            if (path == "/missing")
                return LocalHTTPServer::answer(404, "Not Found", "<html><body>No such page</body></html>", "text/html");
            if (path == "/broken")
                return LocalHTTPServer::answer(500, "Internal Server Error", "");
            if (path == "/denied")
                return LocalHTTPServer::answer(401, "Unauthorized", "Unauthorized", "text/plain");
            // The full address leads to the second server, so the port changes while the host
            // stays the same; that alone makes it another origin.
            if (path == "/elsewhere")
                return LocalHTTPServer::answer(302, "Found", "", "text/plain",
                                               "Location: " + other.base() + "/landing\r\n");
            // A Location without a host is resolved against the address just asked, which keeps
            // this redirect within the origin.
            if (path == "/here")
                return LocalHTTPServer::answer(302, "Found", "", "text/plain", "Location: /ok\r\n");
            // A 303 asks the client to go on with a GET, whatever the method of the first request
            // was.
            if (path == "/posted")
                return LocalHTTPServer::answer(303, "See Other", "", "text/plain", "Location: /ok\r\n");
            if (path == "/loop")
                return LocalHTTPServer::answer(302, "Found", "", "text/plain", "Location: /loop\r\n");
            if (path == "/login")
                return LocalHTTPServer::answer(200, "OK", "{}", "application/json",
                                               "Set-Cookie: JSESSIONID=fromServer; Path=/\r\n");
            // Announces 100 bytes, sends 9 and closes the connection, so the client can tell that
            // the body is incomplete.
            if (path == "/cut")
                return "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly part";
            return {}; // "/slow": never answers
        };
        other.respond = [](const LocalHTTPServer::Received &) {
            return LocalHTTPServer::answer(200, "OK", R"({"landed":true})");
        };
    }

    // Sends one request and blocks, with the event loop running, until its handler was called. A
    // body that is present but empty still makes an upload task, because only the optional is
    // tested, not its length.
    Outcome run(URLRequest request, std::optional<QByteArray> uploadBody = std::nullopt)
    {
        // The handler holds a share of the outcome, so a call that comes after the wait has given
        // up still writes to live memory, not to a stack frame that is gone.
        auto outcome = std::make_shared<Outcome>();
        auto handler = [outcome](const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                                 const std::optional<URLError> &error) {
            *outcome = {true, data, response, error, QThread::currentThread()};
        };
        auto task = uploadBody ? session.uploadTask(request, uploadBody, handler) : session.dataTask(request, handler);
        task->resume();
        // The loop has to spin here: the servers live on this same thread and could not answer if
        // it were blocked. EXPECT is used because a fatal assertion needs a function that returns
        // void.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 10000));
        return *outcome;
    }

    // Builds a request to the fixture's server with its own Authorization and Cookie headers, so
    // that tests can follow where these go. Tests about stored cookies build their request by
    // hand, since a Cookie header set here would get in the way.
    URLRequest get(const QByteArray &path)
    {
        URLRequest request(QUrl::fromEncoded(server.base() + path));
        request.setValue("Basic YW5uYTpwdw==", "Authorization");
        request.setValue("JSESSIONID=abc", "Cookie");
        return request;
    }
};

// Statuses such as 404 and 500 are no transport failures: the handler gets a response and a body,
// and the error stays empty. Callers therefore have to look at statusCode themselves.
TEST_F(URLSessionTest, everyHttpStatusIsAnAnswerWithItsBody)
{
    struct Row
    {
        const char *path;
        int status;
        QByteArray body;
    };
    const Row rows[] = {
        {"/ok", 200, R"({"ok":true})"},
        {"/missing", 404, "<html><body>No such page</body></html>"},
        {"/broken", 500, ""},
        {"/denied", 401, "Unauthorized"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        const Outcome outcome = run(get(row.path));
        EXPECT_FALSE(outcome.error.has_value());
        ASSERT_TRUE(outcome.response.has_value());
        EXPECT_TRUE(outcome.response->isHTTP);
        EXPECT_EQ(outcome.response->statusCode, row.status);
        EXPECT_EQ(outcome.data.value_or("<none>"), row.body);
        EXPECT_EQ(outcome.response->url.path(), QString::fromLatin1(row.path));
    }
    EXPECT_EQ(server.received.first().header("Authorization"), QByteArrayLiteral("Basic YW5uYTpwdw=="));
}

TEST_F(URLSessionTest, redirectsKeepCredentialsOnlyWithinTheirOrigin)
{
    // The caller sees only the end of the chain: status 200 and the second server's address, not
    // the 302 in between.
    const Outcome away = run(get("/elsewhere"));
    ASSERT_FALSE(away.error.has_value());
    EXPECT_EQ(away.response->statusCode, 200);
    EXPECT_EQ(away.data, QByteArrayLiteral(R"({"landed":true})"));
    EXPECT_EQ(away.response->url.port(), other.port());
    // Stops the test if the second server got no request, because the lines below index into the
    // list.
    ASSERT_EQ(other.received.size(), 1);
    EXPECT_EQ(other.received[0].target, QByteArrayLiteral("/landing"));
    EXPECT_FALSE(other.received[0].hasHeader("Authorization"));
    EXPECT_FALSE(other.received[0].hasHeader("Cookie"));

    // The counterpart within one origin: the second request, now for /ok, must still carry the
    // header that was set on the first.
    const Outcome here = run(get("/here"));
    ASSERT_FALSE(here.error.has_value());
    EXPECT_EQ(here.response->url.path(), QStringLiteral("/ok"));
    EXPECT_EQ(server.received.last().target, QByteArrayLiteral("/ok"));
    EXPECT_EQ(server.received.last().header("Authorization"), QByteArrayLiteral("Basic YW5uYTpwdw=="));

    URLRequest post = get("/posted");
    post.httpMethod = "POST";
    post.setValue("application/json", "Content-Type");
    // POST /posted is answered with 303, so the last recorded request is the one that followed it:
    // a GET for /ok without the "{}" that was uploaded.
    const Outcome seeOther = run(post, QByteArrayLiteral("{}"));
    ASSERT_FALSE(seeOther.error.has_value());
    EXPECT_EQ(server.received.last().method, QByteArrayLiteral("GET"));
    EXPECT_TRUE(server.received.last().body.isEmpty());

    // /loop points to itself, so only the session's own limit ends the chain, and it ends as an
    // error and not as the last 302.
    const Outcome loop = run(get("/loop"));
    ASSERT_TRUE(loop.error.has_value());
    EXPECT_EQ(loop.error->code, URLError::Code::TooManyRedirects);
}

TEST_F(URLSessionTest, transportFailuresAreErrorsWithoutResponse)
{
    URLRequest slow = get("/slow");
    // Far shorter than the 10 seconds that run() waits, so the request's own timeout is what ends
    // it.
    slow.timeoutInterval = 0.3;
    const Outcome timedOut = run(slow);
    ASSERT_TRUE(timedOut.error.has_value());
    EXPECT_EQ(timedOut.error->code, URLError::Code::TimedOut);
    EXPECT_FALSE(timedOut.response.has_value());

    // Status and headers did arrive here, yet the response is withheld: an error and a response
    // are not reported together. Only the presence of an error is checked, not its code.
    const Outcome cut = run(get("/cut"));
    ASSERT_TRUE(cut.error.has_value()) << "a body cut short is no success";
    EXPECT_FALSE(cut.response.has_value());

    quint16 closedPort = 0;
    {
        // Port 0 lets the system choose a free port. The probe closes at the end of the block,
        // which leaves a number that nobody listens on, so the connection is refused at once
        // instead of timing out.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    const Outcome refused = run(URLRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/ok").arg(closedPort))));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->code, URLError::Code::CannotConnectToHost);
    EXPECT_FALSE(refused.error->localizedDescription.isEmpty());
}

TEST_F(URLSessionTest, uploadsSendTheirBody)
{
    URLRequest request = get("/ok");
    request.httpMethod = "POST";
    request.setValue("multipart/form-data; boundary=B", "Content-Type");
    // The body goes out as given: the trailing line break must arrive too, and the content type
    // must keep the caller's boundary, or a server could not split the parts.
    const Outcome outcome = run(request, QByteArrayLiteral("--B--\r\n"));
    ASSERT_FALSE(outcome.error.has_value());
    EXPECT_EQ(server.received.last().method, QByteArrayLiteral("POST"));
    EXPECT_EQ(server.received.last().body, QByteArrayLiteral("--B--\r\n"));
    EXPECT_EQ(server.received.last().header("Content-Type"), QByteArrayLiteral("multipart/form-data; boundary=B"));
}

TEST_F(URLSessionTest, theClientOverRealHttp)
{
    auto account = FakeAccountManager::basic();
    // The client puts its addresses together from the account's protocol and host name, so these
    // two values are enough to lead it to the local server.
    account->values.webProtocol = QStringLiteral("http://");
    account->values.hostname = QStringLiteral("127.0.0.1:%1").arg(server.port());
    auto realSession = std::make_shared<URLSession>();
    JiraAPIClient client(account, realSession);
    // Takes the place of the fixture's routes, so the path the client asks for does not matter for
    // the answer; it is checked afterwards from what was recorded.
    server.respond = [](const LocalHTTPServer::Received &) {
        return LocalHTTPServer::answer(404, "Not Found", "<html>gone</html>", "text/html");
    };
    bool done = false;
    std::optional<ZuvoDataKitError> error;
    std::optional<URLResponse> response;
    client.projects([&](const std::optional<QByteArray> &, const std::optional<URLResponse> &r,
                        const std::optional<ZuvoDataKitError> &e) {
        done = true;
        error = e;
        response = r;
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->statusCode, 404);
    // One layer above URLSession the rule changes: the client turns the 404 into an error, but
    // still hands over the response, so a caller can read the status from either.
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->message().contains(QStringLiteral(" 404")));
    ASSERT_EQ(server.received.size(), 1);
    EXPECT_EQ(server.received[0].target, QByteArrayLiteral("/rest/api/2/project"));
    EXPECT_EQ(server.received[0].header("Authorization"),
              "Basic " + QByteArrayLiteral("anna:s3cret:pass").toBase64());

    // An operation's thread starts the request; the answer still arrives on the main thread.
    server.respond = [](const LocalHTTPServer::Received &) { return LocalHTTPServer::answer(200, "OK", "{}"); };
    done = false;
    QThread *worker = QThread::create([&] {
        client.serverInfo([&](const std::optional<QByteArray> &, const std::optional<URLResponse> &r,
                              const std::optional<ZuvoDataKitError> &e) {
            done = true;
            error = e;
            response = r;
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        });
    });
    worker->start();
    // The main thread is blocked while it joins the worker, so serverInfo() has to return without
    // the main event loop; if it waited for that loop, this would time out. The worker is gone
    // before the answer is handled, hence the handler cannot depend on it.
    ASSERT_TRUE(worker->wait(5000));
    delete worker;
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(server.received.last().target, QByteArrayLiteral("/rest/api/2/serverInfo"));
}

TEST_F(URLSessionTest, anUntrustedCertificateIsNeverAccepted)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    QFile certificateFile(QStringLiteral(ZUVO_FIXTURES_DIR "/network/selfsigned-cert.pem"));
    QFile keyFile(QStringLiteral(ZUVO_FIXTURES_DIR "/network/selfsigned-key.pem"));
    ASSERT_TRUE(certificateFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    // The server needs a certificate and the matching key to take part in the handshake at all.
    // The certificate is self-signed, so it leads to no authority the client knows, and the
    // refusal must come from the client's side.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificateFile.readAll(), QSsl::Pem));
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
    QSslServer tlsServer;
    tlsServer.setSslConfiguration(configuration);
    ASSERT_TRUE(tlsServer.listen(QHostAddress::LocalHost, 0));
    // Set when a socket of the TLS server has data to read, which would mean that the client went
    // on past the handshake and sent its request.
    bool requestArrived = false;
    QObject::connect(&tlsServer, &QTcpServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket *socket = tlsServer.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, [&] { requestArrived = true; });
        }
    });

    URLRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/rest/api/2/myself").arg(tlsServer.serverPort())));
    request.setValue("Basic YW5uYTpwdw==", "Authorization");
    const Outcome outcome = run(request);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->code, URLError::Code::SecureConnectionFailed);
    EXPECT_FALSE(outcome.response.has_value());
    EXPECT_FALSE(requestArrived) << "nothing, credentials least of all, went over the untrusted connection";
}

TEST_F(URLSessionTest, cookiesLiveInTheSharedStorage)
{
    // Signing out empties the shared cookie storage. Without this, cookies left by an earlier test
    // in the same process would break the count of one below.
    JiraAPIClient(nullptr, std::make_shared<RecordingSession>()).signOut();
    const Outcome login = run(URLRequest(QUrl::fromEncoded(server.base() + "/login")));
    ASSERT_FALSE(login.error.has_value());
    ASSERT_EQ(HTTPCookieStorage::shared().cookies().size(), 1);
    EXPECT_EQ(HTTPCookieStorage::shared().cookies().first().value(), QByteArrayLiteral("fromServer"));

    // No Cookie header is set by hand, so the one that arrives must come from the storage that the
    // login answer filled.
    run(URLRequest(QUrl::fromEncoded(server.base() + "/ok")));
    EXPECT_EQ(server.received.last().header("Cookie"), QByteArrayLiteral("JSESSIONID=fromServer"));
    // Cookies follow their domain (RFC 6265 does not tell ports apart): another host gets none.
    LocalHTTPServer otherHost(QHostAddress(QStringLiteral("127.0.0.2")));
    otherHost.respond = other.respond;
    ASSERT_TRUE(otherHost.port() > 0);
    run(URLRequest(QUrl::fromEncoded(otherHost.base() + "/ok")));
    ASSERT_EQ(otherHost.received.size(), 1);
    EXPECT_FALSE(otherHost.received.last().hasHeader("Cookie"));

    // The same request to the same host as before now goes out without a cookie, so the difference
    // is due to signing out alone.
    JiraAPIClient(nullptr, std::make_shared<RecordingSession>()).signOut();
    run(URLRequest(QUrl::fromEncoded(server.base() + "/ok")));
    EXPECT_FALSE(server.received.last().hasHeader("Cookie"));
}

// A body of many 16 KB pieces goes out on a connection without Nagle's delay; the server's
// own listening socket is left as it is.
TEST_F(URLSessionTest, requestsGoOutOnLowDelayConnections)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "the option is set through the process's descriptor list";
#endif
    // No answer comes on this path, so the connection stays open and its socket option can be
    // looked at while it is in use.
    URLRequest request = get("/slow");
    request.httpMethod = "POST";
    // Six full pieces of 16384 bytes make 98304, so a seventh with the last 1696 bytes is needed.
    const QByteArray body(100000, 'x');
    bool done = false;
    auto task = session.uploadTask(request, body, [&](const auto &, const auto &, const auto &) { done = true; });
    task->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.received.isEmpty(); }, 5000));
    EXPECT_EQ(server.received.first().body.size(), body.size());
    EXPECT_TRUE(QTest::qWaitFor([&] { return LowDelaySockets::isEnabledForPort(server.port()); }, 5000));
    EXPECT_EQ(LowDelaySockets::enableForPort(server.port()), 0) << "set once, not again";
    task->cancel();
    // The handler writes to a local variable by reference, so the test must not return before the
    // cancelled task has called it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
}

TEST_F(URLSessionTest, aCookieAccountSendsItsSessionWithTheSitesOwnCookies)
{
    // Starts from an empty storage; the first request below is expected to carry the account's
    // cookie alone.
    JiraAPIClient(nullptr, std::make_shared<RecordingSession>()).signOut();
    auto account = std::make_shared<FakeAccountManager>();
    account->values.webProtocol = QStringLiteral("http://");
    account->values.hostname = QStringLiteral("127.0.0.1:%1").arg(server.port());
    account->values.accountType = AccountType::server;
    account->values.authenticationType = AuthenticationType::cookie;
    account->values.sessionCookie = QNetworkCookie("JSESSIONID", "account-session");
    JiraAPIClient client(account, std::make_shared<URLSession>());
    // The first answer sets a token; a later one tries to set a session of its own too.
    int answers = 0;
    server.respond = [&](const LocalHTTPServer::Received &) {
        ++answers;
        // Answer 1 stores the token, so it goes along from request 2 on. Answer 3 stores a
        // JSESSIONID that competes with the account's; requests 4 and 5 show that the account's
        // value still wins and that the name is not sent twice.
        const QByteArray cookies = answers == 1 ? "Set-Cookie: atlassian.xsrf.token=T1; Path=/\r\n"
            : answers == 3                      ? "Set-Cookie: JSESSIONID=site-session; Path=/\r\n"
                                                : QByteArray();
        return LocalHTTPServer::answer(200, "OK", "{}", "application/json", cookies);
    };
    for (int i = 0; i < 5; ++i) {
        bool done = false;
        client.serverInfo([&](const std::optional<QByteArray> &, const std::optional<URLResponse> &,
                              const std::optional<ZuvoDataKitError> &) { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }
    ASSERT_EQ(server.received.size(), 5);
    EXPECT_EQ(server.received[0].header("Cookie"), QByteArrayLiteral("JSESSIONID=account-session"));
    for (qsizetype i = 1; i < server.received.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(server.received[i].header("Cookie"),
                  QByteArrayLiteral("JSESSIONID=account-session; atlassian.xsrf.token=T1"));
    }
    // The site's cookies are still stored as it set them.
    EXPECT_EQ(HTTPCookieStorage::shared().cookies().size(), 2);

    // A request without a cookie of its own gets the stored ones, as before.
    run(URLRequest(QUrl::fromEncoded(server.base() + "/ok")));
    // Both stored cookies must be in the header, but their order is left open, so each is searched
    // for on its own.
    const QByteArray stored = server.received.last().header("Cookie");
    EXPECT_TRUE(stored.contains("atlassian.xsrf.token=T1")) << stored.constData();
    EXPECT_TRUE(stored.contains("JSESSIONID=site-session")) << stored.constData();
    // Leaves nothing behind in the shared storage for tests that run later in this process.
    JiraAPIClient(nullptr, std::make_shared<RecordingSession>()).signOut();
}

TEST_F(URLSessionTest, aCancelledTaskCompletesOnceWithCancelled)
{
    int calls = 0;
    std::optional<URLError> error;
    auto task = session.dataTask(get("/slow"), [&](const auto &, const auto &, const std::optional<URLError> &e) {
        ++calls;
        error = e;
    });
    task->resume();
    // Waits until the request has reached the server, so that cancel() meets a task in flight and
    // not one that has yet to connect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.received.isEmpty(); }, 5000));
    task->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 5000));
    // Keeps the event loop running a little longer: a second completion, for instance from the
    // aborted connection, would raise the count to 2.
    QTest::qWait(50);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, URLError::Code::Cancelled);
}

TEST_F(URLSessionTest, destroyingTheSessionCompletesWhatIsRunning)
{
    auto doomed = std::make_unique<URLSession>();
    bool done = false;
    std::optional<URLError> error;
    auto task = doomed->dataTask(get("/slow"), [&](const auto &, const auto &, const std::optional<URLError> &e) {
        done = true;
        error = e;
    });
    task->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.received.isEmpty(); }, 5000));
    // The handler must run inside the destructor: done is checked right after, without giving the
    // event loop a turn. The task handle outlives its session here, which has to be allowed.
    doomed.reset();
    EXPECT_TRUE(done);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, URLError::Code::Cancelled);
}

} // namespace
