// The demo site's Kanban board as the central view shows it, light and dark: the board, a
// card selected, and the status picker of a drop that can end in two statuses. With
// ZUVO_SCREENSHOTS_DIR set the pictures are saved there to be looked at. The drop is then
// answered by the demo, as in the running program.
#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"
#include "AnswerMutations.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/ZuvoModel.h"
#include "Modules/Kanban/KanbanPresenter.h"
#include "Modules/Kanban/Views/KanbanViewController.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterProtocol.h"
#include "Modules/KanbanColumn/Views/KanbanColumnTableView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnViewController.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/Views/MainViewWireframe.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowController.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowView.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Store/CoreDataStackController.h"
#include "UI/AlertSheet.h"

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

namespace {

class KanbanBoardScreenshotTest : public StoreScreenTest
{
protected:
    KanbanBoardScreenshotTest() : StoreScreenTest(QStringLiteral("KanbanBoard")) { }

    void TearDown() override
    {
        delete m_window.data();
        m_presenter.reset();
        StoreScreenTest::TearDown();
    }

    std::shared_ptr<MainViewPresenter> m_presenter;
    QPointer<QWidget> m_window;
};

TEST_P(KanbanBoardScreenshotTest, TheDemoBoardASelectedCardAndTheStatusPicker)
{
    ManagedObjectContext &context = *m_stack->mainManagedObjectContext();
    Board *board = Board::create(QStringLiteral("Support Kanban"), 2, context);
    ASSERT_TRUE(context.save().ok());

    m_presenter = MainViewWireframe::createModule(demoSiteClient(), nullptr);
    auto *controller = dynamic_cast<QWidget *>(m_presenter->viewController());
    m_window = new QWidget;
    m_window->setWindowTitle(QStringLiteral("Zuvo"));
    m_window->resize(1240, 640);
    controller->setParent(m_window);
    controller->setGeometry(m_window->rect());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    m_presenter->showBoard(board);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_presenter->viewMode() == MainViewViewMode::kanban(board); }, 20000));
    auto kanban = std::dynamic_pointer_cast<KanbanPresenter>(m_presenter->kanbanPresenter());
    ASSERT_TRUE(kanban);
    // To Do, Doing (In Progress and In Review), Testing and Done.
    ASSERT_EQ(kanban->columnPresenters().size(), 4);
    const auto rows = [&](int column) { return kanban->columnPresenters().at(column)->arrayController(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows(0)->rowCount() == 5 && rows(1)->rowCount() == 3; }, 5000));
    QTest::qWait(50);
    save(m_window->grab().toImage(), "board");

    // A card selected: the card takes the selected look.
    Issue *selected = rows(1)->arrangedObjectsIssues().first();
    kanban->select(selected);
    QTest::qWait(20);
    EXPECT_EQ(rows(1)->selectedObjects(), QList<Issue *> { selected });
    save(m_window->grab().toImage(), "selected");
    kanban->deselectAllIssues();

    // The first card of To Do dropped on Doing, whose two statuses it can reach: the picker
    // asks, as a sheet on the window.
    auto *boardView = qobject_cast<KanbanViewController *>(kanban->viewController());
    auto *todo = qobject_cast<KanbanColumnViewController *>(boardView->column(0));
    auto *doing = qobject_cast<KanbanColumnViewController *>(boardView->column(1));
    Issue *dragged = rows(0)->arrangedObjectsIssues().first();
    rows(0)->setSelectionIndex(0);
    std::unique_ptr<QMimeData> data(todo->rootView()->tableView()->dragData());
    ASSERT_TRUE(data);
    KanbanColumnTableView *doingTable = doing->rootView()->tableView();
    const QPoint top(150, doingTable->visualRect(rows(1)->index(0, 0)).top() + 2);
    ASSERT_TRUE(doingTable->dragMoveTo(data.get(), todo->rootView()->tableView(), top));
    ASSERT_TRUE(doingTable->dropAt(data.get(), todo->rootView()->tableView(), top));
    todo->draggingSessionEnded();
    QTest::qWait(50);
    // The sheet is deleted once it has ended: held by a guarded pointer.
    QPointer<PickStatusWindowController> picker;
    for (auto *candidate : m_window->findChildren<PickStatusWindowController *>())
        if (candidate->isVisible())
            picker = candidate;
    ASSERT_TRUE(picker);
    const QList<QPushButton *> buttons = picker->pickStatusWindowView()->statusButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons.at(0)->text() + u'|' + buttons.at(1)->text(), QStringLiteral("In Progress|In Review"));
    // The sheet drawn over the window where it hangs, at the top in the middle.
    QImage composed = m_window->grab().toImage();
    {
        const QImage sheet = picker->grab().toImage();
        QPainter painter(&composed);
        const QPoint at((composed.width() - sheet.width()) / 2, 0);
        painter.fillRect(composed.rect(), QColor(0, 0, 0, 40));
        painter.drawImage(at, sheet);
        painter.setPen(QColor(0, 0, 0, 60));
        painter.drawRect(QRect(at, sheet.size()).adjusted(0, -1, -1, -1));
    }
    save(composed, "statusPicker");

    // In Review: the card moves to Doing, and the demo answers the transition and the rank.
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    QTest::qWait(200);
    EXPECT_TRUE(!picker || !picker->isVisible());
    EXPECT_TRUE(rows(1)->arrangedObjectsIssues().contains(dragged));
    EXPECT_FALSE(rows(0)->arrangedObjectsIssues().contains(dragged));
    EXPECT_FALSE(AlertSheet::hasSheet(m_window)) << "the demo answered every request with success";
}

// The board on screen while its synchronisations meet broken answers of the demo site (see
// AnswerMutations), one kind of answer at a time, each followed by a healthy
// synchronisation: every one ends, the board draws whatever the store took, and the healthy
// one brings back its columns as they were.
TEST_P(KanbanBoardScreenshotTest, BrokenAnswersOfTheBoardsSynchronisationAreDrawn)
{
    ManagedObjectContext &context = *m_stack->mainManagedObjectContext();
    Board *board = Board::create(QStringLiteral("Support Kanban"), 2, context);
    ASSERT_TRUE(context.save().ok());
    std::shared_ptr<BreakingSession> session;
    ASSERT_NO_FATAL_FAILURE(showDemoBoardOverBreakingSession(board, QSize(1240, 640), m_presenter, session, m_window));
    ASSERT_FALSE(HasFailure());
    auto kanban = std::dynamic_pointer_cast<KanbanPresenter>(m_presenter->kanbanPresenter());
    ASSERT_TRUE(kanban);
    const auto columns = [&] {
        QStringList shown;
        for (const auto &column : kanban->columnPresenters()) {
            QStringList keys;
            for (const Issue *issue : column->arrayController()->arrangedObjectsIssues())
                keys.append(issue->key());
            shown.append(keys.join(u' '));
        }
        return shown;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return columns().size() == 4 && !columns().first().isEmpty(); }, 5000));
    synchroniseThroughBrokenAnswers(*m_presenter, *session, *m_window, columns);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, KanbanBoardScreenshotTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
