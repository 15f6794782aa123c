/*
 * Runs the REST client against a session whose answers come from a table and a folder of body
 * files. The test writes one body, maps one request to it and then sends two requests, of which
 * only the first has an entry. Both completions write into locals of the test, which therefore
 * waits for both before it looks at them.
 */
#include "Accounts/AccountManagerService.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Testing/URLSessionMock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Serves only currentAccountValues(); without a stored account the pointer lookups return null and
// setting one does nothing.
class MockAccount final : public AccountManagerService
{
public:
    Account *currentAccount() const override { return nullptr; }
    CurrentAccountValues currentAccountValues() const override
    {
        CurrentAccountValues values;
        values.hostname = QStringLiteral("jira.example.invalid");
        values.accountType = AccountType::server;
        values.authenticationType = AuthenticationType::cookie;
        return values;
    }
    Account *findFirstAccount(ManagedObjectContext &) override { return nullptr; }
    void setCurrentAccount(Account *) override {}
};

// The REST client runs on the double as on the network: a canned body is a success, a
// request without answer is a transport failure.
TEST(ClientWithMockSessionTest, TheClientRunsOnCannedAnswers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile views(folder.filePath(QStringLiteral("rapidviews.json")));
    ASSERT_TRUE(views.open(QIODevice::WriteOnly));
    views.write(R"({"views":[{"id":1,"name":"Zuvo Desktop Scrum"}]})");
    // Closing flushes the body to disk before the session can read it.
    views.close();
    // The File entry names rapidviews.json in two parts, without its folder, which is the second
    // argument.
    const auto session = URLSessionMock::withResponses(
        { { Request(Request::RapidViews {}), { URLSessionMock::Response(File(QStringLiteral("rapidviews"), File::Extension::json)) } } },
        folder.path());
    JiraAPIClient client(std::make_shared<MockAccount>(), session);

    int answers = 0;
    std::optional<QByteArray> boards;
    std::optional<ZuvoDataKitError> boardsError;
    client.rapidViews([&](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
                          const std::optional<ZuvoDataKitError> &error) {
        boards = data;
        boardsError = error;
        ++answers;
    });
    std::optional<ZuvoDataKitError> eventsError;
    client.fetchEvents(0, [&](const std::optional<QByteArray> &, const std::optional<URLResponse> &,
                              const std::optional<ZuvoDataKitError> &error) {
        eventsError = error;
        ++answers;
    });
    QElapsedTimer timer;
    timer.start();
    // Completions may need the event loop, so it is pumped until both have come or five seconds
    // have passed.
    while (answers < 2 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Fatal, because the values below mean nothing until both completions have run.
    ASSERT_EQ(answers, 2);
    EXPECT_FALSE(boardsError);
    ASSERT_TRUE(boards);
    EXPECT_TRUE(boards->contains("Zuvo Desktop Scrum"));
    EXPECT_TRUE(eventsError) << "the table has no events: a failure, not an empty success";
}

} // namespace
