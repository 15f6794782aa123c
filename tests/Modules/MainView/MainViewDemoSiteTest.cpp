/*
 * Runs the real presenter, interactor and both data managers over a client that answers from the
 * demo site; the view controller, the delegate and the child presenters are fakes. A test calls
 * the presenter, then lets the event loop run until the view mode or the number of hideLoader
 * calls shows that a synchronisation has ended. After that it reads the errors, the recorded
 * progress states and the objects in the main context. Both tests first wait for the full
 * synchronisation of a board, on which the incremental ones build.
 */
#include "MainViewTestSupport.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Project.h"
#include "Modules/MainView/MainViewInteractor.h"
#include "Modules/MainView/MainViewLocalDataManager.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/MainViewProgress.h"
#include "Modules/MainView/MainViewRemoteDataManager.h"
#include "NetworkKit/JiraAPIClient.h"

#include <QTest>

namespace {

using Mode = MainViewViewMode;

// The central view's parts, as the wireframe puts them together, against the bundled
// demo site: every request is answered from scripts/demo, offline.
class MainViewDemoSiteTest : public MainViewStoreTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp() returns only from that function; the macro ends this
        // one too, as the lines below need the stack.
        ASSERT_NO_FATAL_FAILURE(MainViewStoreTest::SetUp());
        auto client = demoSiteClient();

        // The closure reads the member when it is called, so a test can switch the setting after
        // the presenter was built.
        presenter = std::make_shared<MainViewPresenter>([this] { return autoSync; });
        auto interactor = std::make_shared<MainViewInteractor>(stack);
        interactor->setPresenter(presenter);
        interactor->setLocalDataManager(std::make_shared<MainViewLocalDataManager>(stack));
        interactor->setRemoteDataManager(std::make_shared<MainViewRemoteDataManager>(client, nullptr));
        presenter->setInteractor(interactor);
        presenter->setViewController(&viewController, &viewController);
        presenter->setDelegate(delegate);
        presenter->setKanbanPresenter(std::make_shared<FakeKanban>(children));
        presenter->setBacklogPresenter(std::make_shared<FakeBacklog>(children));

        // The sidebar's synchronisation has brought the demo's board into the store.
        board = makeBoard(1);
        saveMain();
    }

    // Grows with each synchronisation that ends, so callers compare it with an earlier value and
    // not with zero.
    int synchronisationsDone() const { return int(delegate->calls.count(QStringLiteral("hideLoader"))); }

    // An invalid variant counts as auto-sync switched off.
    QVariant autoSync;
    FakeMainViewViewController viewController;
    std::shared_ptr<FakeMainViewDelegate> delegate = std::make_shared<FakeMainViewDelegate>();
    std::shared_ptr<QStringList> children = std::make_shared<QStringList>();
    std::shared_ptr<MainViewPresenter> presenter;
    Board *board = nullptr;
};

TEST_F(MainViewDemoSiteTest, TheFullBoardChainFillsTheBoardStepByStep)
{
    presenter->showBoard(board);
    // The mode turns to kanban only when the whole chain has ended; until then the progress is
    // shown. The 20 seconds are a limit, not a delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->viewMode() == Mode::kanban(board); }, 20000));
    settle(50);

    EXPECT_TRUE(viewController.errors.isEmpty()) << qPrintable(viewController.errors.join(u'\n'));
    QStringList expected { QStringLiteral("0/9 ") + MainViewProgress::progressText(MainViewSyncOperation::boardConfiguration) };
    for (MainViewSyncOperation step : MainViewProgress::allSyncOperations()) {
        const auto next = MainViewProgress::next(step, MainViewProgress::SyncTarget::board);
        // A finished step shows its own number plus one and the text of the step after it:
        // boardConfiguration is 0, so its end gives "1/9" with the text of boardProjects. The last
        // step has no successor, and trimmed() removes the blank that the empty text leaves, which
        // gives "9/9".
        expected.append(QStringLiteral("%1/9 %2")
                            .arg(int(step) + 1)
                            .arg(next ? MainViewProgress::progressText(*next) : QString())
                            .trimmed());
    }
    expected.append(QStringLiteral("child kanban"));
    EXPECT_EQ(viewController.shown, expected);
    EXPECT_TRUE(board->hasBeenFullySyncedOnce());

    // What the demo site holds arrived in the main context.
    EXPECT_EQ(board->filterId(), QStringLiteral("12116"));
    EXPECT_EQ(board->projectsCount(), 1);
    EXPECT_GE(board->sprintsCount(), 1);
    // columns() is an unordered set, so the counts are compared by column name.
    QMap<QString, int> issuesPerColumn;
    for (const Column *column : board->columns())
        issuesPerColumn.insert(column->name(), column->issuesCount());
    EXPECT_EQ(issuesPerColumn,
        (QMap<QString, int> { { QStringLiteral("To Do"), 4 }, { QStringLiteral("In Progress"), 3 },
            { QStringLiteral("In Review"), 2 }, { QStringLiteral("Testing"), 2 }, { QStringLiteral("Done"), 3 } }));
    EXPECT_EQ(board->backlogCount(), 20) << "the active sprint's issues too, as a site's backlog plans them";
    for (const Project *project : board->projects()) {
        EXPECT_TRUE(project->hasPermissionToCreateIssues());
        EXPECT_GE(project->issueTypesCount(), 1) << "the create metadata came in";
    }
}

// The demo keeps answering for as long as the program runs: refreshes and auto-sync ticks
// one after the other, each a whole incremental synchronisation without an error.
TEST_F(MainViewDemoSiteTest, RefreshesAndAutoSyncKeepWorkingAgainstTheDemo)
{
    presenter->showBoard(board);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->viewMode() == Mode::kanban(board); }, 20000));
    for (int refresh = 0; refresh < 20; ++refresh) {
        // Taken before the request, so that only a synchronisation ending after it counts for this
        // refresh.
        const int before = synchronisationsDone();
        presenter->synchronize();
        ASSERT_TRUE(QTest::qWaitFor([&] { return synchronisationsDone() > before; }, 20000)) << refresh;
    }

    autoSync = true;
    presenter->setAutoSyncInterval(10);
    // This call reads the setting and starts the timer, so the value and the short interval have
    // to be set before it.
    presenter->restoreLastUserRequestViewMode(true);
    const int before = synchronisationsDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return synchronisationsDone() >= before + 20; }, 60000));
    presenter->stopAutoSync();
    // Lets a synchronisation begun by the last tick come to its end before the errors are read.
    settle(100);

    EXPECT_TRUE(viewController.errors.isEmpty()) << qPrintable(viewController.errors.join(u'\n'));
    EXPECT_EQ(presenter->viewMode(), Mode::kanban(board));
    EXPECT_EQ(board->backlogCount(), 20) << "the active sprint's issues too, as a site's backlog plans them";
    EXPECT_TRUE(children->contains(QStringLiteral("kanban reloadColumns")));
}

} // namespace
