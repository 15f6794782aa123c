// Image loads for real: the URL session against servers on 127.0.0.1 (https with the
// fixtures' certificate, several ports, another loopback host), with a cookie account.
#include "../NetworkKit/HandAnsweringServer.h"
#include "../NetworkKit/LocalHTTPServer.h"
#include "Accounts/AccountManager.h"
#include "NetworkKit/HTTPCookieStorage.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSession.h"
#include "Testing/InMemoryKeychainStore.h"
#include "UI/ImageLoader.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray pngAnswer(const QByteArray &extraHeaders = {})
{
    return LocalHTTPServer::answer(200, "OK", ImageSession::png(), "image/png", extraHeaders);
}

// name=value of each cookie of a request's "Cookie" header.
QList<QByteArray> cookiesOf(const LocalHTTPServer::Received &request)
{
    QList<QByteArray> pairs;
    for (const QByteArray &piece : request.header("Cookie").split(';')) {
        if (!piece.trimmed().isEmpty())
            pairs.append(piece.trimmed());
    }
    return pairs;
}

void clearCookies()
{
    for (const QNetworkCookie &cookie : HTTPCookieStorage::shared().cookies())
        HTTPCookieStorage::shared().deleteCookie(cookie);
}

struct Loaded
{
    bool done = false;
    QImage image;
};

// Waits for one load's answer.
QImage loadAndWait(ImageLoader &loader, const QUrl &url, QObject *context, int milliseconds = 20000)
{
    auto loaded = std::make_shared<Loaded>();
    loader.load(url, context, [loaded](const QImage &image) {
        loaded->done = true;
        loaded->image = image;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded->done; }, milliseconds)) << url.toString().toStdString();
    return loaded->image;
}

