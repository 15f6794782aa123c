// Attachment downloads: what counts as the file, how the requests go out, answers that come
// too late, and answers too large to hold, over a held session and over real HTTP.
#include "../../NetworkKit/HandAnsweringServer.h"
#include "HeldSession.h"
#include "Accounts/AccountManager.h"
#include "Modules/IssueDetail/AttachmentDownloader.h"
#include "NetworkKit/URLSession.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/URLSessionDataTaskMock.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a download's callback reported. An empty path is a real answer, meaning the download
// failed, so done is needed to tell it from a callback that has not run.
struct Outcome
{
    bool done = false;
    std::optional<QString> path;
};

// Gives each test its own cache folder and a server account with basic authentication. Requests
// are compared with that account's origin: https, site.test, default port.
class AttachmentDownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentAccountValues site;
        site.webProtocol = u"https://"_s;
        site.hostname = u"site.test"_s;
        site.username = u"ann"_s;
        site.password = u"secret"_s;
        site.accountType = AccountType::server;
        site.authenticationType = AuthenticationType::basic;
        accounts->setCurrentAccountValues(site);
    }

    AttachmentTableCellViewModel tile(qint64 id, const QString &address, const QString &name = u"notes.txt"_s) const
    {
        AttachmentTableCellViewModel attachment(nullptr, 0, accounts);
        attachment.attachmentId = id;
        attachment.remoteURL = QUrl(address);
        attachment.attachmentFileName = name;
        return attachment;
    }

    std::shared_ptr<Outcome> download(AttachmentDownloader &downloader, const AttachmentTableCellViewModel &attachment,
        QObject *context = nullptr)
    {
        // The callback holds its own share of the outcome, so a late call still has somewhere to
        // write after the test has let go of it.
        auto outcome = std::make_shared<Outcome>();
        // The parameter hides the member of the same name, hence this->context. The callback is
        // tied to the object passed here: once that is destroyed, it no longer runs.
        downloader.download(attachment, context ? context : &this->context, [outcome](const std::optional<QString> &path) {
            outcome->done = true;
            outcome->path = path;
        });
        return outcome;
    }

    // Every file under the cache folder, temporary ones included.
    QStringList filesInCache() const
    {
        QStringList files;
        // Hidden and System are needed because the iterator otherwise skips dot files and special
        // files, and a partial copy left behind could go unnoticed.
        QDirIterator it(cache.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    }

    QTemporaryDir cache;
    // The keychain store lives in memory, so the test password stays out of the system's keychain.
    std::shared_ptr<AccountManager> accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    QObject context;
};

// The copy is the body of a 200 answer, written whole; any other answer leaves nothing.
TEST_F(AttachmentDownloaderTest, OnlyAnOkAnswerBecomesTheFile)
{
    const QByteArray body = "the attachment's bytes";
    struct Case
    {
        const char *name;
        std::optional<int> status; // none: a transport failure
        std::optional<QByteArray> data;
        bool kept;
    };
    // Kept are the two 200 answers within the limit, the empty body included: an empty file is
    // still a file. The last case has 65 bytes against a limit of 64, one too many, and the held
    // session passes it on uncut, so the downloader must check the size itself.
    const Case cases[] = {
        { "200", 200, body, true },
        { "200 with an empty body", 200, QByteArray(""), true },
        { "203 from a proxy", 203, body, false },
        { "206, a part", 206, body, false },
        { "204 without a body", 204, std::nullopt, false },
        { "404", 404, QByteArray("<html>not found</html>"), false },
        { "500", 500, QByteArray("{}"), false },
        { "a transport failure", std::nullopt, std::nullopt, false },
        { "larger than the limit, from a session that does not bound it", 200, QByteArray(65, 'x'), false },
    };
    qint64 id = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto session = std::make_shared<HeldSession>();
        AttachmentDownloader downloader(session, cache.path(), nullptr, 64);
        // A new id for each case, starting at 2, so that no case can find a file kept by an
        // earlier one.
        ++id;
        const AttachmentTableCellViewModel attachment = tile(id, u"https://site.test/secure/attachment/%1/notes.txt"_s.arg(id));
        const auto outcome = download(downloader, attachment);
        // The request must already be with the session when download() returns.
        ASSERT_EQ(session->held.size(), 1);
        if (c.status)
            session->answer(0, c.data, URLResponse(attachment.remoteURL.value(), *c.status));
        else
            session->answer(0, std::nullopt, std::nullopt, URLError(URLError::Code::CannotConnectToHost, u"refused"_s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 5000));
        EXPECT_EQ(outcome->path.has_value(), c.kept);
        // Asked again after the callback, the downloader must agree with what it reported.
        EXPECT_EQ(downloader.downloadedPath(attachment).has_value(), c.kept);
        if (c.kept) {
            QFile file(*outcome->path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), *c.data);
        }
    }
    // All nine cases share one folder, so a leftover from a refused answer would raise this above
    // the two kept files.
    EXPECT_EQ(filesInCache().size(), 2) << filesInCache().join(u", "_s).toStdString();
}

