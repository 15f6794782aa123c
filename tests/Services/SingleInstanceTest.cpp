/*
 * Covers how a launch reads its arguments and how a second launch passes them to a program already
 * running, over a local socket. The parsing tests are plain tables; the socket tests run later
 * launches on their own threads while the test's thread plays the first program. That thread has
 * to process events for the first program to answer, so a test picks waitFor when it wants an
 * answer and a blocking get when it wants silence.
 */
#include "Services/LaunchArguments.h"
#include "Services/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

TEST(LaunchArguments, ArgumentsBecomeFlagsAndAbsoluteFileAddresses)
{
    const QString cwd = u"/home/ada/work"_s;
    // The expected values are written in the order files, new issue, smartbar. Rows that expect {}
    // stand for arguments that are ignored without an error.
    const struct
    {
        const char *name;
        QStringList arguments;
        LaunchArguments expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"new issue", {u"--new-issue"_s}, {{}, true, false}},
        {"smartbar", {u"--smartbar"_s}, {{}, false, true}},
        {"a relative path", {u"notes/crash.log"_s}, {{QUrl(u"file:///home/ada/work/notes/crash.log"_s)}, false, false}},
        {"an absolute path with dots", {u"/tmp/../tmp/a b.png"_s}, {{QUrl::fromLocalFile(u"/tmp/a b.png"_s)}, false, false}},
        {"a file address", {u"file:///tmp/x.txt"_s}, {{QUrl(u"file:///tmp/x.txt"_s)}, false, false}},
        {"a web address is no file", {u"https://example.net/a.png"_s}, {}},
        {"unknown options are ignored", {u"--verbose"_s, u"-x"_s}, {}},
        {"after -- everything is a file",
         {u"--"_s, u"--smartbar"_s},
         {{QUrl::fromLocalFile(u"/home/ada/work/--smartbar"_s)}, false, false}},
        {"all together",
         {u"--smartbar"_s, u"a.txt"_s, u"--new-issue"_s},
         {{QUrl::fromLocalFile(u"/home/ada/work/a.txt"_s)}, true, true}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(LaunchArguments::parse(row.arguments, cwd), row.expected) << row.name;
}

TEST(LaunchArguments, OnlyWellFormedMessagesWithLocalFilesDecode)
{
    const LaunchArguments sent{{QUrl::fromLocalFile(u"/tmp/a b#c.png"_s)}, true, false};
    EXPECT_EQ(LaunchArguments::decode(sent.encode()), sent);
    // Each entry breaks one rule: not JSON, not an object, a missing key, an address that is no
    // local file, a file that is no string, a flag that is no boolean. One bad part rejects the
    // whole message.
    for (const QByteArray &bad : {"not json"_ba, "[]"_ba, R"({"files": [], "newIssue": true})"_ba,
                                  R"({"files": ["https://example.net/x"], "newIssue": false, "smartbar": false})"_ba,
                                  R"({"files": [1], "newIssue": false, "smartbar": false})"_ba,
                                  R"({"files": [], "newIssue": "yes", "smartbar": false})"_ba})
        EXPECT_EQ(LaunchArguments::decode(bad), std::nullopt) << bad.constData();
}

using Forwarding = SingleInstance::Forwarding;
using Claim = SingleInstance::Claim;

// A socket file that nothing listens on, as a program that was killed leaves it.
bool makeStaleSocket(const QString &path)
{
    // Binding creates the socket file and closing the descriptor does not remove it, which leaves
    // a file that refuses connections.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Refuses a name that would fill the field, because one byte must stay for the ending zero.
    // With the 108 bytes Linux gives it, 107 is the longest name that passes.
    if (name.size() >= qsizetype(sizeof(address.sun_path))) {
        ::close(fd);
        return false;
    }
    // The zero after the name comes from address being zero-initialized above.
    std::memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo(path).exists();
}

class Instances : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it.
    QString socketPath = dir.filePath(u"Zuvo.instance"_s);

    // A later launch runs in its own process; here its own thread, so that the running
    // instance's event loop can answer it.
    std::future<Forwarding> launchLater(const LaunchArguments &arguments, int timeoutMilliseconds = 2000)
    {
        // Path and arguments are captured by value, so the thread does not touch the fixture. The
        // SingleInstance is made, used and destroyed on that same thread.
        return std::async(std::launch::async, [path = socketPath, arguments, timeoutMilliseconds] {
            return SingleInstance(path).forwardToRunningInstance(arguments, timeoutMilliseconds);
        });
    }

    // Waits for a later launch while running this thread's event loop, which the first instance
    // needs to answer.
    template <class T>
    static T waitFor(std::future<T> &future)
    {
        // Polls up to 200 times with 10 ms of event processing between, about 2 s. After that
        // get() blocks without running events, so a launch still waiting then ends by its own
        // timeout.
        for (int i = 0; i < 200 && future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i)
            QTest::qWait(10);
        return future.get();
    }
};

