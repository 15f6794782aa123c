/*
 * Checks the update check in two layers. The static judge turns a feed answer and the current
 * version into an outcome and is tested as a table without any session. The whole updater then
 * runs with a delegate that supplies the feed address and a session that answers from memory, and
 * its results are read from the checkFinished signal, which arrives through the event loop after
 * the call has returned.
 */
#include "NetworkKit/URLSessionProtocol.h"
#include "Services/SoftwareUpdater.h"
#include "Services/SoftwareUpdaterDelegate.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Supplies the feed address from a public field, so a test can change it between two checks or
// take it away with nullopt.
class FeedDelegate final : public SoftwareUpdaterDelegate
{
public:
    std::optional<QString> address = u"https://updates.example.net/release.json"_s;
    std::optional<QString> feedURLString() override { return address; }
};

// A task without any work: FeedSession has already delivered its answer when it hands one out, so
// there is nothing to resume or cancel.
class NoTask final : public URLSessionDataTaskProtocol
{
public:
    void resume() override {}
    void cancel() override {}
    void suspend() override {}
};

// Answers every request at once, before dataTask returns, with a canned body.
class FeedSession final : public URLSessionProtocol
{
public:
    // Records the addresses in the order they were asked for; an empty list proves that no request
    // was made.
    QList<QUrl> requested;
    std::optional<QByteArray> body = R"({"version": "0.2.0"})"_ba;
    int status = 200;
    std::optional<URLError> error;

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(const URLRequest &request,
                                                         URLSessionCompletionHandler completion) override
    {
        requested.append(request.url);
        // Calling the completion before returning is the hardest case for the updater, which must
        // not announce its result from inside checkForUpdates.
        completion(body, URLResponse(request.url, status), error);
        return std::make_shared<NoTask>();
    }
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &, const std::optional<QByteArray> &,
                                                           URLSessionCompletionHandler) override
    {
        return std::make_shared<NoTask>();
    }
};

TEST(SoftwareUpdater, TheFeedAnswerIsJudgedAgainstTheCurrentVersion)
{
    using Outcome = UpdateCheckResult::Outcome;
    const struct
    {
        const char *name;
        QByteArray body;
        int status;
        QString current;
        Outcome outcome;
    } cases[] = {
        {"newer", R"({"version": "0.2.0"})"_ba, 200, u"0.1.0"_s, Outcome::newerVersionAvailable},
        {"newer by a longer number", R"({"version": "0.1.0.1"})"_ba, 200, u"0.1.0"_s, Outcome::newerVersionAvailable},
        {"same", R"({"version": "0.1.0"})"_ba, 200, u"0.1.0"_s, Outcome::upToDate},
        {"same, written shorter", R"({"version": "0.1"})"_ba, 200, u"0.1.0"_s, Outcome::upToDate},
        {"older", R"({"version": "0.0.9"})"_ba, 200, u"0.1.0"_s, Outcome::upToDate},
        {"ten after nine", R"({"version": "0.10.0"})"_ba, 200, u"0.9.0"_s, Outcome::newerVersionAvailable},
        {"not JSON", "<rss/>"_ba, 200, u"0.1.0"_s, Outcome::failed},
        {"no version", R"({"name": "Zuvo"})"_ba, 200, u"0.1.0"_s, Outcome::failed},
        {"a version with a suffix", R"({"version": "0.2.0-beta"})"_ba, 200, u"0.1.0"_s, Outcome::failed},
        {"a version that is a number", R"({"version": 2})"_ba, 200, u"0.1.0"_s, Outcome::failed},
        {"not found", R"({"version": "9.0.0"})"_ba, 404, u"0.1.0"_s, Outcome::failed},
    };
    for (const auto &row : cases) {
        const QUrl url(u"https://updates.example.net/release.json"_s);
        const UpdateCheckResult result =
            SoftwareUpdater::judge(row.body, URLResponse(url, row.status), std::nullopt, row.current);
        EXPECT_EQ(result.outcome, row.outcome) << row.name;
    }
    // With no body and no response, the error alone decides the outcome, and its text becomes the
    // failure detail.
    const UpdateCheckResult offline = SoftwareUpdater::judge(
        std::nullopt, std::nullopt, URLError(URLError::Code::CannotFindHost, u"host not found"_s), u"0.1.0"_s);
    EXPECT_EQ(offline.outcome, UpdateCheckResult::Outcome::failed);
    EXPECT_EQ(offline.failureDetail, u"host not found"_s);
}

TEST(SoftwareUpdater, AChecksReadsTheDelegatesAddressEachTimeAndReportsLater)
{
    // Declared before the updater, which keeps using this pointer for later checks, so that it is
    // destroyed after it.
    FeedDelegate delegate;
    auto session = std::make_shared<FeedSession>();
    SoftwareUpdater updater(&delegate, session, u"0.1.0"_s);
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    QSignalSpy finished(&updater, &SoftwareUpdater::checkFinished);

    updater.checkForUpdates();
    // The session has already answered by now; a count of zero shows that the signal was put off
    // to the event loop.
    EXPECT_EQ(finished.count(), 0) << "an answer given at once still arrives later";
    ASSERT_TRUE(finished.wait(1000));
    auto result = finished.takeFirst().at(0).value<UpdateCheckResult>();
    EXPECT_EQ(result.outcome, UpdateCheckResult::Outcome::newerVersionAvailable);
    EXPECT_EQ(result.availableVersion, u"0.2.0"_s);
    // requested separates a check the user asked for from one in the background, which reports
    // false below.
    EXPECT_TRUE(result.requested);

    delegate.address = u"https://updates.example.net/testing.json"_s;
    updater.checkForUpdatesInBackground();
    ASSERT_TRUE(finished.wait(1000));
    result = finished.takeFirst().at(0).value<UpdateCheckResult>();
    EXPECT_FALSE(result.requested);
    // The second address was set after the updater was built, so finding it here proves that the
    // delegate is asked again for the second check.
    EXPECT_EQ(session->requested, (QList<QUrl>{QUrl(u"https://updates.example.net/release.json"_s),
                                               QUrl(u"https://updates.example.net/testing.json"_s)}));
}

TEST(SoftwareUpdater, AnAddressThatIsNoWebAddressFailsWithoutARequest)
{
    // No address, an empty one, a file address and plain text: all four must still end in a
    // checkFinished signal, so that a caller waiting for the result is not left hanging.
    for (const std::optional<QString> &address :
         {std::optional<QString>(), std::optional(u""_s), std::optional(u"file:///etc/passwd"_s),
          std::optional(u"not an address"_s)}) {
        FeedDelegate delegate;
        delegate.address = address;
        auto session = std::make_shared<FeedSession>();
        SoftwareUpdater updater(&delegate, session, u"0.1.0"_s);
        QSignalSpy finished(&updater, &SoftwareUpdater::checkFinished);
        updater.checkForUpdates();
        ASSERT_TRUE(finished.wait(1000));
        EXPECT_EQ(finished.takeFirst().at(0).value<UpdateCheckResult>().outcome, UpdateCheckResult::Outcome::failed);
        EXPECT_TRUE(session->requested.isEmpty());
    }
}

} // namespace
