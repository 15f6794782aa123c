#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <sys/stat.h>
#include <sys/types.h>

#include "Services/SingleInstance.h"
#include "ShellTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

// The program in a home of its own: settings, data, cache and runtime folders in a
// temporary folder, no display.
class Program : public ::testing::Test
{
protected:
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    void SetUp() override
    {
        const QString runtime = home.filePath(u"run"_s);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.remove(u"URLSessionMock"_s);
    }

    std::unique_ptr<QProcess> start(const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(home.path());
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(ZUVO_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted(30000));
        return process;
    }

    // Waits until the first launch answers later launches. It listens before its event loop
    // runs, and on a busy machine its start-up can outlast a later launch's patience; a
    // launch that hands over nothing only asks it to show its window.
    static bool answers(const QString &socket)
    {
        QDeadlineTimer deadline(30000);
        while (!QFileInfo::exists(socket) && !deadline.hasExpired())
            QTest::qWait(50);
        // A program with a full queue of connections (one just woken, say) refuses at once
        // rather than letting a launch wait, and a question it dropped is never answered:
        // asked again, a few seconds at a time, until it answers.
        while (!deadline.hasExpired()) {
            const qint64 patience = std::clamp<qint64>(deadline.remainingTime(), 1, 3000);
            if (SingleInstance(socket).forwardToRunningInstance({}, int(patience))
                == SingleInstance::Forwarding::forwarded)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // The sockets of the programs that listen in the runtime folder, once there are `count`.
    QStringList socketsOnceThereAre(qsizetype count) const
    {
        const QDir runtime(home.filePath(u"run"_s));
        QDeadlineTimer deadline(30000);
        QStringList sockets;
        while ((sockets = runtime.entryList({ u"*.instance"_s }, QDir::System)).size() < count && !deadline.hasExpired())
            QTest::qWait(50);
        for (QString &socket : sockets)
            socket = runtime.filePath(socket);
        return sockets;
    }

    // What the process prints until a line contains `text`, for at most 30 seconds.
    static QByteArray outputUntil(QProcess &process, const QByteArray &text)
    {
        QByteArray output;
        QDeadlineTimer deadline(30000);
        while (!output.contains(text) && !deadline.hasExpired()) {
            process.waitForReadyRead(50);
            output += process.readAll();
        }
        return output;
    }
};

TEST_F(Program, ASecondLaunchHandsItsArgumentsToTheFirstAndEnds)
{
    auto first = start({});
    const QStringList sockets = socketsOnceThereAre(1);
    ASSERT_EQ(sockets.size(), 1);
    const QString socket = sockets.first();
    ASSERT_TRUE(answers(socket)) << "the first launch listens";

    auto second = start({u"--new-issue"_s, u"screenshot.png"_s});
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    const QByteArray said = second->readAll();
    EXPECT_EQ(said.count('\n'), 1) << said.constData();
    EXPECT_TRUE(said.contains("Zuvo is already running with the data folder " + QFile::encodeName(home.filePath(u"data"_s))))
        << said.constData();

    const QByteArray output = outputUntil(*first, "A later launch asks for 1 files");
    EXPECT_TRUE(output.contains("A later launch asks for 1 files, a new issue")) << output.constData();
    EXPECT_EQ(first->state(), QProcess::Running);
    first->terminate();
    first->waitForFinished(5000);
}

// A first program that is there but does not answer (here: stopped) keeps its socket, and
// a later launch does not run beside it on the same store; once it answers again, later
// launches reach it.
TEST_F(Program, ALaunchBesideAStalledFirstProgramEndsAndLeavesItsSocket)
{
    auto first = start({});
    const QStringList sockets = socketsOnceThereAre(1);
    ASSERT_EQ(sockets.size(), 1);
    const QString socket = sockets.first();
    ASSERT_TRUE(answers(socket)) << "the first launch listens";
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &before), 0);

    ASSERT_EQ(::kill(pid_t(first->processId()), SIGSTOP), 0);
    auto second = start({});
    const QByteArray output = outputUntil(*second, "does not answer");
    EXPECT_TRUE(output.contains("does not answer; this launch ends")) << output.constData();
    // It waits for the user to read why; the test does not.
    second->kill();
    second->waitForFinished(5000);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the first program's socket was not replaced";

    ASSERT_EQ(::kill(pid_t(first->processId()), SIGCONT), 0);
    // Woken, it first works through what came meanwhile; on a busy machine that can outlast
    // a launch's patience, so the next launch starts once it answers again.
    ASSERT_TRUE(answers(socket)) << "the first program answers again; it said: " << first->readAll().constData();
    auto third = start({u"--new-issue"_s});
    ASSERT_TRUE(third->waitForFinished(30000));
    EXPECT_EQ(third->exitCode(), 0);
    const QByteArray firstOutput = outputUntil(*first, "A later launch asks for 0 files, a new issue");
    EXPECT_TRUE(firstOutput.contains("A later launch asks for 0 files, a new issue")) << firstOutput.constData();
    first->terminate();
    first->waitForFinished(5000);
}

// A start with another data folder (another home, say, as in a second session or a test
// beside the user's program) is a program of its own, in the same runtime folder.
TEST_F(Program, ALaunchOnAnotherDataFolderRunsBesideTheFirst)
{
    auto first = start({});
    ASSERT_EQ(socketsOnceThereAre(1).size(), 1);
    environment.insert(u"HOME"_s, home.filePath(u"other"_s));
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"other/data"_s));
    auto second = start({});
    const QStringList sockets = socketsOnceThereAre(2);
    ASSERT_EQ(sockets.size(), 2) << second->readAll().constData();
    for (const QString &socket : sockets)
        EXPECT_TRUE(answers(socket)) << qPrintable(socket);
    EXPECT_EQ(second->state(), QProcess::Running);
    for (auto *program : { first.get(), second.get() }) {
        program->terminate();
        program->waitForFinished(10000);
    }
}

// A logout or shutdown (SIGTERM) and Ctrl+C (SIGINT) end the program as Quit does: it saves
// and ends in good order, its socket taken away, rather than being cut off.
TEST_F(Program, TerminationSignalsEndTheProgramAsQuitDoes)
{
    for (const int signalNumber : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signalNumber);
        auto program = start({});
        const QStringList sockets = socketsOnceThereAre(1);
        ASSERT_EQ(sockets.size(), 1);
        ASSERT_TRUE(answers(sockets.first()));
        ASSERT_EQ(::kill(pid_t(program->processId()), signalNumber), 0);
        ASSERT_TRUE(program->waitForFinished(30000));
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << program->readAll().constData();
        EXPECT_EQ(program->exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(sockets.first()));
    }
}

} // namespace
