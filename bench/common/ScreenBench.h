#pragma once

// What the screen benchmarks share: the resident memory of the process, the store's two
// contexts for a module, what the issues' cards show, a count of paints, and the child
// processes that time a screen from a fresh start.

#include "Model/Epic.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/User.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Store/CoreDataStackService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace ScreenBench {

// The high-water mark of this program's resident memory ("VmHWM"): unlike the resource
// usage's maximum it starts anew when a child starts this program, instead of carrying the
// parent's memory at the fork.
inline double peakMegabytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

class Stack final : public CoreDataStackService
{
public:
    explicit Stack(PersistentContainer &container)
        : m_container(&container)
    { }
    ManagedObjectContext *mainManagedObjectContext() const override { return m_container->viewContext(); }
    ManagedObjectContext *workerManagedObjectContext() const override { return m_container->backgroundContext(); }

private:
    PersistentContainer *m_container;
};

// What the benchmarks' issues show on their cards and rows: 50 people with avatars, 30
// labels, 12 epics with colours, and one issue type and one priority with their icons.
struct CardParts
{
    QList<User *> people;
    QList<Label *> labels;
    QList<Epic *> epics;
    IssueType *type = nullptr;
    Priority *priority = nullptr;
};

inline CardParts makeCardParts(ManagedObjectContext &context)
{
    CardParts parts;
    for (int i = 0; i < 50; ++i) {
        User *user = User::insertNew(context);
        user->setAccountId(QStringLiteral("account-%1").arg(i));
        user->setDisplayName(QStringLiteral("Person %1").arg(i));
        user->setAvatarUrl(QStringLiteral("https://site.test/avatar/%1.png").arg(i));
        parts.people.append(user);
    }
    for (int i = 0; i < 30; ++i) {
        Label *label = Label::insertNew(context);
        label->setName(QStringLiteral("label-%1").arg(i));
        parts.labels.append(label);
    }
    for (int i = 0; i < 12; ++i) {
        Epic *epic = Epic::insertNew(context);
        epic->setId(900 + i);
        epic->setName(QStringLiteral("Epic number %1").arg(i));
        epic->setColor(QStringLiteral("ghx-label-%1").arg(i + 1));
        parts.epics.append(epic);
    }
    parts.type = IssueType::insertNew(context);
    parts.type->setIconUrl(QStringLiteral("https://site.test/icons/task.png"));
    parts.priority = Priority::insertNew(context);
    parts.priority->setIconUrl(QStringLiteral("https://site.test/icons/major.png"));
    return parts;
}

// Counts the paints of the widgets it watches, and which of them painted.
class PaintCounter final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted.insert(watched);
            ++paints;
        }
        return false;
    }
    QSet<QObject *> painted;
    int paints = 0;
};

// One scrolled frame, as a turn of the wheel scrolls: the scroll to `value`, then the event
// loop's turns until `paints` (a count the paints of what scrolls raise) grew; its seconds.
inline double timeScrolledFrame(QScrollBar *bar, int value, const int &paints)
{
    QElapsedTimer timer;
    timer.start();
    const int before = paints;
    bar->setValue(value);
    QDeadlineTimer deadline(1000);
    while (paints == before && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The slowest of the frames timed, and how many took longer than 16 ms.
struct FrameTimes
{
    double worstMs = 0;
    int over16ms = 0;
    void add(double seconds)
    {
        worstMs = std::max(worstMs, seconds * 1000);
        if (seconds > 0.016)
            ++over16ms;
    }
};

// A display of its own for children that paint as the program does on one (xcb): the
// DISPLAY there is, or else a virtual X server (Xvfb) started for the run and ended with it.
class Display
{
public:
    Display()
    {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            m_name = qEnvironmentVariable("DISPLAY");
            return;
        }
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        // The server picks a free display number and writes it once it takes clients.
        m_server.start(server, { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                   QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                   QStringLiteral("tcp") });
        QByteArray number;
        const QDeadlineTimer deadline(10000);
        while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() != QProcess::NotRunning) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        if (number.contains('\n'))
            m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    }
    ~Display()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    // ":N"; empty when there is none.
    const QString &name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

// The moment a child is started, for the child to tell how long after its start it got
// somewhere: the steady clock (the system's monotonic one, which every process reads alike)
// in nanoseconds, handed to the child in an environment variable.
inline qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
inline QString startStamp()
{
    return QString::number(steadyNanoseconds());
}
// In the child: the milliseconds since the stamp in `variable`, or -1 without one.
inline double msecsSinceStamp(const char *variable)
{
    bool ok = false;
    const qint64 start = qEnvironmentVariable(variable).toLongLong(&ok);
    return ok ? double(steadyNanoseconds() - start) / 1e6 : -1;
}

// Runs this program as a child with the environment given (the store's path and the
// child's mode, say) and answers the wall milliseconds from its start to the line `until`
// (negative when it never came), and the lines it wrote.
inline double timeChild(const QList<std::pair<QString, QString>> &environment, const QString &until, QStringList &lines)
{
    QProcess child;
    QProcessEnvironment values = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : environment)
        values.insert(name, value);
    child.setProcessEnvironment(values);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({ QStringLiteral("--benchmark_filter=BM_None") });
    QElapsedTimer timer;
    timer.start();
    child.start();
    double elapsed = -1;
    QString pending;
    while (child.state() != QProcess::NotRunning || child.bytesAvailable()) {
        child.waitForReadyRead(100);
        pending += QString::fromUtf8(child.readAllStandardOutput());
        while (pending.contains(QLatin1Char('\n'))) {
            const int end = int(pending.indexOf(QLatin1Char('\n')));
            const QString line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == until && elapsed < 0)
                elapsed = double(timer.nsecsElapsed()) / 1e6;
            lines.append(line);
        }
        if (child.state() == QProcess::NotRunning && !child.bytesAvailable())
            break;
    }
    child.waitForFinished(30000);
    if (elapsed < 0)
        std::fprintf(stderr, "child: exit %d, %s\n", child.exitCode(), child.readAllStandardError().constData());
    return elapsed;
}

} // namespace ScreenBench
