// The issue detail of an issue with 200 comments, 50 work logs and 30 custom fields, in a
// local store of 50,000 issues, shown from the store (the site does not answer).
//
// BM_ChooseIssueToPaint times, on a store opened anew for every iteration, from choosing
// the issue (finding it by its key) to the first paint of the detail pane with its rows,
// beside the fetch of the same issue alone with what its rows read (its comments and
// their authors, its work logs, its field values and their fields), in the same
// iteration:
//   paint_ms      choosing to the first paint of the pane with its rows (the comments
//                 and the field editors are built right after that paint)
//   complete_ms   choosing to every row built: the 30 field editors made and the comments
//                 that come near the visible part (to two viewports below it) laid out;
//                 the rest of them, and the editors' layout, follow as they come near it
//   fetch_ms      the fetch of the issue and what it holds, alone
//   rss_added_mb  the resident memory the open detail adds (after the paint, beside
//                 before the module was made)
//   peak_rss_mb   the program's peak resident memory
//
// BM_ScrollDetail then scrolls the pane of that issue from its top to its bottom by 120
// pixels a frame, and again (manual time): one frame is the scroll, with what it lays out of
// the comments and editors it brings near, and the event loop's turns up to the next paint
// of the pane's rows:
//   worst_frame_ms   the slowest frame
//   frames_over_16ms how many frames took longer than 16 ms
//
// Goals: paint_ms under 100; complete_ms under 50; every frame under 16 ms.

#include "FakeJiraClient.h"
#include "common/ScreenBench.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldValue.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/Worklog.h"
#include "Model/ZuvoComment.h"
#include "Model/ZuvoModel.h"
#include "Modules/IssueDetail/IssueDetailPresenter.h"
#include "Modules/IssueDetail/Views/Comments/IssueDetailCommentsTableCellView.h"
#include "Modules/IssueDetail/Views/Details/IssueDetailDetailsTableCellView.h"
#include "Modules/IssueDetail/Views/IssueDetailView.h"
#include "UI/ZuvoWebView.h"
#include "Modules/IssueDetail/Views/IssueDetailViewController.h"
#include "Modules/IssueDetail/Views/IssueDetailWireframe.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Store/CoreDataStackService.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

constexpr int issueCount = 50000;
constexpr int commentCount = 200;
constexpr int worklogCount = 50;
constexpr int fieldCount = 30;
const QString shownKey = QStringLiteral("BENCH-25000");

double statusMegabytes(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

class Stack final : public CoreDataStackService
{
public:
    explicit Stack(PersistentContainer &container) : m_container(&container) { }
    ManagedObjectContext *mainManagedObjectContext() const override { return m_container->viewContext(); }
    ManagedObjectContext *workerManagedObjectContext() const override { return m_container->backgroundContext(); }

private:
    PersistentContainer *m_container;
};

// The store, made once per run of the program.
const QString &storePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("detail.sqlite"));
        PersistentContainer container(zuvoModel(), file);
        if (!container.load().ok())
            qFatal("cannot create the store");
        ManagedObjectContext &context = *container.viewContext();
        Project *project = Project::insertNew(context);
        project->setId(1);
        project->setKey(QStringLiteral("BENCH"));
        IssueType *type = IssueType::insertNew(context);
        type->setId(1);
        type->setIconUrl(QStringLiteral("https://site.test/icons/task.png"));
        project->setIssueTypes({ type });
        Status *status = Status::insertNew(context);
        status->setId(1);
        status->setName(QStringLiteral("In Progress"));
        QList<User *> people;
        for (int i = 0; i < 20; ++i) {
            User *user = User::insertNew(context);
            user->setAccountId(QStringLiteral("account-%1").arg(i));
            user->setDisplayName(QStringLiteral("Person %1").arg(i));
            user->setAvatarUrl(QStringLiteral("https://site.test/avatar/%1.png").arg(i));
            people.append(user);
        }
        QList<CustomField *> fields;
        for (int f = 0; f < fieldCount; ++f) {
            CustomField *field = CustomField::insertNew(context);
            field->setKey(QStringLiteral("customfield_%1").arg(10000 + f));
            field->setName(QStringLiteral("Field %1").arg(f, 2, 10, QLatin1Char('0')));
            field->setType(f % 2 ? QStringLiteral("number") : QStringLiteral("string"));
            field->setIsEditMeta(true);
            field->setIsRequired(true);
            field->setIssueType(type);
            field->setProject(project);
            fields.append(field);
        }
        for (int i = 0; i < issueCount; ++i) {
            Issue *issue = Issue::insertNew(context);
            issue->setId(100000 + i);
            issue->setKey(QStringLiteral("BENCH-%1").arg(i));
            issue->setSummary(QStringLiteral("A summary of issue %1").arg(i));
            issue->setIssueType(type);
            issue->setProject(project);
            issue->setStatus(status);
            issue->setAssignee(people.at(i % people.size()));
            issue->setLastSync(1);
        }
        if (!context.save().ok())
            qFatal("cannot save the store");
        const auto found = Issue::find(shownKey, context, false);
        Issue *shown = found.ok() ? found.value() : nullptr;
        if (!shown)
            qFatal("no issue to show");
        shown->setExplanationHTML(QStringLiteral("<h2>Context</h2><p>A description with <b>some</b> markup.</p>"
                                                 "<ul><li>one</li><li>two</li></ul>"));
        shown->setExplanation(QStringLiteral("h2. Context\nA description."));
        shown->setTimeSpent(QStringLiteral("3d"));
        shown->setTimeSpentSeconds(3 * 8 * 3600);
        shown->setOriginalEstimateSeconds(5 * 8 * 3600);
        for (int c = 0; c < commentCount; ++c) {
            ZuvoComment *comment = ZuvoComment::insertNew(context);
            comment->setId(1 + c);
            comment->setAuthor(people.at(c % people.size()));
            comment->setCreatedAt(QStringLiteral("2026-11-%1T10:00:00.000+0000").arg(1 + c % 28, 2, 10, QLatin1Char('0')));
            comment->setBody(QStringLiteral("<p>Comment %1: a paragraph of a few sentences, as people write them "
                                            "when they report what they found and what they tried.</p>").arg(c));
            comment->setIssue(shown);
        }
        for (int w = 0; w < worklogCount; ++w) {
            Worklog *worklog = Worklog::insertNew(context);
            worklog->setId(1 + w);
            worklog->setAuthor(people.at(w % people.size()));
            worklog->setCreated(QDateTime(QDate(2026, 11, 1 + w % 28), QTime(9, 0), Qt::UTC));
            worklog->setTimeSpent(QStringLiteral("1h"));
            worklog->setComment(QStringLiteral("Work on the issue."));
            worklog->setIssue(shown);
        }
        for (int f = 0; f < fieldCount; ++f) {
            CustomFieldValue *value = CustomFieldValue::insertNew(context);
            value->setCustomField(fields.at(f));
            value->setIssue(shown);
            if (f % 2)
                value->setNumberValue(float(f));
            else
                value->setStringValue(QStringLiteral("Value %1").arg(f));
        }
        if (!context.save().ok())
            qFatal("cannot save the store");
        return file;
    }();
    return path;
}

