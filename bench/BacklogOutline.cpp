// The backlog of a board over a local store of 50,000 issues: 5,000 of them in the board's
// backlog over 30 sprints (one active, the rest to come) and the issues outside every
// sprint, about a third with labels, a fifth with an epic, every twentieth with a subtask,
// all with a type, a priority and an assignee; painted by the backlog's widgets.
//
// BM_BacklogFirstPaint starts this program anew for every iteration, opens the store and
// times, in that process (wall time):
//   first_paint_ms   from showing the board's backlog to the first paint of its outline,
//                    every section unfolded
//   bare_fetch_ms    the plain fetch of the same 5,000 issues in the backlog's order, in a
//                    process of its own that shows nothing
//   peak_rss_mb      the peak resident memory of the process with the backlog shown
// BM_BacklogScrollFrame scrolls the outline by 120 pixels a frame and times one frame: the
// scroll and the repaint of the visible rows (manual time per frame).
//
// Goals: first_paint_ms under 300; a frame under 16 ms.

#include "FakeJiraClient.h"
#include "common/ScreenBench.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/Views/IssueOutlineView.h"
#include "Model/Board.h"
#include "Model/Capability.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Modules/Backlog/BacklogPresenter.h"
#include "Modules/Backlog/Views/BacklogViewController.h"
#include "Modules/Backlog/Views/BacklogWireframe.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Persistence/Predicate.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int issueCount = 50000;
constexpr int backlogCount = 5000;
constexpr int sprintCount = 30;
constexpr qint64 boardId = 1;

const char *const storeVariable = "ZUVO_BENCH_BACKLOG_STORE";
const char *const modeVariable = "ZUVO_BENCH_BACKLOG_MODE";

// The store, made once per run of the benchmark program (children are given its path).
const QString &storePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("backlog.sqlite"));
        PersistentContainer container(zuvoModel(), file);
        if (!container.load().ok())
            qFatal("cannot create the store");
        ManagedObjectContext &context = *container.viewContext();
        Project *project = Project::create(10001, context);
        project->setKey(QStringLiteral("BENCH"));
        Board *board = Board::create(QStringLiteral("Bench board"), boardId, context);
        board->addToProjects(project);
        board->setRankCustomFieldKey(QStringLiteral("customfield_10019"));
        Capability *sprintsCapability = Capability::insertNew(context);
        sprintsCapability->setName(QStringLiteral("SPRINTS"));
        sprintsCapability->setEnabled(true);
        sprintsCapability->setBoard(board);
        QList<Sprint *> sprints;
        for (int s = 0; s < sprintCount; ++s) {
            Sprint *sprint = Sprint::create(101 + s, context);
            sprint->setName(QStringLiteral("Sprint %1").arg(s + 1));
            sprint->setState(s == 0 ? QStringLiteral("active") : QStringLiteral("future"));
            board->addToSprints(sprint);
            sprints.append(sprint);
        }
        const auto [people, labels, epics, type, priority] = ScreenBench::makeCardParts(context);
        QList<Issue *> backlogIssues;
        for (int i = 0; i < issueCount; ++i) {
            Issue *issue = Issue::insertNew(context);
            issue->setId(100000 + i);
            issue->setKey(QStringLiteral("BENCH-%1").arg(i));
            issue->setSummary(i % 3
                    ? QStringLiteral("A short summary %1").arg(i)
                    : QStringLiteral("A longer summary of issue %1 that needs the two lines a row "
                                     "shows and goes on past them, for a backlog row is wide")
                          .arg(i));
            const QString rank = QStringLiteral("0|i%1:").arg(i, 6, 10, QLatin1Char('0'));
            issue->setLexoRank(rank);
            issue->setOriginalLexoRank(rank);
            issue->setIssueType(type);
            issue->setPriority(priority);
            issue->setProject(project);
            issue->setAssignee(people.at(i % people.size()));
            if (i < backlogCount) {
                issue->addToBacklog(board);
                // Every 31st is in no sprint.
                if (i % (sprintCount + 1) != sprintCount)
                    issue->setSprint(sprints.at(i % (sprintCount + 1)));
                if (i % 3 == 0) {
                    issue->addToLabels(labels.at(i % labels.size()));
                    issue->addToLabels(labels.at((i + 7) % labels.size()));
                }
                if (i % 5 == 0)
                    issue->setEpic(epics.at(i % epics.size()));
                backlogIssues.append(issue);
            } else if (i < backlogCount + backlogCount / 20) {
                // A subtask of every twentieth backlog issue.
                issue->setIsSubtask(true);
                issue->setParent(backlogIssues.at((i - backlogCount) * 20));
            }
        }
        if (!context.save().ok())
            qFatal("cannot save the store");
        return file;
    }();
    return path;
}

// The backlog module over the store, in a window as the central view shows it; the board
// is shown by show().
struct OpenBacklog
{
    std::unique_ptr<PersistentContainer> container;
    std::shared_ptr<BacklogPresenter> presenter;
    std::unique_ptr<QWidget> window;
    Board *board = nullptr;

