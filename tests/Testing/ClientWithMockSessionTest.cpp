#include "Accounts/AccountManagerService.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Testing/URLSessionMock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

namespace {

const QString kDemo = QStringLiteral(ZUVO_FIXTURES_DIR "/../../scripts/demo");

class DemoAccount final : public AccountManagerService
{
public:
    Account *currentAccount() const override { return nullptr; }
    CurrentAccountValues currentAccountValues() const override
    {
        CurrentAccountValues values;
        values.hostname = QStringLiteral("demo.zuvo.invalid");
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
    QFile file(kDemo + QStringLiteral("/URLSessionMock.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto session = URLSessionMock::decode(file.readAll(), kDemo);
    ASSERT_TRUE(session);
    JiraAPIClient client(std::make_shared<DemoAccount>(), session);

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
    while (answers < 2 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(answers, 2);
    EXPECT_FALSE(boardsError);
    ASSERT_TRUE(boards);
    EXPECT_TRUE(boards->contains("Zuvo Desktop Scrum"));
    EXPECT_TRUE(eventsError) << "the demo has no events: a failure, not an empty success";
}

} // namespace