// A request carries the account's credentials to the site's own origin only, and the limit
// the session ends an answer at.
TEST_F(AttachmentDownloaderTest, RequestsAreSignedForTheSiteOnlyAndBounded)
{
    auto session = std::make_shared<HeldSession>();
    // No limit is passed, so the requests must carry the default one checked at the end.
    AttachmentDownloader downloader(session, cache.path());
    download(downloader, tile(1, u"https://site.test/secure/attachment/1/a.png"_s));
    download(downloader, tile(2, u"https://site.test:8443/secure/attachment/2/b.png"_s));
    download(downloader, tile(3, u"https://files.other.test/3/c.png"_s));
    download(downloader, tile(4, u"file:///etc/passwd"_s));
    // Three of the four addresses reach the session, in the order they were asked: the site
    // itself, the same host on port 8443, and another host. The file address is never sent.
    ASSERT_EQ(session->held.size(), 3) << "nothing but the web is asked";
    EXPECT_TRUE(session->held.at(0).request.value("Authorization").has_value());
    EXPECT_FALSE(session->held.at(1).request.value("Authorization").has_value()) << "another port is another origin";
    EXPECT_FALSE(session->held.at(2).request.value("Authorization").has_value());
    for (const HeldSession::Held &request : std::as_const(session->held))
        EXPECT_EQ(request.request.maximumResponseSize, AttachmentFiles::maximumSize);
}

// An answer whose asker has gone tells nobody; one that comes after the downloader has gone
// (the window closed) writes nothing. Two asks of one attachment share one request.
TEST_F(AttachmentDownloaderTest, LateAnswersAreDropped)
{
    auto session = std::make_shared<HeldSession>();
    const QByteArray body = "bytes";
    {
        AttachmentDownloader downloader(session, cache.path());
        // The first ask is tied to an object that is destroyed before the answer; the second, for
        // the same attachment, to the fixture's own. The shared request must go on for the one
        // that stays.
        auto gone = std::make_unique<QObject>();
        const auto forGone = download(downloader, tile(1, u"https://site.test/1/a.txt"_s), gone.get());
        const auto forStaying = download(downloader, tile(1, u"https://site.test/1/a.txt"_s));
        ASSERT_EQ(session->held.size(), 1);
        gone.reset();
        session->answer(0, body, URLResponse(QUrl(u"https://site.test/1/a.txt"_s), 200));
        ASSERT_TRUE(QTest::qWaitFor([&] { return forStaying->done; }, 5000));
        // The staying asker has its answer by now; the extra 20 ms gives a wrongly kept callback
        // for the other one time to show up.
        QTest::qWait(20);
        EXPECT_FALSE(forGone->done);
        EXPECT_TRUE(forStaying->path.has_value());

        // Left unanswered on purpose: the downloader is destroyed at the end of this block with
        // the request still open.
        download(downloader, tile(2, u"https://site.test/2/b.txt"_s));
        ASSERT_EQ(session->held.size(), 2);
    }
    session->answer(1, body, URLResponse(QUrl(u"https://site.test/2/b.txt"_s), 200));
    QTest::qWait(20);
    // The one file is attachment 1's; the answer for attachment 2 came after its downloader was
    // gone.
    EXPECT_EQ(filesInCache().size(), 1) << filesInCache().join(u", "_s).toStdString();
}

// Over real HTTP, an answer of 100 MB is ended once it passes the limit: from its length, or,
// without one, as soon as its body has passed it. The process never holds it and nothing of
// it is left on disk.
TEST_F(AttachmentDownloaderTest, AnOversizedAnswerEndsOnTheWireAndLeavesNothing)
{
    using Mode = HandAnsweringServer::Mode;
    auto session = std::make_shared<URLSession>();
    for (const Mode mode : { Mode::large, Mode::largeWithoutLength }) {
        SCOPED_TRACE(mode == Mode::large ? "with a length" : "without a length");
        HandAnsweringServer server(mode);
        // The limit is 4 MB, far below the 100 MB the server has to send.
        AttachmentDownloader downloader(session, cache.path(), nullptr, 4 * 1024 * 1024);
        const qint64 residentBefore = residentBytes();
        qint64 residentPeak = residentBefore;
        QTimer sampler;
        // The timer fires in the same event loop that the wait below runs, so memory is sampled
        // about every 5 ms during the transfer and the highest value is kept.
        QObject::connect(&sampler, &QTimer::timeout, [&] { residentPeak = std::max(residentPeak, residentBytes()); });
        sampler.start(5);
        // The two rounds use different ids, so they do not stand for the same attachment in the
        // shared cache folder.
        const auto outcome = download(downloader, tile(mode == Mode::large ? 1 : 2, server.url("/big.bin").toString()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 20000));
        sampler.stop();
        EXPECT_FALSE(outcome->path.has_value());
        // The server may write more than 4 MB before it notices the end, because socket buffers
        // take bytes the client never reads. The 32 MB bound leaves room for that and still shows
        // that the transfer was cut short.
        EXPECT_LT(server.bytesWritten(), 32 * 1024 * 1024) << "written: " << server.bytesWritten();
        // Memory is compared with its level before the download, since the process already holds
        // an amount of its own. Growth of 40 MB or more would mean that much of the body was being
        // kept.
        EXPECT_LT(residentPeak - residentBefore, 40 * 1024 * 1024) << "grew by " << residentPeak - residentBefore;
    }
    EXPECT_TRUE(filesInCache().isEmpty()) << filesInCache().join(u", "_s).toStdString();
}

} // namespace