    bool open(const QString &path)
    {
        container = std::make_unique<PersistentContainer>(zuvoModel(), path);
        if (!container->load().ok())
            return false;
        const auto found = Board::find(boardId, *container->viewContext());
        if (!found || !found.value())
            return false;
        board = found.value();
        presenter = BacklogWireframe::createModule(
            std::make_shared<FakeJiraClient>(), nullptr, std::make_shared<ScreenBench::Stack>(*container));
        window = std::make_unique<QWidget>();
        window->resize(900, 1000);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(qobject_cast<QWidget *>(presenter->viewController()));
        return true;
    }

    void show()
    {
        presenter->showBoard(board);
        window->show();
    }

    IssueOutlineView *outline() const
    {
        return qobject_cast<BacklogViewController *>(presenter->viewController())->outlineView();
    }
};

// In a child process: the store opened, then the backlog shown up to its first paint; or
// the bare fetch.
int runChild(const QByteArray &mode, const QString &path)
{
    QTextStream out(stdout);
    if (mode == "fetch") {
        PersistentContainer container(zuvoModel(), path);
        if (!container.load().ok())
            return 1;
        const auto board = Board::find(boardId, *container.viewContext());
        if (!board || !board.value())
            return 1;
        QElapsedTimer timer;
        timer.start();
        FetchRequest request = Issue::fetchRequest();
        request.setPredicate(
            Predicate::fromFormat(QStringLiteral("ANY backlog = %@"), { QVariant::fromValue<ManagedObject *>(board.value()) }));
        request.setSortDescriptors({ SortDescriptor { QStringLiteral("sprint.id"), false },
            SortDescriptor { QStringLiteral("lexoRank"), true } });
        const auto fetched = container.viewContext()->fetch<Issue>(request);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        if (!fetched || fetched.value().size() != backlogCount)
            return 2;
        out << "ms " << elapsed << Qt::endl;
        out << "done" << Qt::endl;
        return 0;
    }
    OpenBacklog backlog;
    if (!backlog.open(path))
        return 1;
    ScreenBench::PaintCounter counter;
    backlog.outline()->viewport()->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    backlog.show();
    QDeadlineTimer deadline(30000);
    while (counter.painted.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (counter.painted.isEmpty() || backlog.presenter->results()->numberOfObjects() != backlogCount)
        return 3;
    QCoreApplication::processEvents();
    out << "ms " << elapsed << Qt::endl;
    out << "rss " << ScreenBench::peakMegabytes() << Qt::endl;
    out << "painted" << Qt::endl;
    return 0;
}

double valueOf(const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).toDouble();
    }
    return -1;
}

void BM_BacklogFirstPaint(benchmark::State &state)
{
    storePath();
    double fetchTotal = 0, paintTotal = 0, rss = 0;
    int runs = 0;
    const auto environment = [](const char *mode) {
        return QList<std::pair<QString, QString>> { { QString::fromLatin1(storeVariable), storePath() },
            { QString::fromLatin1(modeVariable), QString::fromLatin1(mode) } };
    };
    for (auto _ : state) {
        QStringList fetchLines, paintLines;
        const bool fetched = ScreenBench::timeChild(environment("fetch"), QStringLiteral("done"), fetchLines) >= 0;
        const bool painted = ScreenBench::timeChild(environment("paint"), QStringLiteral("painted"), paintLines) >= 0;
        const double fetch = valueOf(fetchLines, QStringLiteral("ms "));
        const double paint = valueOf(paintLines, QStringLiteral("ms "));
        if (!fetched || !painted || fetch < 0 || paint < 0) {
            state.SkipWithError("the child did not report");
            return;
        }
        rss = std::max(rss, valueOf(paintLines, QStringLiteral("rss ")));
        state.SetIterationTime(paint / 1000.0);
        fetchTotal += fetch;
        paintTotal += paint;
        ++runs;
    }
    state.counters["first_paint_ms"] = paintTotal / runs;
    state.counters["bare_fetch_ms"] = fetchTotal / runs;
    state.counters["peak_rss_mb"] = rss;
}
BENCHMARK(BM_BacklogFirstPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BacklogScrollFrame(benchmark::State &state)
{
    OpenBacklog backlog;
    if (!backlog.open(storePath())) {
        state.SkipWithError("the backlog did not open");
        return;
    }
    backlog.show();
    QCoreApplication::processEvents();
    IssueOutlineView *outline = backlog.outline();
    QScrollBar *scroll = outline->verticalScrollBar();
    int value = 0;
    double worst = 0;
    for (auto _ : state) {
        value += 120;
        if (value > scroll->maximum())
            value = 0;
        QElapsedTimer timer;
        timer.start();
        scroll->setValue(value);
        outline->viewport()->repaint();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        worst = std::max(worst, seconds * 1000);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["rows"] = backlog.presenter->results()->numberOfObjects();
}
BENCHMARK(BM_BacklogScrollFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The one benchmark a child started by BM_BacklogFirstPaint runs: its job, then it leaves.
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
