#pragma once

// Runs the current test once more in a test program of its own, to see how that program
// ends. The child finds ZUVO_TEST_CHILD_CASE set to the case it is to play and plays it in
// place of starting a child; its program then ends as every test program does.

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace ChildTestRun {

inline const char *caseVariable()
{
    return "ZUVO_TEST_CHILD_CASE";
}

// The case this run plays, empty in the test's own run.
inline QString childCase()
{
    return qEnvironmentVariable(caseVariable());
}

struct Ending
{
    bool ended = false; // within the patience given
    int exitCode = -1;
    QByteArray output;
};

// The child's run of the current test, playing `name`.
inline Ending run(const QString &name, int patienceMilliseconds = 30000)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(caseVariable()), name);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
            QString::fromUtf8(test->name())) });
    Ending ending;
    if (!child.waitForStarted(patienceMilliseconds))
        return ending;
    ending.ended = child.waitForFinished(patienceMilliseconds);
    if (!ending.ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    ending.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    ending.output = child.readAll();
    return ending;
}

} // namespace ChildTestRun