// Counts paints of the pane's rows.
class PaintWatcher final : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && clock && !painted) {
            painted = true;
            paintedAt = double(clock->nsecsElapsed()) / 1e6;
        }
        return false;
    }
    bool painted = false;
    double paintedAt = 0;
    const QElapsedTimer *clock = nullptr;
};

// The issue and what its rows read, from the store alone.
qsizetype fetchIssueAlone(ManagedObjectContext &context)
{
    const auto found = Issue::find(shownKey, context, false);
    Issue *issue = found.ok() ? found.value() : nullptr;
    if (!issue)
        return 0;
    qsizetype read = 0;
    for (const ZuvoComment *comment : issue->sortedComments())
        read += comment->body().size() + (comment->author() ? comment->author()->displayName().size() : 0);
    for (const Worklog *worklog : issue->worklogs())
        read += worklog->timeSpent().size() + (worklog->author() ? 1 : 0);
    for (const CustomFieldValue *value : issue->customFieldValues())
        read += value->stringValue().size() + (value->customField() ? value->customField()->name().size() : 0);
    return read;
}

// Settings of the run's own, never the user's; the time-tracking row shows.
void useRunSettings()
{
    static QTemporaryDir settingsFolder;
    Settings::setStandard(std::make_shared<Settings>(settingsFolder.filePath(QStringLiteral("settings.ini"))));
    Settings::standard().setBool(UserDefaultKeys::timeTrackingEnabled, true);
}

// The issue detail module over the store, its pane shown at 620 × 1000. The site is slow:
// nothing it answers comes in meanwhile.
struct OpenDetail
{
    std::shared_ptr<IssueDetailPresenter> presenter;
    IssueDetailViewController *controller = nullptr;
    IssueDetailView *view = nullptr;

    explicit OpenDetail(PersistentContainer &container)
    {
        auto client = std::make_shared<FakeJiraClient>();
        client->setHolding(true);
        client->setSite(QStringLiteral("https://"), QStringLiteral("site.test"));
        IssueDetailWireframe::Dependencies dependencies;
        dependencies.localDataManager = std::make_shared<Stack>(container);
        dependencies.makeReachability = false;
        presenter = IssueDetailWireframe::createModule(client, true, dependencies);
        controller = static_cast<IssueDetailViewController *>(presenter->viewController());
        view = controller->rootView();
        view->resize(620, 1000);
        view->show();
        QCoreApplication::processEvents();
    }
    ~OpenDetail()
    {
        presenter.reset();
        QCoreApplication::processEvents();
    }

