/*
 * Writes a small protocol buffer file when the process dies from a fatal signal or through
 * std::terminate, and reads such files back. start() fills one process-wide state and then
 * installs the handlers, which reach that state and the static buffers through globals because a
 * signal handler receives no object. Both handlers end in writeReport(), where a flag lets the
 * first one through. setCountryCode() changes that state, so it has an effect only after a start()
 * with the crash service has succeeded.
 */
#include "Services/LocalCrashReporter.h"

#include "Services/CrashReport.pb-c.h"
#include "Services/LogCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Everything the handlers need is prepared at start, so that writing a report from a
// signal handler allocates nothing and calls only what is safe there.
struct CrashState
{
    QByteArray application;
    QByteArray version;
    QByteArray platform;
    QByteArray countryCode;
    QByteArray folder; // with a trailing "/"
    std::terminate_handler previousTerminate = nullptr;
    // Set once and not cleared. An uncaught exception is reported by handleTerminate(); the
    // abort() that follows raises SIGABRT, whose handler finds the flag set and adds no second
    // report.
    volatile sig_atomic_t reportWritten = 0;
};

CrashState *crashState = nullptr;
constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The signal handler runs on this memory, so a stack overflow can still be reported although the
// normal stack has no room left.
char alternateStack[64 * 1024];
char packBuffer[16 * 1024];
char pathBuffer[4096];

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Appends the decimal digits of a non-negative number; answers the new end.
char *appendNumber(char *at, const char *end, long long number)
{
    // Digits come out lowest first and are copied backwards: 1207 is stored as 7, 0, 2, 1. A
    // 64-bit number has at most 19 digits, so 24 places are enough, and the do loop makes 0 give
    // "0".
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0 && count < int(sizeof digits));
    while (count > 0 && at < end)
        *at++ = digits[--count];
    return at;
}

char *appendText(char *at, const char *end, const char *text)
{
    while (*text && at < end)
        *at++ = *text++;
    return at;
}

// Safe in a signal handler: no allocation, only open, write and close.
void writeReport(int signal, const char *reason)
{
    if (!crashState || crashState->reportWritten)
        return;
    // Set before the work starts, so that a crash while the report is being written does not enter
    // here again.
    crashState->reportWritten = 1;

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long pid = getpid();

    // The message only borrows these pointers, so the strings must stay alive until it is packed
    // below.
    Zuvo__CrashReport report = ZUVO__CRASH_REPORT__INIT;
    report.application = crashState->application.data();
    report.version = crashState->version.data();
    report.platform = crashState->platform.data();
    report.country_code = crashState->countryCode.data();
    report.timestamp = now.tv_sec;
    report.signal = signal;
    report.reason = const_cast<char *>(reason);
    report.process_id = pid;
    const size_t size = zuvo__crash_report__get_packed_size(&report);
    // A report that packs to more than 16384 bytes is dropped here, before a file is created.
    if (size > sizeof packBuffer)
        return;
    zuvo__crash_report__pack(&report, reinterpret_cast<uint8_t *>(packBuffer));

    // One byte is held back for the final zero. Time 1700000000 and process 4321 give
    // "crash-1700000000-4321.pb" after the folder.
    const char *end = pathBuffer + sizeof pathBuffer - 1;
    char *at = appendText(pathBuffer, end, crashState->folder.constData());
    at = appendText(at, end, "crash-");
    at = appendNumber(at, end, now.tv_sec);
    at = appendText(at, end, "-");
    at = appendNumber(at, end, pid);
    at = appendText(at, end, ".pb");
    *at = '\0';

    // O_EXCL refuses a name that already exists, so an earlier report is not overwritten. Mode
    // 0600 lets only the owner read the file.
    const int file = open(pathBuffer, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    size_t written = 0;
    while (written < size) {
        // write() may take fewer bytes than it was given, so the next round goes on from where
        // this one stopped.
        const ssize_t step = write(file, packBuffer + written, size - written);
        if (step <= 0)
            break;
        written += size_t(step);
    }
    close(file);
}

void handleSignal(int signal)
{
    writeReport(signal, signalName(signal));
    // The handler was reset on entry (SA_RESETHAND): raising again ends the process as the
    // signal would have.
    raise(signal);
}

void handleTerminate()
{
    QByteArray reason = QByteArrayLiteral("uncaught exception");
    // An exception's type can be found only by throwing it again. One not derived from
    // std::exception keeps the general text, and with no current exception terminate was called
    // directly.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &exception) {
            reason = QByteArrayLiteral("uncaught exception: ") + exception.what();
        } catch (...) {
        }
    } else {
        reason = QByteArrayLiteral("terminate");
    }
    // Signal 0 marks a report that came from terminate rather than from a signal.
    writeReport(0, reason.constData());
    if (crashState && crashState->previousTerminate)
        crashState->previousTerminate();
    std::abort();
}