TEST_F(Instances, ASecondLaunchHandsItsArgumentsToTheFirst)
{
    SingleInstance first(socketPath);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);

    const LaunchArguments arguments{{QUrl::fromLocalFile(u"/tmp/screenshot.png"_s)}, false, true};
    auto later = launchLater(arguments);
    EXPECT_EQ(waitFor(later), Forwarding::forwarded);
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.takeFirst().at(0).value<LaunchArguments>(), arguments);
}

TEST_F(Instances, WithoutARunningInstanceALaunchListensItself)
{
    // Nobody listens on the path yet, so the launch must report that and not wait for an answer.
    EXPECT_EQ(SingleInstance(socketPath).forwardToRunningInstance({}, 200), Forwarding::noneRunning);
    // A socket left behind by a program that ended does not stop the next one.
    {
        // An ordinary empty file takes the socket's place here; the scope closes it before the
        // next instance listens.
        QFile stale(socketPath);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance next(socketPath);
    EXPECT_TRUE(next.listen());
    EXPECT_TRUE(next.isListening());

    const QString killedPath = dir.filePath(u"killed.instance"_s);
    ASSERT_TRUE(makeStaleSocket(killedPath));
    SingleInstance afterAKill(killedPath);
    // Unlike the plain file above, this is a real socket file without a listener. claim must find
    // it dead, replace it and become the first.
    EXPECT_EQ(afterAKill.claim({}, 200), Claim::first);
    EXPECT_TRUE(afterAKill.isListening());

    // Where no socket can be made the program still runs, on its own.
    SingleInstance nowhere(dir.filePath(u"missing/folder/Zuvo.instance"_s));
    // The folders in this path do not exist, so the socket cannot be created and claim reports
    // alone instead of failing the launch.
    EXPECT_EQ(nowhere.claim({}, 200), Claim::alone);
}

// The first program is there but does not answer (stopped, or its event loop busy): a later
// launch neither takes its socket nor runs beside it, and the first keeps its socket.
TEST_F(Instances, AStalledFirstProgramKeepsItsSocketAndNoSecondOneRuns)
{
    SingleInstance first(socketPath);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);

    // This thread does not run the first's event loop while the later launches wait.
    auto stalled = launchLater({{}, true, false}, 300);
    // get() blocks this thread, so the connection is made but no reply is sent within the 300 ms.
    EXPECT_EQ(stalled.get(), Forwarding::notAnswering);
    SingleInstance second(socketPath);
    EXPECT_FALSE(second.listen()) << "a socket that takes connections is not replaced";
    SingleInstance third(socketPath);
    // claim must tell a silent program from a dead one: here it gives up without listening, where
    // the killed socket above was taken over.
    EXPECT_EQ(third.claim({{}, false, true}, 300), Claim::notAnswering);
    EXPECT_FALSE(third.isListening());

    // Once the first answers again, later launches reach it.
    const LaunchArguments arguments{{QUrl::fromLocalFile(u"/tmp/late.png"_s)}, false, false};
    auto later = launchLater(arguments);
    EXPECT_EQ(waitFor(later), Forwarding::forwarded);
    bool arrived = false;
    // The stalled launches may have left their arguments in the socket, to be announced once
    // events run again. So the test searches for its own arguments and does not count the signals.
    for (const QList<QVariant> &signal : std::as_const(received))
        arrived = arrived || signal.at(0).value<LaunchArguments>() == arguments;
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(first.isListening());
}

TEST_F(Instances, GarbageFromTheSocketIsDropped)
{
    SingleInstance first(socketPath);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);
    auto garbage = std::async(std::launch::async, [path = socketPath] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(1000))
            return false;
        // Valid JSON with all three keys; the web address among the files is what makes it
        // unacceptable.
        socket.write(R"({"files": ["https://example.net/x"], "newIssue": true, "smartbar": false})"
                     "\n");
        socket.waitForBytesWritten(1000);
        socket.waitForReadyRead(1000);
        // A reply starting with "ok" would mean the message was accepted, so the test expects
        // false.
        return socket.readAll().startsWith("ok");
    });
    EXPECT_FALSE(waitFor(garbage));
    EXPECT_EQ(received.count(), 0);
}

} // namespace
