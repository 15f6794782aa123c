/*
 * Supplies the column tests with a module to drive and doubles that note what it asks of its
 * surroundings. The doubles count calls or keep arguments in public fields, and give back answers
 * that a test sets in the same way. Calls to FakeBoard for the window or for a sync go on to its
 * FakeMainView, which holds the one FakeMainWindow, so filter, sort and loader count are shared by
 * whoever asks along that path. Counts and lists only grow during a test, so a second check must
 * allow for what the first steps left behind.
 */
#pragma once

#include "FakeJiraClient.h"
#include "IssueCollections/KanbanMainWindowPresenterProtocol.h"
#include "Modules/Kanban/KanbanPresenterDelegate.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnInteractor.h"
#include "Modules/KanbanColumn/KanbanColumnLocalDataManager.h"
#include "Modules/KanbanColumn/KanbanColumnPresenter.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterDelegate.h"
#include "Modules/KanbanColumn/KanbanColumnProtocols.h"
#include "Modules/KanbanColumn/KanbanColumnRemoteDataManager.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterProtocol.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"
#include "Persistence/PersistentContainer.h"
#include "Store/CoreDataStackService.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class Board;
class Column;
class Issue;
class Sprint;
class Status;

// GoogleTest finds this through argument-dependent lookup, which for QString searches the global
// namespace, so it must stay outside KanbanColumnTesting. Without it a failed check would print
// the string as a container of characters. It is inline because several source files may include
// this header.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The test doubles and fixture of the column module tests, in a namespace of their own so
// that they never meet the other modules' doubles in the one test program.
namespace KanbanColumnTesting {

// "A B C" as the list A, B, C.
inline QStringList words(const char *text)
{
    // Empty parts are skipped, so a doubled space adds no blank entry and empty text gives an
    // empty list.
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The store's contexts, handed to the module in place of the application's.
class ContainerStack final : public CoreDataStackService
{
public:
    // Only the address is kept, so the container must outlive every use of the contexts obtained
    // here.
    explicit ContainerStack(PersistentContainer &container)
        : m_container(&container)
    { }
    ManagedObjectContext *mainManagedObjectContext() const override { return m_container->viewContext(); }
    ManagedObjectContext *workerManagedObjectContext() const override
    {
        // Asked of the container again on each call; nothing is cached here, so this class makes
        // no promise that two calls give the same context.
        return m_container->backgroundContext();
    }

private:
    PersistentContainer *m_container;
};

// Stands in for the column's view. It changes nothing on its own: a request to scroll or reload is
// noted, and the visible rows stay whatever the test last set.
class FakeColumnView final : public QObject, public KanbanColumnViewControllerProtocol
{
public:
    void bind(IssueArrayController *arrayController) override { bound = arrayController; }
    QList<int> visibleRows() const override { return visible; }
    void focusTable() override { ++focused; }
    void noteHeightsChanged(const QList<int> &rows, const QList<qint64> &issueIds) override
    {
        // Rows from separate calls run together in one flat list: {1, 2} followed by {3} leaves 1,
        // 2, 3. A test that cares about one call must clear the list or count from its old end.
        heightRows.append(rows);
        heightIds.append(issueIds);
    }
    void reloadData() override { ++reloads; }
    void scrollRowToVisible(int row) override { scrolledTo.append(row); }
    void showDeleteConfirmation(const QString &text, const QList<Issue *> &issues) override
    {
        // A later confirmation replaces this one, whereas alerts and errors pile up.
        deleteText = text;
        deleteIssues = issues;
    }
    void showAlert(const QString &title, const QString &message) override
    {
        // One entry for each alert, holding the title at 0 and the message at 1.
        alerts.append({ title, message });
    }
    void handle(const ZuvoDataKitError &error) override { errors.append(error); }

    IssueArrayController *bound = nullptr;
    // Empty until a test fills it, which tells the caller that no row is on screen.
    QList<int> visible;
    int focused = 0;
    QList<int> heightRows;
    QList<qint64> heightIds;
    int reloads = 0;
    QList<int> scrolledTo;
    QString deleteText;
    // Plain pointers that are not owned here, so they may be read only while the issues still
    // exist.
    QList<Issue *> deleteIssues;
    QList<QStringList> alerts;
    QList<ZuvoDataKitError> errors;
};

// Answers with the filters a test puts in its fields. The two optionals start without a value,
// which is a different answer from a present but empty list.
class FakeTitlebar final : public QuickFiltersTitlebarPresenterProtocol
{
public:
    QList<QuickFilter *> selectedQuickFilters() const override { return filters; }
    std::optional<QList<Sprint *>> selectedSprints() const override { return sprints; }
    std::optional<QStringList> selectedAssignees() const override { return assignees; }

    QList<QuickFilter *> filters;
    std::optional<QList<Sprint *>> sprints;
    std::optional<QStringList> assignees;
};

// The main window's loader as a count that never goes below zero, as the window keeps it.
class FakeMainWindow final : public KanbanMainWindowPresenterProtocol
{
public:
    std::optional<QString> filterText() const override { return text; }
    std::optional<SortDescriptor> sortDescriptor() const override { return sort; }
    std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> quickFilterPresenter() const override
    {
        return titlebar;
    }
    void setLoading(bool resetCounter) override
    {
        ++shows;
        // A reset sets the count to 1 whatever it was; otherwise shows nest. Two plain calls give
        // 2, and a resetting call after them gives 1, so a single hide then clears the loader.
        loader = resetCounter ? 1 : loader + 1;
    }
    void hideLoader() override
    {
        ++hides;
        // Stops at zero, so a hide too many does not swallow the next show. The surplus call still
        // appears in hides, which lets a test tell a balanced pair from an extra hide.
        loader = std::max(0, loader - 1);
    }
    void issueDidDelete(Issue *issue) override { deleted.append(issue); }

    std::optional<QString> text;
    std::optional<SortDescriptor> sort;
    // Typed as the fake, not the protocol, so a test can set its filters without a cast.
    std::shared_ptr<FakeTitlebar> titlebar = std::make_shared<FakeTitlebar>();
    int shows = 0;
    int hides = 0;
    int loader = 0;
    QList<Issue *> deleted;
};

// Hands out the same window on every call, so shows and hides that arrive by different routes meet
// in one count.
class FakeMainView final : public KanbanPresenterDelegate
{
public:
    std::shared_ptr<KanbanMainWindowPresenterProtocol> mainWindowPresenter() const override { return window; }
    void syncShownBoardOrProject() override { ++syncs; }

    std::shared_ptr<FakeMainWindow> window = std::make_shared<FakeMainWindow>();
    int syncs = 0;
};

class FakeBoard final : public KanbanColumnPresenterDelegate
{
public:
    std::shared_ptr<KanbanMainWindowPresenterProtocol> mainWindowPresenter() const override
    {
        return mainView->mainWindowPresenter();
    }
    // Passed on instead of counted here: the number to check is syncs on mainView.
    void syncShownBoardOrProject() override { mainView->syncShownBoardOrProject(); }
    // Only the row is noted. The column that asked is ignored, so tests with several modules on
    // one board cannot tell them apart from this list.
    void moveSelectionLeftOf(KanbanColumnPresenterProtocol *, int visibleRow) override
    {
        movedLeft.append(visibleRow);
    }
    void moveSelectionRightOf(KanbanColumnPresenterProtocol *, int visibleRow) override
    {
        movedRight.append(visibleRow);
    }
    void reloadBacklogAndIssueDetails(const QList<Issue *> &issues) override
    {
        // Adds the whole list as one entry, so each call stays separate and a call with no issues
        // still shows as an empty entry.
        reloadedBacklog.append(issues);
    }
    void stopAutoscroll() override { ++autoscrollStops; }

    std::shared_ptr<FakeMainView> mainView = std::make_shared<FakeMainView>();
    QList<int> movedLeft;
    QList<int> movedRight;
    QList<QList<Issue *>> reloadedBacklog;
    int autoscrollStops = 0;
};

// Opens no window. It keeps the arguments of the latest request so that a test can act as the
// picker itself.
class FakeWireframe final : public KanbanColumnWireframeProtocol
{
public:
    void presentPickStatus(KanbanColumnViewControllerProtocol *, const QList<Status *> &statuses,
        const QList<Issue *> &issues, int row, Column *fromColumn,
        const std::weak_ptr<PickStatusWindowWireframeDelegate> &delegate) override
    {
        ++presented;
        offered = statuses;
        pickedIssues = issues;
        pickedRow = row;
        from = fromColumn;
        // Held weakly, so recording the delegate does not prolong its life. A test must lock it
        // before use, and gets null once the delegate is gone.
        picker = delegate;
    }
    void dismissPickStatus(KanbanColumnViewControllerProtocol *) override { ++dismissed; }

    int presented = 0;
    int dismissed = 0;
    QList<Status *> offered;
    QList<Issue *> pickedIssues;
    // Stays -1 until a picker is presented, which sets it apart from a request for row 0.
    int pickedRow = -1;
    Column *from = nullptr;
    std::weak_ptr<PickStatusWindowWireframeDelegate> picker;
};

class FakeNewIssueRow final : public NewIssueTableCellPresenterProtocol
{
public:
    // The delegate is dropped, so this row cannot call back; a test has to call the presenter
    // directly for the row's events.
    void setDelegate(const std::weak_ptr<NewIssueTableCellPresenterDelegate> &) override { }
    void configure(Issue *pendingIssue, const std::optional<QList<Project *>> &projects) override
    {
        configured.append(pendingIssue);
        // Only the latest projects remain, while configured lists the issue of every call.
        configuredProjects = projects;
    }
    void showProgress(bool show) override { progress.append(show); }
    QObject *viewController() const override { return view; }

    // The row's widget, when a test shows one.
    QObject *view = nullptr;
    QList<Issue *> configured;
    std::optional<QList<Project *>> configuredProjects;
    QList<bool> progress;
};

// One column module wired as the wireframe wires it, with fakes for the view, the
// wireframe, the new-issue row and the window above.
struct ColumnModule
{
    // Members are destroyed from the last to the first: the board, row and wireframe handles go
    // before the view, and the view before this handle.
    std::shared_ptr<KanbanColumnPresenter> presenter;
    std::shared_ptr<KanbanColumnInteractor> interactor;
    std::shared_ptr<KanbanColumnLocalDataManager> local;
    std::shared_ptr<KanbanColumnRemoteDataManager> remote;
    // The unique pointer makes the struct move-only. Moving it leaves the view at the same
    // address, so pointers to the view stay valid.
    std::unique_ptr<FakeColumnView> view = std::make_unique<FakeColumnView>();
    std::shared_ptr<FakeWireframe> wireframe = std::make_shared<FakeWireframe>();
    std::shared_ptr<FakeNewIssueRow> row = std::make_shared<FakeNewIssueRow>();
    std::shared_ptr<FakeBoard> board = std::make_shared<FakeBoard>();

    // The same window that FakeBoard returns from mainWindowPresenter, but as the fake type with
    // its counters.
    FakeMainWindow &window() { return *board->mainView->window; }
    QStringList keys();
};

// A temporary store with the application's model, a board of three columns (To Do, In
// Progress, Done; Done holds the statuses Done and Closed) and a recording REST client.
class KanbanColumnTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // Dereferences the container, so it may be called only once m_container has been filled.
    ManagedObjectContext &mainContext() { return *m_container->viewContext(); }
    ManagedObjectContext *workerContext() { return m_container->backgroundContext(); }
    void saveMain();
    static void settle(int milliseconds = 20);
    // Waits until the condition holds, processing events.
    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 5000);

    Status *makeStatus(qint64 id, const QString &name);
    // An issue in the column, in the column's first status, with the rank.
    Issue *makeIssue(qint64 id, const QString &key, const QString &rank, Column *column);
    void addTransition(Issue *issue, qint64 id, Status *to);
    Sprint *makeSprint(qint64 id, const QString &state);
    void setCapability(const QString &name, bool enabled);

    ColumnModule makeModule(Column *column, bool load = true);

    std::shared_ptr<FakeJiraClient> client = std::make_shared<FakeJiraClient>();
    std::shared_ptr<ContainerStack> stack;
    Board *board = nullptr;
    Column *todo = nullptr;
    Column *progress = nullptr;
    Column *done = nullptr;
    Status *toDoStatus = nullptr;
    Status *progressStatus = nullptr;
    Status *doneStatus = nullptr;
    Status *closedStatus = nullptr;

private:
    // Declared before m_container and therefore destroyed after it: the container is gone by the
    // time the directory is removed. Swapping the two would remove the directory first.
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
};

} // namespace KanbanColumnTesting