    // As choosing it does: the issue found by its key and shown.
    void showIssue(PersistentContainer &container)
    {
        const auto found = Issue::find(shownKey, *container.viewContext(), false);
        presenter->setIssue(found.ok() ? found.value() : nullptr);
    }
};

void BM_ChooseIssueToPaint(benchmark::State &state)
{
    storePath();
    useRunSettings();
    double paintTotal = 0, fetchTotal = 0, addedTotal = 0, completeTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The fetch alone, on a store of its own.
        double fetch = 0;
        {
            PersistentContainer container(zuvoModel(), storePath());
            if (!container.load().ok()) {
                state.SkipWithError("cannot open the store");
                return;
            }
            QElapsedTimer timer;
            timer.start();
            benchmark::DoNotOptimize(fetchIssueAlone(*container.viewContext()));
            fetch = double(timer.nsecsElapsed()) / 1e6;
        }
        malloc_trim(0);
        PersistentContainer container(zuvoModel(), storePath());
        if (!container.load().ok()) {
            state.SkipWithError("cannot open the store");
            return;
        }
        const double before = statusMegabytes("VmRSS:");
        auto detail = std::make_unique<OpenDetail>(container);
        IssueDetailViewController *controller = detail->controller;
        IssueDetailView *view = detail->view;
        PaintWatcher watcher;
        // The window's repaint of the pane is what the user sees.
        view->contentView()->installEventFilter(&watcher);
        state.ResumeTiming();

        QElapsedTimer timer;
        watcher.painted = false;
        watcher.clock = &timer;
        timer.start();
        detail->showIssue(container);
        QDeadlineTimer deadline(30000);
        while (!watcher.painted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double paint = watcher.paintedAt;
        // Then the rows built once the pane is on screen: every comment and field.
        const auto complete = [&] {
            auto *comments = qobject_cast<IssueDetailCommentsTableCellView *>(controller->cell(IssueDetailCellType::comments));
            auto *details = qobject_cast<IssueDetailDetailsTableCellView *>(controller->cell(IssueDetailCellType::details));
            return comments && details && comments->webView()->intrinsicContentHeight().value_or(0) > 1000
                && details->shownEditors().size() >= fieldCount;
        };
        while (!complete() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double done = double(timer.nsecsElapsed()) / 1e6;

        state.PauseTiming();
        if (!watcher.painted) {
            state.SkipWithError("the pane was not painted");
            return;
        }
        if (!complete()) {
            state.SkipWithError("the rows were not all built");
            return;
        }
        addedTotal += statusMegabytes("VmRSS:") - before;
        completeTotal += done;
        state.SetIterationTime(paint / 1000.0);
        paintTotal += paint;
        fetchTotal += fetch;
        ++runs;
        view->contentView()->removeEventFilter(&watcher);
        detail.reset();
        state.ResumeTiming();
    }
    state.counters["paint_ms"] = paintTotal / runs;
    state.counters["fetch_ms"] = fetchTotal / runs;
    state.counters["complete_ms"] = completeTotal / runs;
    state.counters["paint_over_fetch"] = fetchTotal > 0 ? paintTotal / fetchTotal : 0;
    state.counters["rss_added_mb"] = addedTotal / runs;
    state.counters["peak_rss_mb"] = statusMegabytes("VmHWM:");
}
BENCHMARK(BM_ChooseIssueToPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Counts the paints of the widgets inside one widget.
class PaintsInside final : public QObject
{
public:
    explicit PaintsInside(QWidget *root) : m_root(root) { }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && (watched == m_root || m_root->isAncestorOf(static_cast<QWidget *>(watched))))
            ++paints;
        return false;
    }
    int paints = 0;

private:
    QWidget *m_root;
};

void BM_ScrollDetail(benchmark::State &state)
{
    storePath();
    useRunSettings();
    PersistentContainer container(zuvoModel(), storePath());
    if (!container.load().ok()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    OpenDetail detail(container);
    detail.showIssue(container);
    QDeadlineTimer settle(2000);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QScrollBar *scroll = detail.view->scrollView()->verticalScrollBar();
    PaintsInside counter(detail.view);
    qApp->installEventFilter(&counter);
    ScreenBench::FrameTimes frames;
    for (auto _ : state) {
        const int next = scroll->value() >= scroll->maximum() ? 0 : scroll->value() + 120;
        const double seconds = ScreenBench::timeScrolledFrame(scroll, next, counter.paints);
        frames.add(seconds);
        state.SetIterationTime(seconds);
    }
    qApp->removeEventFilter(&counter);
    state.counters["worst_frame_ms"] = frames.worstMs;
    state.counters["frames_over_16ms"] = frames.over16ms;
}
// Down the pane of the long issue about twice.
BENCHMARK(BM_ScrollDetail)->UseManualTime()->Iterations(250)->Unit(benchmark::kMillisecond);

} // namespace
