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
        environment.remove(u"ZUVO_DEMO_SITE"_s);
        // The launches' own notes, which these tests read, are info lines of the shell.
        environment.insert(u"QT_LOGGING_RULES"_s, u"com.kestrelvale.Zuvo.app.info=true"_s);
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

// The demo command, asked to end (SIGTERM, as a session ending or a `kill` sends it to the
// command), passes that on to the demo program, which quits as Quit does; the command waits
// for it before it removes the demo's data folder, and ends with the program's status.
// (The command run here from a copy of the scripts folder, without its set-up and build
// steps, on a display the offscreen platform does not use.)
TEST_F(Program, TheDemoCommandEndsTheProgramItStartedBeforeItRemovesItsData)
{
    const QDir tree(home.filePath(u"tree"_s));
    const QString sources = QStringLiteral(ZUVO_FIXTURES_DIR "/../../scripts");
    ASSERT_TRUE(tree.mkpath(u"scripts"_s) && tree.mkpath(u"build/Zuvo"_s));
    ASSERT_TRUE(QFile::copy(sources + u"/run-demo.sh"_s, tree.filePath(u"scripts/run-demo.sh"_s)));
    ASSERT_TRUE(QFile::link(sources + u"/demo"_s, tree.filePath(u"scripts/demo"_s)));
    const QString pidFile = home.filePath(u"program.pid"_s);
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
            && file.setPermissions(file.permissions() | QFile::ExeOwner);
    };
    ASSERT_TRUE(write(tree.filePath(u"scripts/setup.sh"_s), "exit 0\n"));
    ASSERT_TRUE(write(tree.filePath(u"scripts/build.sh"_s), "exit 0\n"));
    // The program, which says who it is as it starts.
    ASSERT_TRUE(write(tree.filePath(u"build/Zuvo/Zuvo"_s),
        "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + "'\nexec '" ZUVO_PROGRAM "' \"$@\"\n"));
    environment.insert(u"DISPLAY"_s, u":404"_s);

    auto command = std::make_unique<QProcess>();
    command->setProcessEnvironment(environment);
    command->setProcessChannelMode(QProcess::MergedChannels);
    command->start(u"bash"_s, { tree.filePath(u"scripts/run-demo.sh"_s) });
    ASSERT_TRUE(command->waitForStarted(30000));
    const QStringList sockets = socketsOnceThereAre(1);
    ASSERT_EQ(sockets.size(), 1) << command->readAll().constData();
    ASSERT_TRUE(answers(sockets.first()));
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t program = pid_t(pid.readAll().trimmed().toLongLong());
    ASSERT_GT(program, 0);
    const QStringList data = QDir(tree.filePath(u"build"_s)).entryList({ u"demo-data.*"_s }, QDir::Dirs);
    ASSERT_EQ(data.size(), 1);

    ASSERT_EQ(::kill(pid_t(command->processId()), SIGTERM), 0);
    ASSERT_TRUE(command->waitForFinished(30000));
    const bool programRuns = ::kill(program, 0) == 0;
    if (programRuns)
        ::kill(program, SIGKILL);
    EXPECT_FALSE(programRuns) << "the program was left running";
    EXPECT_EQ(command->exitStatus(), QProcess::NormalExit) << command->readAll().constData();
    EXPECT_EQ(command->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(sockets.first())) << "the program did not quit as Quit does";
    EXPECT_FALSE(QFileInfo::exists(tree.filePath(u"build/"_s + data.first())));
}

// The demo, signed in by itself (each time into a data folder of its own, as the demo
// command starts it), its main window reading the sidebar and the activity, then quit: it
// writes nothing to its standard output or error but what was asked for. Asked for the
// site's requests it writes those alone; asked for everything, its analytics events and the
// screen objects it lets go as well. (Without a display, Qt's offscreen platform says what
// it cannot do for a window; on a desktop it does not.)
TEST_F(Program, TheDemoWritesNothingButWhatItIsAskedFor)
{
    environment.insert(u"ZUVO_DEMO_SITE"_s, QStringLiteral(ZUVO_FIXTURES_DIR "/../../scripts/demo"));
    const struct
    {
        const char *rules;
        QList<QByteArray> said;
    } rows[] = {
        { "com.kestrelvale.Zuvo.site.debug=true", {} },
        { "com.kestrelvale.Zuvo.*=true",
            { "com.kestrelvale.Zuvo.analytics: event Application start", "com.kestrelvale.Zuvo.lifetime: Deinit " } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rules);
        environment.insert(u"QT_LOGGING_RULES"_s, QString::fromLatin1(row.rules));
        environment.insert(u"XDG_DATA_HOME"_s, home.filePath(QString::fromLatin1(row.rules)));
        auto program = start({});
        // The sidebar's projects and the activity are the last requests of a start.
        QByteArray output;
        QDeadlineTimer deadline(30000);
        while (!(output.contains("GET /rest/api/2/project 200") && output.contains("GET /rest/mobile/events/3.0/ 200"))
            && !deadline.hasExpired()) {
            program->waitForReadyRead(50);
            output += program->readAll();
        }
        ASSERT_TRUE(output.contains("GET /rest/api/2/project 200")) << output.constData();
        program->terminate();
        ASSERT_TRUE(program->waitForFinished(30000));
        output += program->readAll();
        QList<QByteArray> unasked;
        for (const QByteArray &line : output.split('\n')) {
            if (!line.isEmpty() && !line.startsWith("com.kestrelvale.Zuvo.site: Jira site: ")
                && !line.startsWith("This plugin does not support "))
                unasked.append(line);
        }
        if (row.said.isEmpty()) {
            EXPECT_TRUE(unasked.isEmpty()) << unasked.join('\n').constData();
        }
        for (const QByteArray &said : row.said)
            EXPECT_TRUE(output.contains(said)) << said.constData() << " in:\n" << output.constData();
    }
}

} // namespace
