// The demo site's Kanban board in the main window the program opens, under a user's hands:
// a card dragged across the board while the detail pane's 0.2 s are running, and the
// arrow keys taking the selection into columns that stand where the detail pane now is.
// Light and dark; with ZUVO_SCREENSHOTS_DIR set the pictures are saved there.
#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Status.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/IssueDetail/Views/IssueDetailToolbarTableCellView.h"
#include "Modules/Kanban/KanbanPresenter.h"
#include "Modules/Kanban/Views/KanbanView.h"
#include "Modules/Kanban/Views/KanbanViewController.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterProtocol.h"
#include "Modules/KanbanColumn/Views/KanbanColumnTableView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnViewController.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"

#include <QApplication>
#include <QDrag>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

class KanbanBoardInMainWindowTest : public StoreScreenTest
{
protected:
    KanbanBoardInMainWindowTest() : StoreScreenTest(QStringLiteral("KanbanBoardInMainWindow")) { }

    void TearDown() override
    {
        KanbanColumnTableView::setDragRunner(nullptr);
        m_wireframe.reset();
        QTest::qWait(20);
        StoreScreenTest::TearDown();
    }

    // The main window on the demo site with its Kanban board shown, 1240 wide: To Do,
    // Doing and Testing in view, Done cut at the window's edge.
    void openBoard()
    {
        m_wireframe = std::make_shared<MainWindowWireframe>(demoSiteClient(), nullptr);
        controller = m_wireframe->createMainWindow(nullptr);
        window = controller->window();
        window->resize(1240, 700);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        Board *board = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                FetchRequest request(Board::entityName());
                request.setPredicate(Predicate::fromFormat(QStringLiteral("id == %@"), { 2 }));
                const auto found = m_stack->mainManagedObjectContext()->fetch<Board>(request);
                board = found && !found.value().isEmpty() ? found.value().constFirst() : nullptr;
                return board != nullptr;
            },
            10000));
        presenter = controller->presenter().get();
        presenter->sidebarDidSelectBoard(board, false);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return presenter->mainViewPresenter()->viewMode() == MainViewViewMode::kanban(board); }, 20000));
        kanban = dynamic_cast<KanbanPresenter *>(presenter->mainViewPresenter()->kanbanModule());
        ASSERT_TRUE(kanban);
        ASSERT_EQ(kanban->columnPresenters().size(), 4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows(0)->rowCount() == 5 && rows(2)->rowCount() == 1; }, 5000));
        QTest::qWait(50);
    }

    KanbanViewController *boardView() const { return qobject_cast<KanbanViewController *>(kanban->viewController()); }
    KanbanColumnTableView *table(int column) const
    {
        return qobject_cast<KanbanColumnViewController *>(boardView()->column(column))->rootView()->tableView();
    }
    IssueArrayController *rows(int column) const { return kanban->columnPresenters().at(column)->arrayController(); }
    // The selected card of the column stands wholly in the board's visible part.
    bool selectedCardIsInView(int column) const
    {
        const std::optional<int> row = rows(column)->selectionIndex();
        if (!row)
            return false;
        KanbanColumnTableView *list = table(column);
        const QRect card = list->visualRect(rows(column)->index(*row, 0));
        const QWidget *board = boardView()->rootView();
        const QRect onBoard(list->viewport()->mapTo(board, card.topLeft()), card.size());
        return list->viewport()->rect().contains(card) && board->rect().contains(onBoard);
    }

    std::shared_ptr<MainWindowWireframe> m_wireframe;
    MainWindowController *controller = nullptr;
    QMainWindow *window = nullptr;
    MainWindowPresenter *presenter = nullptr;
    KanbanPresenter *kanban = nullptr;
};