// The account's site is https; the servers stand for other sites on its host and beyond.
// Every server but the site sets a session cookie of its own ("JSESSIONID=<name>") as it
// answers an image. What each receives: the session and the site's own cookies on the
// site's origin only, and elsewhere nothing but what that origin set itself.
TEST(ImageLoaderCookies, TheSessionAndTheSitesCookiesGoOnlyToTheSitesOrigin)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    LocalHTTPServer::trustTestCertificate();
    clearCookies();

    LocalHTTPServer site(QHostAddress::LocalHost, LocalHTTPServer::Scheme::https);
    LocalHTTPServer otherPort; // plain http on the site's host
    LocalHTTPServer otherTlsPort(QHostAddress::LocalHost, LocalHTTPServer::Scheme::https);
    LocalHTTPServer otherHost(QHostAddress(u"127.0.0.2"_s));
    const QList<std::pair<QByteArray, LocalHTTPServer *>> servers = {
        {"site", &site}, {"otherPort", &otherPort}, {"otherTlsPort", &otherTlsPort}, {"otherHost", &otherHost}};
    for (const auto &[name, server] : servers) {
        ASSERT_NE(server->port(), 0) << name.constData();
        const QByteArray own = name;
        server->respond = [&servers, own](const LocalHTTPServer::Received &request) -> QByteArray {
            if (request.target == "/rest/api/2/serverInfo") {
                return LocalHTTPServer::answer(200, "OK", "{}", "application/json",
                                               "Set-Cookie: JSESSIONID=site-session; Path=/; HttpOnly\r\n"
                                               "Set-Cookie: atlassian.xsrf.token=site-xsrf; Path=/\r\n");
            }
            if (request.target.startsWith("/go/")) {
                for (const auto &[target, server] : servers) {
                    if (request.target == "/go/" + target)
                        return LocalHTTPServer::answer(302, "Found", "", "text/plain",
                                                       "Location: " + server->base() + "/img\r\n");
                }
            }
            if (own == "site")
                return pngAnswer();
            return pngAnswer("Set-Cookie: JSESSIONID=" + own + "; Path=/\r\n");
        };
    }

    auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    CurrentAccountValues account;
    account.webProtocol = u"https://"_s;
    account.hostname = u"127.0.0.1:%1"_s.arg(site.port());
    account.accountType = AccountType::server;
    account.authenticationType = AuthenticationType::cookie;
    account.sessionCookie = QNetworkCookie("JSESSIONID", "account-session");
    accounts->setCurrentAccountValues(account);
    auto session = std::make_shared<URLSession>();

    // The site sets its cookies on a REST answer, without the Secure flag.
    JiraAPIClient client(accounts, session);
    bool answered = false;
    client.serverInfo([&](const auto &, const auto &, const auto &) { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
    ASSERT_EQ(site.received.size(), 1);

    const QHash<QByteArray, QList<QByteArray>> allowed = {
        {"site", {"JSESSIONID=account-session", "JSESSIONID=site-session", "atlassian.xsrf.token=site-xsrf"}},
        {"otherPort", {"JSESSIONID=otherPort"}},
        {"otherTlsPort", {"JSESSIONID=otherTlsPort"}},
        {"otherHost", {"JSESSIONID=otherHost"}},
    };
    struct Row
    {
        const char *name;
        LocalHTTPServer *server;
        QByteArray path;
        QByteArray reaches; // the server the image comes from in the end
    };
    const Row rows[] = {
        {"the site", &site, "/img", "site"},
        {"another port, plain http", &otherPort, "/img", "otherPort"},
        {"another port, https", &otherTlsPort, "/img", "otherTlsPort"},
        {"another host", &otherHost, "/img", "otherHost"},
        {"the site, redirected within it", &site, "/go/site", "site"},
        {"the site, redirected to another port", &site, "/go/otherTlsPort", "otherTlsPort"},
        {"another port, redirected to another host", &otherPort, "/go/otherHost", "otherHost"},
        {"another host, redirected to another port", &otherHost, "/go/otherPort", "otherPort"},
        {"another port, redirected to the site", &otherTlsPort, "/go/site", "site"},
        {"another host, redirected to plain http on the site's host", &otherHost, "/go/otherPort", "otherPort"},
    };
    QObject context;
    // Twice: the second time every origin has set its cookies.
    for (int pass = 1; pass <= 2; ++pass) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", pass " + std::to_string(pass));
            QHash<QByteArray, qsizetype> before;
            for (const auto &[name, server] : servers)
                before.insert(name, server->received.size());
            ImageLoader loader(session, accounts);
            const QImage image = loadAndWait(loader, QUrl::fromEncoded(row.server->base() + row.path), &context);
            EXPECT_FALSE(image.isNull());
            for (const auto &[name, server] : servers) {
                for (qsizetype i = before.value(name); i < server->received.size(); ++i) {
                    const LocalHTTPServer::Received &request = server->received.at(i);
                    EXPECT_FALSE(request.hasHeader("Authorization")) << name.constData();
                    for (const QByteArray &cookie : cookiesOf(request)) {
                        EXPECT_TRUE(allowed.value(name).contains(cookie))
                            << name.constData() << " received " << cookie.constData();
                    }
                }
            }
            LocalHTTPServer *reached = nullptr;
            for (const auto &[name, server] : servers) {
                if (name == row.reaches)
                    reached = server;
            }
            ASSERT_GT(reached->received.size(), before.value(row.reaches));
            // The account's session reaches its site when the load starts there.
            if (row.server == &site && reached == &site) {
                EXPECT_TRUE(cookiesOf(site.received.last()).contains("JSESSIONID=account-session"));
            }
        }
    }
    clearCookies();
}

class ImageLoaderLimits : public ::testing::Test
{
protected:
    std::shared_ptr<URLSession> session = std::make_shared<URLSession>();
    std::shared_ptr<AccountManager> accounts =
        std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    QObject context;
};

