// The Kanban board in the program's main window: the window built by its wireframe with
// the sidebar, the central view and the sort menu, over a local store of 50,000 issues,
// each with a description and comments. The board has six columns and 2,500 cards; its
// first column holds 2,000 of them, the others 100 each (a third of the cards with labels,
// a fifth with an epic, all with a type, a priority and an assignee). The site answers the
// cards' icons and avatars at once and nothing else: the window's synchronisations stay in
// flight while the board is measured.
//
// BM_BoardFirstPaint starts this program anew for every iteration, as a user starts Zuvo,
// opens the main window and chooses the board in the sidebar at once (wall time), painted
// offscreen (/0) and on an X display (/1: xcb, as the program on a desktop; on the DISPLAY
// there is, else on a virtual X server, Xvfb, that the run starts):
//   first_paint_ms   the start of the process to the first paint of every column
//   app_ms           the start to the application object made (the libraries loaded, the
//                    platform's connection to the display made)
//   window_ms        the start to the main window shown, before the board is chosen
//   board_paint_ms   the choice of the board to that paint
//   bare_fetch_ms    the start to the end of a plain fetch of the board's 2,500 issues, in
//                    a process of its own that shows nothing
//   peak_rss_mb      the peak resident memory of the process with the board open
// BM_ScrollFrame scrolls the 2,000-card column by 120 pixels a frame, from its top to its
// bottom, then from the top again; one frame is the scroll and the event loop's turns up
// to the end of the column's repaint (manual time):
//   worst_frame_ms   the slowest frame
//   frames_over_16ms how many frames took longer than 16 ms
//   cards_in_column  the cards of the scrolled column
//
// Goals: first_paint_ms under 300 on the display; peak_rss_mb under 200; every frame under
// 16 ms. BM_ScrollFrame paints on the DISPLAY there is (as under xvfb-run), else offscreen.

#include "common/ScreenBench.h"

#include "Accounts/AccountManager.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/ZuvoComment.h"
#include "Model/ZuvoModel.h"
#include "Modules/Kanban/KanbanPresenter.h"
#include "Modules/Kanban/Views/KanbanViewController.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterProtocol.h"
#include "Modules/KanbanColumn/Views/KanbanColumnTableView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnViewController.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "Modules/Sidebar/SidebarLocalDataManager.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLResponse.h"
#include "NetworkKit/URLSessionDataTaskProtocol.h"
#include "NetworkKit/URLSessionProtocol.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Persistence/Predicate.h"
#include "Services/Settings.h"
#include "Store/CoreDataStackController.h"
#include "Store/CoreDataStackService.h"
#include "Testing/InMemoryKeychainStore.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMutex>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

