/*
 * Crashes forked copies of the test process while a LocalCrashReporter runs in them, then looks
 * from the parent at what reached the disk. The two processes meet in the fixture's temporary
 * folder: the child writes there, and the parent lists it with reportFiles() and decodes a file
 * with readReport(). Signals, an uncaught exception and a service list without crashes are tried
 * this way. The last case forks nothing and hands readReport() a broken and a missing file.
 */
#include "Services/LocalCrashReporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace {

// The reporter handles the crashes of its whole process, so each case crashes a forked
// copy of this test and reads what it left behind.
class CrashReports : public ::testing::Test
{
protected:
    // The fast style forks without running the program again, so the child shares this fixture's
    // folder path. The threadsafe style would rerun the test with a new QTemporaryDir, and the
    // parent would look in the wrong place.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

    QTemporaryDir dir;
    // Must stay below dir, because members are initialised in the order they are declared. This
    // builds the path and creates nothing.
    QString folder = dir.filePath(QStringLiteral("CrashReports"));
};

TEST_F(CrashReports, AFatalSignalLeavesOneDecodableReport)
{
    // Read before the fork and in whole seconds, so a quick crash can carry the same number. That
    // is why the check below allows equality.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    EXPECT_EXIT(
        {
            QCoreApplication::setApplicationName(QStringLiteral("Zuvo"));
            QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
            LocalCrashReporter reporter(folder);
            reporter.start(QStringLiteral("secret-not-written"),
                           {CrashReportingClient::Service::analytics, CrashReportingClient::Service::crashes});
            reporter.setCountryCode(QStringLiteral("NZ"));
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    // This reporter is not started; it just lists the folder the dead child wrote to.
    const QStringList files = LocalCrashReporter(folder).reportFiles();
    ASSERT_EQ(files.size(), 1);
    const auto report = LocalCrashReporter::readReport(files.first());
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->application, QStringLiteral("Zuvo"));
    EXPECT_EQ(report->version, QStringLiteral("0.1.0"));
    EXPECT_EQ(report->signal, SIGSEGV);
    EXPECT_EQ(report->reason, QStringLiteral("SIGSEGV"));
    EXPECT_EQ(report->countryCode, QStringLiteral("NZ"));
    EXPECT_GE(report->timestamp, before);
    EXPECT_GT(report->processId, 0);
    QFile file(files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched, since a decoded report would not show text stored outside its
    // known fields.
    EXPECT_FALSE(file.readAll().contains("secret-not-written"));
}

TEST_F(CrashReports, AnUncaughtExceptionIsReportedOnceWithItsText)
{
    // An exception leaving a thread's function calls std::terminate, which aborts, so the child
    // dies of SIGABRT although no signal was raised by hand.
    EXPECT_EXIT(
        {
            LocalCrashReporter reporter(folder);
            reporter.start({}, {CrashReportingClient::Service::crashes});
            // Thrown where nothing catches it (the test framework would).
            std::thread([] { throw std::runtime_error("the board has no columns"); }).join();
        },
        ::testing::KilledBySignal(SIGABRT), "");

    const QStringList files = LocalCrashReporter(folder).reportFiles();
    ASSERT_EQ(files.size(), 1) << "the abort after the exception writes no second report";
    const auto report = LocalCrashReporter::readReport(files.first());
    ASSERT_TRUE(report.has_value());
    // SIGABRT is not 0, so this tells the exception's report from one written for the abort that
    // follows.
    EXPECT_EQ(report->signal, 0);
    EXPECT_EQ(report->reason, QStringLiteral("uncaught exception: the board has no columns"));
}

TEST_F(CrashReports, WithoutTheCrashServiceNothingIsWritten)
{
    EXPECT_EXIT(
        {
            LocalCrashReporter reporter(folder);
            reporter.start({}, {CrashReportingClient::Service::analytics});
            std::raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_TRUE(LocalCrashReporter(folder).reportFiles().isEmpty());
}

TEST_F(CrashReports, AFileThatIsNoReportReadsAsNone)
{
    // No reporter has run here, and QFile does not create missing folders.
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("crash-1-1.pb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xff\xff\xff\xff not a protocol buffer");
    // Closing flushes the buffered bytes before readReport() opens the file.
    file.close();
    EXPECT_EQ(LocalCrashReporter::readReport(file.fileName()), std::nullopt);
    EXPECT_EQ(LocalCrashReporter::readReport(QDir(folder).filePath(QStringLiteral("missing.pb"))), std::nullopt);
}

} // namespace