void installHandlers()
{
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK selects the alternate stack registered above; without it that stack would go
    // unused.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (const int signal : fatalSignals)
        sigaction(signal, &action, nullptr);
    crashState->previousTerminate = std::set_terminate(handleTerminate);
}
} // namespace

LocalCrashReporter::LocalCrashReporter(QString folder) : m_folder(std::move(folder)) {}

LocalCrashReporter::~LocalCrashReporter() = default;

QString LocalCrashReporter::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("CrashReports"));
}

void LocalCrashReporter::start(const QString &appSecret, const QList<Service> &services)
{
    Q_UNUSED(appSecret) // identifies the program to a reporting service; nothing is sent here
    if (m_started)
        return;
    m_started = true;
    if (services.contains(Service::analytics))
        qCInfo(lcReporting) << "usage reporting started (nothing is sent)";
    if (!services.contains(Service::crashes))
        return;
    // The handlers serve one state per process, so a second reporter must not replace it.
    if (crashState) {
        qCWarning(lcReporting) << "crash reports are already written by another reporter";
        return;
    }
    if (!QDir().mkpath(m_folder)) {
        qCWarning(lcReporting) << "cannot create the crash report folder" << m_folder;
        return;
    }
    // Must be filled before installHandlers(), which stores the previous terminate handler in it.
    // It is not tied to the reporter's lifetime, because the handlers stay installed after the
    // reporter is gone.
    crashState = new CrashState;
    crashState->application = QCoreApplication::applicationName().toUtf8();
    crashState->version = QCoreApplication::applicationVersion().toUtf8();
    crashState->platform = QSysInfo::prettyProductName().toUtf8();
    // open() needs the path in the file system's encoding, and absolute, so that a later change of
    // working directory does not move the reports.
    crashState->folder = QFile::encodeName(QDir(m_folder).absolutePath() + QLatin1Char('/'));
    installHandlers();
    qCInfo(lcReporting) << "crash reports go to" << m_folder;
}

void LocalCrashReporter::setCountryCode(const QString &countryCode)
{
    if (crashState)
        crashState->countryCode = countryCode.toUtf8();
}

std::optional<LocalCrashReporter::Report> LocalCrashReporter::readReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    Zuvo__CrashReport *decoded =
        zuvo__crash_report__unpack(nullptr, size_t(bytes.size()), reinterpret_cast<const uint8_t *>(bytes.constData()));
    if (!decoded)
        return std::nullopt;
    Report report;
    report.application = QString::fromUtf8(decoded->application);
    report.version = QString::fromUtf8(decoded->version);
    report.timestamp = decoded->timestamp;
    report.signal = decoded->signal;
    report.reason = QString::fromUtf8(decoded->reason);
    report.countryCode = QString::fromUtf8(decoded->country_code);
    report.platform = QString::fromUtf8(decoded->platform);
    report.processId = decoded->process_id;
    // The fields above are deep copies, so the decoded message can go. The null allocator must
    // match the one given to unpack.
    zuvo__crash_report__free_unpacked(decoded, nullptr);
    return report;
}

QStringList LocalCrashReporter::reportFiles() const
{
    QStringList files;
    const QDir dir(m_folder);
    // QDir::Time puts the newest first and Reversed turns that round; the order follows the files'
    // modification times, not the times in their names.
    const QStringList names =
        dir.entryList({QStringLiteral("crash-*.pb")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QString &name : names)
        files.append(dir.filePath(name));
    return files;
}
