/*
 * Sets up a whole board module for tests that work on real widgets while the server and the
 * surrounding window are fakes. SetUp fills the store with the board, its statuses and its columns
 * and gives the client its answers; a test then adds cards and calls open(), which saves, builds
 * the module and shows it. After that the accessors reach each column by its index from the left,
 * and the recorders hold what the board asked for. Cards added or changed after open() need save()
 * and then settle() before the widgets are checked.
 */
#pragma once

// A board of three columns built by the board's wireframe over a temporary store and the
// recording REST client, shown in a window: To Do (status To Do), In Progress (status In
// Progress) and Done (statuses Done and Closed), with a fake window and central view
// above it that record what the board asks of them.

#include "../KanbanColumn/BoardTestStore.h"
#include "FakeJiraClient.h"

#include "IssueCollections/KanbanMainWindowPresenterProtocol.h"
#include "Model/Board.h"
#include "Model/IssueTransition.h"
#include "Modules/Kanban/KanbanPresenter.h"
#include "Modules/Kanban/KanbanPresenterDelegate.h"
#include "Modules/Kanban/Views/KanbanViewController.h"
#include "Modules/Kanban/Views/KanbanWireframe.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterProtocol.h"
#include "Modules/KanbanColumn/Views/KanbanColumnTableView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnViewController.h"
#include "Services/Settings.h"
#include "Store/CoreDataStackService.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class ImageLoader;

namespace BoardViews {

// Hands the module the contexts of the test's own container. It does not own the container, which
// has to outlive it.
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

// Plays a main window in which nothing is chosen: no filter text, no sort order and no
// quick-filter bar. Requests are written to calls as short texts in the order they arrive, so a
// test can compare whole sequences.
class RecordingWindow final : public KanbanMainWindowPresenterProtocol
{
public:
    std::optional<QString> filterText() const override { return std::nullopt; }
    std::optional<SortDescriptor> sortDescriptor() const override { return std::nullopt; }
    std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> quickFilterPresenter() const override
    {
        return nullptr;
    }
    // The argument is ignored: each setLoading adds one and each hideLoader takes one away, so 0
    // means that the two have balanced.
    void setLoading(bool) override { ++loaders; }
    void hideLoader() override { --loaders; }
    void issueDidDelete(Issue *issue) override { calls.append(QStringLiteral("deleted ") + issue->key()); }
    void selectIssue(Issue *issue) override { calls.append(QStringLiteral("select ") + issue->key()); }
    void hideIssueDetail() override { calls.append(QStringLiteral("hideIssueDetail")); }
    void refreshIssueDetails(const QList<Issue *> &issues) override
    {
        calls.append(QStringLiteral("refresh %1").arg(issues.size()));
    }
    void openIssueWindow(Issue *issue, bool reload) override
    {
        // For a card ZUV-1 this writes "open ZUV-1", or "open ZUV-1 reload" when a reload is asked
        // for.
        calls.append(
            QStringLiteral("open ") + issue->key() + (reload ? QStringLiteral(" reload") : QString()));
    }