TEST_P(KanbanBoardInMainWindowTest, ADragBegunWhileTheDetailIsPendingDropsWhereItIsReleased)
{
    ASSERT_NO_FATAL_FAILURE(openBoard());
    ASSERT_FALSE(controller->isIssueDetailVisible());
    KanbanColumnTableView *from = table(0);
    KanbanColumnTableView *testing = table(2);
    Issue *dragged = rows(0)->arrangedObjectsIssues().first();
    ASSERT_TRUE(dragged->status());
    const QString statusBefore = dragged->status()->name();
    // The pointer will be let go above Testing's one card, where the board shows it now.
    const QPoint release
        = testing->viewport()->mapToGlobal(QPoint(150, testing->visualRect(rows(2)->index(0, 0)).top() + 2));

    // The drag as a person carries it out: the card is held for longer than the detail pane
    // waits, then let go; the drop goes to the table under the pointer, if any.
    bool paneOpenedDuringTheDrag = false;
    bool droppedOnTesting = false;
    KanbanColumnTableView::setDragRunner([&](QDrag *drag) {
        QTest::qWait(2 * MainWindowPresenter::selectionDelayMilliseconds);
        paneOpenedDuringTheDrag = controller->isIssueDetailVisible();
        // The widget of the window under the pointer (the offscreen platform finds no
        // window at a point of the screen).
        QWidget *under = window->childAt(window->mapFromGlobal(release));
        while (under && !qobject_cast<KanbanColumnTableView *>(under))
            under = under->parentWidget();
        auto *target = qobject_cast<KanbanColumnTableView *>(under);
        if (!target)
            return Qt::IgnoreAction;
        droppedOnTesting = target == testing;
        const QPoint at = target->viewport()->mapFromGlobal(release);
        target->dragMoveTo(drag->mimeData(), from, at);
        return target->dropAt(drag->mimeData(), from, at) ? Qt::MoveAction : Qt::IgnoreAction;
    });

    // Pressed (which selects the card and starts the detail's wait) and moved away; the
    // button's release ends the drag, the table sees none.
    const QPoint onCard = from->visualRect(rows(0)->index(0, 0)).center();
    QTest::mousePress(from->viewport(), Qt::LeftButton, {}, onCard);
    ASSERT_EQ(rows(0)->selectedObjects(), QList<Issue *> { dragged });
    QTest::mouseMove(from->viewport(), onCard + QPoint(60, 0));

    EXPECT_FALSE(paneOpenedDuringTheDrag);
    EXPECT_TRUE(droppedOnTesting);
    EXPECT_TRUE(rows(2)->arrangedObjectsIssues().contains(dragged));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rows(0)->arrangedObjectsIssues().contains(dragged); }, 1000));
    // The detail the press asked for follows once the drag is over, and the card it shows
    // stays in view beside it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->isIssueDetailVisible(); }, 2000));
    ASSERT_TRUE(presenter->currentIssueDetailPresenter());
    EXPECT_EQ(presenter->currentIssueDetailPresenter()->issue(), dragged);
    QTest::qWait(50);
    save(window->grab().toImage(), "dropped");
    EXPECT_EQ(rows(2)->selectedObjects(), QList<Issue *> { dragged });
    EXPECT_TRUE(selectedCardIsInView(2));

    // Once the site has made the transition, the detail's status button names the new status.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dragged->status() && dragged->status()->name() != statusBefore; }, 3000));
    const auto shownStatus = [&] {
        for (auto *toolbar : window->findChildren<IssueDetailToolbarTableCellView *>())
            if (toolbar->isVisible())
                return toolbar->statusButton()->text();
        return QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownStatus() == dragged->status()->name(); }, 2000))
        << shownStatus().toStdString() << " instead of " << dragged->status()->name().toStdString();
}

TEST_P(KanbanBoardInMainWindowTest, ArrowKeysBringTheSelectedCardOutFromBehindTheDetailPane)
{
    ASSERT_NO_FATAL_FAILURE(openBoard());
    table(0)->setFocus();
    rows(0)->setSelectionIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->isIssueDetailVisible(); }, 2000));
    QTest::qWait(50);
    // With the pane open Testing and Done stand behind it.
    KanbanView *board = boardView()->rootView();
    const int testingLeft = table(2)->mapTo(board, QPoint(0, 0)).x();
    ASSERT_GT(testingLeft + 300, board->width());

    for (int column = 1; column < 4; ++column) {
        QTest::keyClick(table(column - 1), Qt::Key_Right);
        ASSERT_TRUE(rows(column)->selectionIndex()) << column;
        EXPECT_TRUE(selectedCardIsInView(column)) << column;
        EXPECT_TRUE(controller->isIssueDetailVisible());
    }
    // The pane follows the last card once the selection's pause is over.
    Issue *last = rows(3)->selectedObjects().value(0);
    ASSERT_TRUE(last);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto &detail = presenter->currentIssueDetailPresenter();
        return detail && detail->issue() == last;
    }, 5000));
    EXPECT_TRUE(selectedCardIsInView(3));
    save(window->grab().toImage(), "arrowRight");
    for (int column = 2; column >= 0; --column) {
        QTest::keyClick(table(column + 1), Qt::Key_Left);
        EXPECT_TRUE(selectedCardIsInView(column)) << column;
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, KanbanBoardInMainWindowTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Dark" : "Light"; });

} // namespace