namespace {

constexpr int issueCount = 50000;
constexpr int fullColumnCards = 2000;
constexpr int otherColumnCards = 100;
constexpr int columnCount = 6;
constexpr int cardCount = fullColumnCards + (columnCount - 1) * otherColumnCards;
constexpr qint64 boardId = 1;

const char *const folderVariable = "ZUVO_BENCH_BOARD_FOLDER";
const char *const modeVariable = "ZUVO_BENCH_BOARD_MODE";
const char *const startVariable = "ZUVO_BENCH_BOARD_START";

// The folder of the run: the store's folders and a home for settings and caches, made once
// by the benchmark program and handed to its children. Set ZUVO_BENCH_BOARD_FOLDER to keep
// the store in a folder of one's own between runs.
QString runFolder()
{
    static QTemporaryDir dir;
    static const QString folder = qEnvironmentVariableIsSet(folderVariable) ? qEnvironmentVariable(folderVariable)
                                                                           : dir.path();
    return folder;
}

// No settings, data or caches of the user's own are read or written.
void useRunHome()
{
    const QString home = runFolder() + QStringLiteral("/home");
    for (const char *sub : { "/.config", "/.local/share", "/.cache" })
        QDir().mkpath(home + QLatin1String(sub));
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    Settings::setStandard(std::make_shared<Settings>(home + QStringLiteral("/settings.ini")));
}

CoreDataStackController::Folders storeFolders()
{
    return { runFolder() + QStringLiteral("/old"), runFolder() + QStringLiteral("/store") };
}

QString paragraph(int issue, int words)
{
    static const QStringList vocabulary = QStringLiteral(
        "the board shows a card for every issue while the sync keeps the local store filled "
        "and a user drags the card across columns to move it through its workflow with ranks")
                                              .split(u' ');
    QStringList text;
    for (int w = 0; w < words; ++w)
        text.append(vocabulary.at((issue * 7 + w * 3) % vocabulary.size()));
    return text.join(u' ');
}

// The store, made once per run of the benchmark program (children open the same folders).
void makeStore()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    CoreDataStackController stack(storeFolders(), zuvoModel());
    if (!stack.isLoaded())
        qFatal("cannot create the store");
    ManagedObjectContext &context = *stack.mainManagedObjectContext();
    // A folder given to keep the store between runs may hold it already.
    if (const auto board = Board::find(boardId, context); board && board.value())
        return;
    Project *project = Project::insertNew(context);
    project->setId(10000);
    project->setKey(QStringLiteral("BENCH"));
    project->setName(QStringLiteral("Bench project"));
    Board *board = Board::create(QStringLiteral("Bench board"), boardId, context);
    board->addToProjects(project);
    // Synchronised once: choosing it shows the board and syncs what changed since.
    board->setLastFullSync(double(QDateTime(QDate(2025, 5, 1), QTime(9, 0)).toSecsSinceEpoch()));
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
    const auto [people, labels, epics, type, priority] = ScreenBench::makeCardParts(context);
    qint64 commentId = 1;
    for (int i = 0; i < issueCount; ++i) {
        Issue *issue = Issue::insertNew(context);
        issue->setId(100000 + i);
        issue->setKey(QStringLiteral("BENCH-%1").arg(i));
        issue->setSummary(i % 3 ? QStringLiteral("A short summary %1").arg(i)
                                : QStringLiteral("A longer summary of issue %1 that needs the two lines a card "
                                                 "shows and goes on past them")
                                      .arg(i));
        const QString description = paragraph(i, 60 + i % 80);
        issue->setExplanation(description);
        issue->setExplanationHTML(QStringLiteral("<p>") + description + QStringLiteral("</p>"));
        issue->setLexoRank(QStringLiteral("0|i%1:").arg(i, 6, 10, QLatin1Char('0')));
        issue->setIssueType(type);
        issue->setPriority(priority);
        issue->setAssignee(people.at(i % people.size()));
        issue->setProject(project);
        for (int c = 0; c < 1 + i % 3; ++c) {
            ZuvoComment *comment = ZuvoComment::insertNew(context);
            comment->setId(commentId++);
            comment->setBody(paragraph(i + c, 25 + (i + c) % 40));
            comment->setAuthor(people.at((i + c) % people.size()));
            comment->setIssue(issue);
        }
        if (i < cardCount) {
            // The first 2,000 cards in the first column, then 100 in each of the others.
            const int column = i < fullColumnCards ? 0 : 1 + (i - fullColumnCards) / otherColumnCards;
            issue->addToColumns(columns.at(column));
            issue->setStatus(statuses.at(column));
            if (i % 3 == 0) {
                issue->addToLabels(labels.at(i % labels.size()));
                issue->addToLabels(labels.at((i + 7) % labels.size()));
            }
            if (i % 5 == 0)
                issue->setEpic(epics.at(i % epics.size()));
        }
    }
    // The sidebar's tree: its groups, and the project with its board, as a sync leaves it.
    SidebarLocalDataManager sidebar(stack.mainManagedObjectContext(), stack.workerManagedObjectContext());
    sidebar.createRootGroupsIfNeeded();
    (void)sidebar.updateProjectNodes({ project }, true);
    if (!context.save().ok())
        qFatal("cannot save the store");
}

// The site: an image for every address that ends in ".png" (one colour per address),
// answered at once; every other request stays in flight.
class IconSite final : public URLSessionProtocol
{
public:
    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(
        const URLRequest &request, URLSessionCompletionHandler completionHandler) override
    {
        return std::make_shared<Task>(request.url, std::move(completionHandler), this);
    }
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &request,
        const std::optional<QByteArray> &, URLSessionCompletionHandler completionHandler) override
    {
        return std::make_shared<Task>(request.url, std::move(completionHandler), nullptr);
    }

private:
    class Task final : public URLSessionDataTaskProtocol
    {
    public:
        Task(QUrl url, URLSessionCompletionHandler completion, IconSite *site)
            : m_url(std::move(url)), m_completion(std::move(completion)), m_site(site)
        { }
        void resume() override
        {
            if (m_site && m_url.path().endsWith(QLatin1String(".png")) && m_completion)
                m_completion(m_site->image(m_url), URLResponse(m_url, 200), std::nullopt);
        }
        void cancel() override { }
        void suspend() override { }

    private:
        QUrl m_url;
        URLSessionCompletionHandler m_completion;
        IconSite *m_site;
    };

    QByteArray image(const QUrl &url)
    {
        QMutexLocker lock(&m_mutex);
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(int(qHash(url.path()) % 360), 160, 220));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return buffer.data();
    }

    QMutex m_mutex;
};