    QStringList calls;
    int loaders = 0;
};

// Keeps its own list of calls beside the window's. The order between an entry here and an entry
// there is therefore not recorded.
class RecordingMainView final : public KanbanPresenterDelegate
{
public:
    std::shared_ptr<KanbanMainWindowPresenterProtocol> mainWindowPresenter() const override { return window; }
    void syncShownBoardOrProject() override { calls.append(QStringLiteral("sync")); }
    void deselectAllBacklogIssues() override { calls.append(QStringLiteral("deselectBacklog")); }
    void reloadBacklog() override { calls.append(QStringLiteral("reloadBacklog")); }

    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    QStringList calls;
};

class BoardModuleTest : public StoreTest
{
protected:
    void SetUp() override
    {
        // Leaves SetUp when the base class could not make the store, as the lines below create
        // objects in it.
        ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
        // Points the shared settings at a file in a temporary directory, so the tests neither read
        // nor change the settings of the person running them. TearDown takes this object out
        // again.
        Settings::setStandard(
            std::make_shared<Settings>(m_settingsDir.filePath(QStringLiteral("settings.ini"))));
        stack = std::make_shared<Stack>(container());
        board = Board::create(QStringLiteral("Board"), 1, context());
        board->setRankCustomFieldKey(QStringLiteral("customfield_10019"));
        todoStatus = status(1, QStringLiteral("To Do"), QStringLiteral("new"));
        progressStatus = status(3, QStringLiteral("In Progress"), QStringLiteral("indeterminate"));
        doneStatus = status(5, QStringLiteral("Done"), QStringLiteral("done"));
        closedStatus = status(6, QStringLiteral("Closed"), QStringLiteral("done"));
        // The statuses have to exist before the columns that take them. The third number is the
        // column's place on the board, counted from 0, and the tests use the same number as the
        // column's index.
        todo = column(11, QStringLiteral("To Do"), 0, { todoStatus });
        progress = column(12, QStringLiteral("In Progress"), 1, { progressStatus });
        // The one column with two statuses, for cases in which the column alone does not settle
        // which status a card gets.
        done = column(13, QStringLiteral("Done"), 2, { doneStatus, closedStatus });
        answerWrites();
    }

    void TearDown() override
    {
        // The board's view is a child of the host and goes with it while the presenter still
        // exists. Then go the presenter, the settings and, last, the store. The host is null if
        // open() was never called.
        delete host;
        presenter.reset();
        Settings::setStandard(nullptr);
        StoreTest::TearDown();
    }

    Column *column(qint64 id, const QString &name, qint64 order, const QList<Status *> &statuses)
    {
        Column *made = Column::insertNew(context());
        made->setId(id);
        made->setName(name);
        made->setOrder(order);
        // Uses the board member, so the board has to be created before its columns.
        made->setBoard(board);
        for (Status *s : statuses)
            made->addToStatus(s);
        return made;
    }

    // An issue in the column, in its first status, ranked by its key.
    Issue *card(qint64 id, const QString &key, Column *in)
    {
        Issue *made = issue(id, key, QStringLiteral("Summary of ") + key);
        // The rank is built from the id: 2 gives "0|i0002:" and 10 gives "0|i00010:". The number
        // is not padded, and compared as text the rank for 10 comes before the one for 2, so use
        // ids of one length where the order of the cards matters.
        made->setLexoRank(QStringLiteral("0|i000%1:").arg(id));
        made->addToColumns(in);
        // The status with the lowest id counts as the first, whatever order the column lists them
        // in. In Done, with ids 5 and 6, a card gets 5. A column without statuses leaves the
        // card's status unset, as min_element would have nothing to point to.
        if (!in->status().isEmpty())
            made->setStatus(*std::min_element(in->status().cbegin(), in->status().cend(),
                [](Status *a, Status *b) { return a->id() < b->id(); }));
        return made;
    }

    void addTransition(Issue *to, qint64 id, Status *target)
    {
        // Makes the transition in the store and adds it to the issue, so the move to the target
        // status is known there without a request.
        IssueTransition *transition = IssueTransition::create(id, context());
        transition->setToStatus(target);
        to->addToTransitions(transition);
    }

    void save()
    {
        const auto saved = context().save();
        // A failed ASSERT marks the test as failed but leaves only this function. The caller goes
        // on unless it checks for the failure itself.
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error().message);
    }

    // The transitions, ranks and fetches the columns send all succeed.
    void answerWrites()
    {
        using Answer = FakeJiraClient::Answer;
        // An empty body with status 204 is a success that has nothing to return. Moving a card and
        // ranking it both get this answer.
        client->handle(QStringLiteral("transitionIssue"), [](const FakeJiraClient::Call &) {
            return Answer { QByteArray(), 204, std::nullopt };
        });
        client->handle(QStringLiteral("rank"), [](const FakeJiraClient::Call &) {
            return Answer { QByteArray(), 204, std::nullopt };
        });
        // A valid page of results with a total of 0: the fetch succeeds and brings no issues.
        client->handle(QStringLiteral("search"), [](const FakeJiraClient::Call &) {
            return Answer { QByteArrayLiteral(R"({"startAt":0,"maxResults":50,"total":0,"issues":[]})"), 200,
                std::nullopt };
        });
    }

