/*
 * Runs four client calls with all log categories switched on and then searches the captured log
 * for credentials, a cookie value and comment text. A local server answers 401 to what reaches it,
 * so failure paths are exercised too. The message handler collects lines in logLines while the
 * calls run and is replaced by the former one before the lines are examined.
 */
#include "LocalHTTPServer.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSession.h"
#include "RecordingSession.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QMutex>
#include <QTest>

namespace {

// Qt may call the message handler from whichever thread logs, so appending to logLines is done
// under this lock.
QMutex logMutex;
QStringList logLines;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&logMutex);
    logLines.append(message);
}

TEST(NoSecretsLoggedTest, passwordsCookiesAndBodiesStayOutOfTheLog)
{
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    QLoggingCategory::setFilterRules(QStringLiteral("*=true")); // every level of every category

    LocalHTTPServer server;
    server.respond = [](const LocalHTTPServer::Received &) {
        return LocalHTTPServer::answer(401, "Unauthorized", "denied", "text/plain");
    };
    auto account = FakeAccountManager::basic();
    account->values.webProtocol = QStringLiteral("http://");
    account->values.hostname = QStringLiteral("127.0.0.1:%1").arg(server.port());
    JiraAPIClient client(account, std::make_shared<URLSession>());

    int done = 0;
    // The generic parameters let one callback serve calls with different result types.
    auto count = [&](const auto &, const auto &, const auto &) { ++done; };
    client.addComment(1, QStringLiteral("private comment text"), count);
    client.currentUser(QStringLiteral("http://"), account->values.hostname.value(), QStringLiteral("bob"),
                       QStringLiteral("hunter2pass"), count);
    // From here on the client finds cookie authentication in the account values, so the cookie is
    // covered as well.
    account->values.authenticationType = AuthenticationType::cookie;
    account->values.sessionCookie = QNetworkCookie("JSESSIONID", "cookievalue42");
    client.projects(count);
    // The blank makes the host invalid, which triggers the "Unable to create url" message expected
    // below.
    account->values.hostname = QStringLiteral("bad host");
    client.addComment(1, QStringLiteral("private comment text"), count);
    // qWaitFor keeps the event loop running, so the callbacks can arrive while the test waits for
    // all four.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 4; }, 10000));

    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    const QString log = logLines.join(u'\n');
    // Without this check an empty log would pass the search below.
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to create url"))) << "the log was captured";
    // The Base64 entry is the form in which name and password travel in a Basic authorization
    // header.
    for (const QString &secret : {QStringLiteral("s3cret:pass"), QStringLiteral("hunter2pass"),
                                  QString::fromLatin1(QByteArrayLiteral("anna:s3cret:pass").toBase64()),
                                  QStringLiteral("cookievalue42"), QStringLiteral("private comment text")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

} // namespace
