// The Kanban board over a local store of 50,000 issues, 2,000 of them cards of a board of
// six columns (about a third with labels, a fifth with an epic, all with a type, a
// priority and an assignee), painted by the board's widgets.
//
// BM_BoardFirstPaint starts this program anew for every iteration, as a user starts Zuvo,
// and times from the start of the process to the first paint of every column of the board
// read from the store (wall time):
//   first_paint_ms   the start to the board's first paint
//   bare_fetch_ms    the start to the end of a plain fetch of the same 2,000 issues, in a
//                    process of its own that shows nothing
//   peak_rss_mb      the peak resident memory of the process with the board open
// BM_ScrollFrame scrolls the fullest column by 120 pixels a frame and times one frame:
// the scroll and the repaint of the column's visible cards (manual time per frame).
//
// Goals: first_paint_ms under 1,000; peak_rss_mb under 200; a frame under 16 ms.

#include "FakeJiraClient.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Modules/Kanban/KanbanPresenter.h"
#include "Modules/Kanban/Views/KanbanViewController.h"
#include "Modules/Kanban/Views/KanbanWireframe.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterProtocol.h"
#include "Modules/KanbanColumn/Views/KanbanColumnTableView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnViewController.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Persistence/Predicate.h"
#include "Store/CoreDataStackService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int issueCount = 50000;
constexpr int cardCount = 2000;
constexpr int columnCount = 6;
constexpr qint64 boardId = 1;

const char *const storeVariable = "ZUVO_BENCH_BOARD_STORE";
const char *const modeVariable = "ZUVO_BENCH_BOARD_MODE";

// The high-water mark of this program's resident memory ("VmHWM"): unlike the resource
// usage's maximum it starts anew when a child starts this program, instead of carrying the
// parent's memory at the fork.
double peakMegabytes()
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
    ManagedObjectContext *workerManagedObjectContext() const override
    {
        return m_container->backgroundContext();
    }

private:
    PersistentContainer *m_container;
};

// The store, made once per run of the benchmark program (children are given its path).
const QString &storePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("board.sqlite"));
        PersistentContainer container(zuvoModel(), file);
        if (!container.load().ok())
            qFatal("cannot create the store");
        ManagedObjectContext &context = *container.viewContext();
        Board *board = Board::create(QStringLiteral("Bench board"), boardId, context);
        QList<Column *> columns;
        QList<Status *> statuses;
        for (int c = 0; c < columnCount; ++c) {
            Status *status = Status::insertNew(context);
            status->setId(100 + c);
            status->setName(QStringLiteral("Status %1").arg(c));
            Column *column = Column::insertNew(context);
            column->setId(10 + c);
            column->setName(QStringLiteral("Column %1").arg(c));
            column->setOrder(c);
            column->setBoard(board);
            column->addToStatus(status);
            columns.append(column);
            statuses.append(status);
        }
        QList<User *> people;
        for (int i = 0; i < 50; ++i) {
            User *user = User::insertNew(context);
            user->setAccountId(QStringLiteral("account-%1").arg(i));
            user->setDisplayName(QStringLiteral("Person %1").arg(i));
            user->setAvatarUrl(QStringLiteral("https://site.test/avatar/%1.png").arg(i));
            people.append(user);
        }
        QList<Label *> labels;
        for (int i = 0; i < 30; ++i) {
            Label *label = Label::insertNew(context);
            label->setName(QStringLiteral("label-%1").arg(i));
            labels.append(label);
        }
        QList<Epic *> epics;
        for (int i = 0; i < 12; ++i) {
            Epic *epic = Epic::insertNew(context);
            epic->setId(900 + i);
            epic->setName(QStringLiteral("Epic number %1").arg(i));
            epic->setColor(QStringLiteral("ghx-label-%1").arg(i + 1));
            epics.append(epic);
        }
        IssueType *type = IssueType::insertNew(context);
        type->setIconUrl(QStringLiteral("https://site.test/icons/task.png"));
        Priority *priority = Priority::insertNew(context);
        priority->setIconUrl(QStringLiteral("https://site.test/icons/major.png"));
        for (int i = 0; i < issueCount; ++i) {
            Issue *issue = Issue::insertNew(context);
            issue->setId(100000 + i);
            issue->setKey(QStringLiteral("BENCH-%1").arg(i));
            issue->setSummary(i % 3
                    ? QStringLiteral("A short summary %1").arg(i)
                    : QStringLiteral("A longer summary of issue %1 that needs the two lines a card "
                                     "shows and goes on past them")
                          .arg(i));
            issue->setLexoRank(QStringLiteral("0|i%1:").arg(i, 6, 10, QLatin1Char('0')));
            issue->setIssueType(type);
            issue->setPriority(priority);
            issue->setAssignee(people.at(i % people.size()));
            if (i < cardCount) {
                issue->addToColumns(columns.at(i % columnCount));
                issue->setStatus(statuses.at(i % columnCount));
                if (i % 3 == 0) {
                    issue->addToLabels(labels.at(i % labels.size()));
                    issue->addToLabels(labels.at((i + 7) % labels.size()));
                }
                if (i % 5 == 0)
                    issue->setEpic(epics.at(i % epics.size()));
            }
        }
        if (!context.save().ok())
            qFatal("cannot save the store");
        return file;
    }();
    return path;
}