    // The board module, shown in a window of 1000 by 600.
    void open(int width = 1000)
    {
        // Saves first, so that the cards a test has made are in the store before the module is
        // built over it.
        save();
        presenter = KanbanWireframe::createModule(client, imageLoader, stack);
        // Set before the board is shown, so that what the board asks for while showing is recorded
        // too.
        presenter->setDelegate(mainView);
        host = new QWidget;
        host->resize(width, 600);
        auto *layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(qobject_cast<QWidget *>(presenter->viewController()));
        presenter->show(board);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
        settle();
    }

    static void settle(int milliseconds = 20)
    {
        // Runs the event loop for the given time so that timers and queued updates get their turn,
        // then handles what is still waiting. It does not wait for a condition, so a slower effect
        // needs a longer time.
        QTest::qWait(milliseconds);
        QCoreApplication::processEvents();
    }

    KanbanViewController *boardView() const
    {
        // Valid only after open(), as the presenter is null until then. The column accessors below
        // go through this view or the presenter and share that condition.
        return qobject_cast<KanbanViewController *>(presenter->viewController());
    }
    KanbanColumnViewController *columnController(int index) const
    {
        return qobject_cast<KanbanColumnViewController *>(boardView()->column(index));
    }
    KanbanColumnTableView *table(int index) const { return columnController(index)->rootView()->tableView(); }
    KanbanColumnPresenterProtocol *columnPresenter(int index) const
    {
        // The presenter's list keeps the ownership; the raw pointer is good only as long as the
        // presenter holds that column.
        return presenter->columnPresenters().at(index).get();
    }
    IssueArrayController *rows(int index) const { return columnPresenter(index)->arrayController(); }
    QStringList keys(int index) const
    {
        QStringList result;
        // Reads the column's array controller in its arranged order, and not the painted rows, so
        // it tells which cards the column holds and in what order.
        for (const Issue *shown : rows(index)->arrangedObjectsIssues())
            result.append(shown->key());
        return result;
    }
    // A point of the table's viewport just above the row (between it and the card before).
    QPoint above(int index, int row) const
    {
        KanbanColumnTableView *list = table(index);
        const int count = list->model()->rowCount();
        if (row >= count) {
            // An empty table has no last row, so a rectangle of height 0 stands in for it. QRect
            // counts bottom() as top + height - 1, here -1, and adding 2 gives a point at y = 1,
            // just inside the viewport.
            const QRect last
                = count ? list->visualRect(list->model()->index(count - 1, 0)) : QRect(0, 0, 1, 0);
            // For a row past the end, the point lies 2 pixels below the bottom of the last card.
            return QPoint(150, last.bottom() + 2);
        }
        // Two pixels below the row's top edge: a row that starts at 80 gives y = 82.
        return QPoint(150, list->visualRect(list->model()->index(row, 0)).top() + 2);
    }

    QTemporaryDir m_settingsDir;
    // Made together with the fixture, so it already exists when SetUp registers the answers on it.
    std::shared_ptr<FakeJiraClient> client = std::make_shared<FakeJiraClient>();
    std::shared_ptr<Stack> stack;
    std::shared_ptr<RecordingMainView> mainView = std::make_shared<RecordingMainView>();
    std::shared_ptr<KanbanPresenter> presenter;
    // The cards' image loader, when a test gives one before open().
    ImageLoader *imageLoader = nullptr;
    // Made by open() and deleted by TearDown, so call open() once per test.
    QWidget *host = nullptr;
    Board *board = nullptr;
    Status *todoStatus = nullptr, *progressStatus = nullptr, *doneStatus = nullptr, *closedStatus = nullptr;
    Column *todo = nullptr, *progress = nullptr, *done = nullptr;
};

} // namespace BoardViews