// A 100 MB answer is abandoned once it is known to pass the limit: from its length, or, without
// one, soon after its first few megabytes; the process never holds it.
TEST_F(ImageLoaderLimits, AnOversizedAnswerIsAbandonedEarlyWithItsMemoryBounded)
{
    using Mode = HandAnsweringServer::Mode;
    for (const Mode mode : {Mode::large, Mode::largeWithoutLength}) {
        SCOPED_TRACE(mode == Mode::large ? "with a length" : "without a length");
        HandAnsweringServer server(mode);
        ImageLoader loader(session, accounts);
        const qint64 residentBefore = residentBytes();
        qint64 residentPeak = residentBefore;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { residentPeak = std::max(residentPeak, residentBytes()); });
        sampler.start(5);
        QElapsedTimer clock;
        clock.start();
        const QImage image = loadAndWait(loader, server.url(), &context);
        sampler.stop();
        EXPECT_TRUE(image.isNull());
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_LT(server.bytesWritten(), 32 * 1024 * 1024) << "written: " << server.bytesWritten();
        EXPECT_LT(residentPeak - residentBefore, 40 * 1024 * 1024) << "grew by " << residentPeak - residentBefore;
    }
}

// A byte every quarter of a second keeps the transfer's own time-out from firing: the load's
// overall limit ends it.
TEST_F(ImageLoaderLimits, ASlowAnswerIsEndedByTheOverallLimit)
{
    HandAnsweringServer server(HandAnsweringServer::Mode::trickle);
    ImageLoader::Limits limits;
    limits.seconds = 1.5;
    ImageLoader loader(session, accounts, limits);
    QElapsedTimer clock;
    clock.start();
    const QImage image = loadAndWait(loader, server.url(), &context);
    EXPECT_TRUE(image.isNull());
    EXPECT_GE(clock.elapsed(), 1200);
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(loader.loadsUnderWay(), 0);
}

TEST_F(ImageLoaderLimits, LoadsOfOneAddressShareOneRequest)
{
    LocalHTTPServer server;
    server.respond = [](const LocalHTTPServer::Received &) { return pngAnswer(); };
    ImageLoader loader(session, accounts);
    int answers = 0;
    int images = 0;
    const QUrl url = QUrl::fromEncoded(server.base() + "/avatar.png");
    for (int i = 0; i < 300; ++i) {
        loader.load(url, &context, [&](const QImage &image) {
            ++answers;
            images += image.isNull() ? 0 : 1;
        });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 300; }, 20000));
    EXPECT_EQ(images, 300);
    EXPECT_EQ(server.received.size(), 1);

    // Later loads come from the cache.
    EXPECT_FALSE(loadAndWait(loader, url, &context).isNull());
    EXPECT_EQ(server.received.size(), 1);
}

// Ten addresses at once: a few go out, each of the others when one has come back; a load
// whose caller has gone by its turn is not sent.
TEST_F(ImageLoaderLimits, OnlyAFewLoadsRunAtOnce)
{
    HandAnsweringServer server(HandAnsweringServer::Mode::hold);
    ImageLoader loader(session, accounts);
    const int atOnce = loader.limits().loadsAtOnce;
    int answers = 0;
    for (int i = 0; i < 10; ++i) {
        loader.load(server.url("/image-" + QByteArray::number(i) + ".png"), &context,
                    [&](const QImage &) { ++answers; });
    }
    auto gone = std::make_unique<QObject>();
    loader.load(server.url("/never.png"), gone.get(), [&](const QImage &) { ADD_FAILURE() << "its caller is gone"; });
    gone.reset();

    ASSERT_TRUE(QTest::qWaitFor([&] { return server.held() == atOnce; }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(server.requests(), atOnce);
    EXPECT_EQ(loader.loadsUnderWay(), atOnce);

    server.answerOne(pngAnswer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == atOnce + 1; }, 10000));
    EXPECT_EQ(answers, 1);
    QElapsedTimer clock;
    clock.start();
    while (answers < 10 && clock.elapsed() < 20000) {
        EXPECT_LE(server.held(), atOnce);
        if (server.held() > 0)
            server.answerOne(pngAnswer());
        QTest::qWait(10);
    }
    EXPECT_EQ(answers, 10);
    QTest::qWait(200);
    EXPECT_EQ(server.requests(), 10) << "the load without a caller was not sent";
}

} // namespace