// The board module over the store, shown in a window as the central view shows it.
struct OpenBoard
{
    std::unique_ptr<PersistentContainer> container;
    std::shared_ptr<KanbanPresenter> presenter;
    std::unique_ptr<QWidget> window;

    bool open(const QString &path)
    {
        container = std::make_unique<PersistentContainer>(zuvoModel(), path);
        if (!container->load().ok())
            return false;
        const auto board = Board::find(boardId, *container->viewContext());
        if (!board || !board.value())
            return false;
        presenter = KanbanWireframe::createModule(
            std::make_shared<FakeJiraClient>(), nullptr, std::make_shared<Stack>(*container));
        window = std::make_unique<QWidget>();
        // Wide enough for the six columns.
        window->resize(1820, 1000);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(qobject_cast<QWidget *>(presenter->viewController()));
        presenter->show(board.value());
        return true;
    }

    KanbanColumnTableView *table(int index) const
    {
        auto *board = qobject_cast<KanbanViewController *>(presenter->viewController());
        auto *column = qobject_cast<KanbanColumnViewController *>(board->column(index));
        return column ? column->rootView()->tableView() : nullptr;
    }
};

// Counts the first paints of the columns' tables.
class PaintCounter final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted.contains(watched))
            painted.insert(watched);
        return false;
    }
    QSet<QObject *> painted;
};

// In a child process: the board from the store, up to its first paint; or the bare fetch.
int runChild(const QByteArray &mode, const QString &path)
{
    QTextStream out(stdout);
    if (mode == "fetch") {
        PersistentContainer container(zuvoModel(), path);
        if (!container.load().ok())
            return 1;
        FetchRequest request = Issue::fetchRequest();
        request.setPredicate(
            Predicate::fromFormat(QStringLiteral("ANY columns.board.id = %@"), { QVariant(boardId) }));
        const auto fetched = container.viewContext()->fetch<Issue>(request);
        if (!fetched || fetched.value().size() != cardCount)
            return 2;
        out << "done" << Qt::endl;
        return 0;
    }
    OpenBoard board;
    if (!board.open(path))
        return 1;
    PaintCounter counter;
    for (int c = 0; c < columnCount; ++c)
        board.table(c)->viewport()->installEventFilter(&counter);
    board.window->show();
    QDeadlineTimer deadline(30000);
    while (counter.painted.size() < columnCount && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (counter.painted.size() < columnCount)
        return 3;
    // Once the paints have run.
    QCoreApplication::processEvents();
    out << "painted" << Qt::endl;
    out << "rss " << peakMegabytes() << Qt::endl;
    return 0;
}

// Runs this program as a child in the mode and answers the wall milliseconds from its start
// to the line `until`, and the lines it wrote.
double timeChild(const QByteArray &mode, const QString &until, QStringList &lines)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(storeVariable), storePath());
    environment.insert(QString::fromLatin1(modeVariable), QString::fromLatin1(mode));
    child.setProcessEnvironment(environment);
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
        std::fprintf(stderr, "child %s: exit %d, %s\n", mode.constData(), child.exitCode(),
            child.readAllStandardError().constData());
    return elapsed;
}

void BM_BoardFirstPaint(benchmark::State &state)
{
    storePath();
    double fetchTotal = 0, paintTotal = 0, rss = 0;
    int runs = 0;
    for (auto _ : state) {
        QStringList fetchLines, paintLines;
        const double fetch = timeChild("fetch", QStringLiteral("done"), fetchLines);
        const double paint = timeChild("paint", QStringLiteral("painted"), paintLines);
        if (fetch < 0 || paint < 0) {
            state.SkipWithError("the child did not report");
            return;
        }
        for (const QString &line : std::as_const(paintLines)) {
            if (line.startsWith(QStringLiteral("rss ")))
                rss = std::max(rss, line.mid(4).toDouble());
        }
        state.SetIterationTime(paint / 1000.0);
        fetchTotal += fetch;
        paintTotal += paint;
        ++runs;
    }
    state.counters["first_paint_ms"] = paintTotal / runs;
    state.counters["bare_fetch_ms"] = fetchTotal / runs;
    state.counters["peak_rss_mb"] = rss;
}
BENCHMARK(BM_BoardFirstPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State &state)
{
    OpenBoard board;
    if (!board.open(storePath())) {
        state.SkipWithError("the board did not open");
        return;
    }
    board.window->show();
    QCoreApplication::processEvents();
    KanbanColumnTableView *table = board.table(0);
    QScrollBar *scroll = table->verticalScrollBar();
    int value = 0;
    double worst = 0;
    for (auto _ : state) {
        value += 120;
        if (value > scroll->maximum())
            value = 0;
        QElapsedTimer timer;
        timer.start();
        scroll->setValue(value);
        table->viewport()->repaint();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        worst = std::max(worst, seconds * 1000);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["cards_in_column"] = table->model()->rowCount();
}
BENCHMARK(BM_ScrollFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The one benchmark a child started by BM_BoardFirstPaint runs: its job, then it leaves.
void BM_None(benchmark::State &state)
{
    const QByteArray mode = qgetenv(modeVariable);
    if (!mode.isEmpty()) {
        std::fflush(stdout);
        const int status = runChild(mode, qEnvironmentVariable(storeVariable));
        std::fflush(stdout);
        std::_Exit(status);
    }
    for (auto _ : state) { }
}
BENCHMARK(BM_None)->Iterations(1);

} // namespace