std::shared_ptr<JiraAPIClient> siteClient()
{
    auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    CurrentAccountValues values;
    values.hostname = QStringLiteral("site.test");
    values.username = QStringLiteral("bench");
    values.password = QStringLiteral("bench");
    values.accountType = AccountType::cloud;
    values.authenticationType = AuthenticationType::basic;
    accounts->setCurrentAccountValues(values);
    return std::make_shared<JiraAPIClient>(accounts, std::make_shared<IconSite>());
}

// The program's main window over the store and the site.
struct OpenWindow
{
    std::unique_ptr<CoreDataStackController> stack;
    std::shared_ptr<JiraAPIClient> client;
    std::shared_ptr<MainWindowWireframe> wireframe;
    MainWindowController *controller = nullptr;
    Board *board = nullptr;

    ~OpenWindow()
    {
        wireframe.reset();
        CoreDataStackController::setCurrent(nullptr);
    }

    bool open()
    {
        useRunHome();
        stack = std::make_unique<CoreDataStackController>(storeFolders(), zuvoModel());
        if (!stack->isLoaded())
            return false;
        CoreDataStackController::setCurrent(stack.get());
        const auto found = Board::find(boardId, *stack->mainManagedObjectContext());
        if (!found || !found.value())
            return false;
        board = found.value();
        client = siteClient();
        wireframe = std::make_shared<MainWindowWireframe>(client, nullptr);
        controller = wireframe->createMainWindow(nullptr);
        // Wide enough for the sidebar and five of the six columns.
        controller->window()->resize(1820, 1000);
        controller->showWindow();
        return true;
    }

    // As the sidebar does when the board's row is clicked.
    void chooseBoard() { controller->presenter()->sidebarDidSelectBoard(board, false); }

    KanbanPresenter *kanban() const
    {
        const auto &mainView = controller->presenter()->mainViewPresenter();
        return mainView ? dynamic_cast<KanbanPresenter *>(mainView->kanbanModule()) : nullptr;
    }
    KanbanColumnTableView *table(int index) const
    {
        KanbanPresenter *board = kanban();
        auto *view = board ? qobject_cast<KanbanViewController *>(board->viewController()) : nullptr;
        auto *column = view ? qobject_cast<KanbanColumnViewController *>(view->column(index)) : nullptr;
        return column ? column->rootView()->tableView() : nullptr;
    }
    bool hasColumns() const
    {
        for (int c = 0; c < columnCount; ++c) {
            if (!table(c))
                return false;
        }
        return true;
    }
};

// In a child process: the window and its board from the store, up to its first paint; or
// the bare fetch.
int runChild(const QByteArray &mode)
{
    QTextStream out(stdout);
    if (mode == "fetch") {
        CoreDataStackController stack(storeFolders(), zuvoModel());
        if (!stack.isLoaded())
            return 1;
        FetchRequest request = Issue::fetchRequest();
        request.setPredicate(
            Predicate::fromFormat(QStringLiteral("ANY columns.board.id = %@"), { QVariant(boardId) }));
        const auto fetched = stack.mainManagedObjectContext()->fetch<Issue>(request);
        if (!fetched || fetched.value().size() != cardCount)
            return 2;
        out << "done" << Qt::endl;
        return 0;
    }
    out << "app " << ScreenBench::msecsSinceStamp(startVariable) << Qt::endl;
    OpenWindow window;
    if (!window.open())
        return 1;
    out << "window " << ScreenBench::msecsSinceStamp(startVariable) << Qt::endl;
    QElapsedTimer sinceChoice;
    sinceChoice.start();
    window.chooseBoard();
    if (!window.hasColumns())
        return 3;
    ScreenBench::PaintCounter counter;
    for (int c = 0; c < columnCount; ++c)
        window.table(c)->viewport()->installEventFilter(&counter);
    QDeadlineTimer deadline(30000);
    // The last column stands beyond the window's edge: the others are what a user sees.
    while (counter.painted.size() < columnCount - 1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (counter.painted.size() < columnCount - 1)
        return 4;
    // Once the paints have run.
    QCoreApplication::processEvents();
    out << "painted" << Qt::endl;
    out << "board " << double(sinceChoice.nsecsElapsed()) / 1e6 << Qt::endl;
    out << "rss " << ScreenBench::peakMegabytes() << Qt::endl;
    return 0;
}

// The wall milliseconds from the start of a child in the mode to the line `until`, painting
// on the display named (offscreen when none).
double timeChild(const QByteArray &mode, const QString &until, QStringList &lines, const QString &display = {})
{
    return ScreenBench::timeChild({ { QString::fromLatin1(folderVariable), runFolder() },
                                      { QString::fromLatin1(modeVariable), QString::fromLatin1(mode) },
                                      { QStringLiteral("QT_QPA_PLATFORM"),
                                          display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb") },
                                      { QStringLiteral("DISPLAY"), display },
                                      { QString::fromLatin1(startVariable), ScreenBench::startStamp() } },
        until, lines);
}

double valueAfter(const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).toDouble();
    }
    return 0;
}

void BM_BoardFirstPaint(benchmark::State &state)
{
    makeStore();
    std::optional<ScreenBench::Display> display;
    if (state.range(0) == 1) {
        display.emplace();
        if (display->name().isEmpty()) {
            state.SkipWithError("no X display and no Xvfb to start one");
            return;
        }
    }
    const QString displayName = display ? display->name() : QString();
    double fetchTotal = 0, paintTotal = 0, appTotal = 0, windowTotal = 0, boardTotal = 0, rss = 0;
    int runs = 0;
    for (auto _ : state) {
        QStringList fetchLines, paintLines;
        const double fetch = timeChild("fetch", QStringLiteral("done"), fetchLines);
        const double paint = timeChild("paint", QStringLiteral("painted"), paintLines, displayName);
        if (fetch < 0 || paint < 0) {
            state.SkipWithError("the child did not report");
            return;
        }
        rss = std::max(rss, valueAfter(paintLines, QStringLiteral("rss ")));
        appTotal += valueAfter(paintLines, QStringLiteral("app "));
        windowTotal += valueAfter(paintLines, QStringLiteral("window "));
        boardTotal += valueAfter(paintLines, QStringLiteral("board "));
        state.SetIterationTime(paint / 1000.0);
        fetchTotal += fetch;
        paintTotal += paint;
        ++runs;
    }
    state.counters["first_paint_ms"] = paintTotal / runs;
    state.counters["app_ms"] = appTotal / runs;
    state.counters["window_ms"] = windowTotal / runs;
    state.counters["board_paint_ms"] = boardTotal / runs;
    state.counters["bare_fetch_ms"] = fetchTotal / runs;
    state.counters["peak_rss_mb"] = rss;
}
BENCHMARK(BM_BoardFirstPaint)->ArgName("display")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State &state)
{
    makeStore();
    OpenWindow window;
    if (!window.open()) {
        state.SkipWithError("the window did not open");
        return;
    }
    window.chooseBoard();
    KanbanColumnTableView *table = window.table(0);
    if (!table || table->model()->rowCount() != fullColumnCards) {
        state.SkipWithError("the board did not show its full column");
        return;
    }
    QDeadlineTimer settle(500);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QScrollBar *scroll = table->verticalScrollBar();
    ScreenBench::PaintCounter counter;
    table->viewport()->installEventFilter(&counter);
    int value = 0;
    ScreenBench::FrameTimes frames;
    for (auto _ : state) {
        value += 120;
        if (value > scroll->maximum())
            value = 0;
        // The table paints what came into view when the event loop next runs.
        const double seconds = ScreenBench::timeScrolledFrame(scroll, value, counter.paints);
        frames.add(seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_frame_ms"] = frames.worstMs;
    state.counters["frames_over_16ms"] = frames.over16ms;
    state.counters["cards_in_column"] = table->model()->rowCount();
}
// Twice down the whole column and a little more.
BENCHMARK(BM_ScrollFrame)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMillisecond);

// The one benchmark a child started by BM_BoardFirstPaint runs: its job, then it leaves.
void BM_None(benchmark::State &state)
{
    const QByteArray mode = qgetenv(modeVariable);
    if (!mode.isEmpty()) {
        std::fflush(stdout);
        const int status = runChild(mode);
        std::fflush(stdout);
        std::_Exit(status);
    }
    for (auto _ : state) { }
}
BENCHMARK(BM_None)->Iterations(1);

} // namespace
