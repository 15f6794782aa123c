#include "BoardModuleFixture.h"
#include "DoubleClick.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "Modules/Kanban/KanbanAutoscroller.h"
#include "Modules/Kanban/Views/KanbanView.h"
#include "Modules/KanbanColumn/KanbanColumnPresenter.h"
#include "Modules/KanbanColumn/Views/KanbanColumnCardDelegate.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowController.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowView.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "UI/NotRezisableSplitViewController.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using BoardViews::BoardModuleTest;
using BoardViews::RecordingWindow;

QList<Column *> columnsOf(const KanbanPresenter &presenter)
{
    QList<Column *> columns;
    for (const auto &column : presenter.columnPresenters())
        columns.append(column->column());
    return columns;
}

TEST_F(BoardModuleTest, ShowsOneColumnPerColumnInOrderWithItsHeaderAndCollapsedState)
{
    // Orders 0, 0, 1: the equal orders keep the order the board gives them in.
    progress->setOrder(0);
    done->setOrder(1);
    done->setIsCollapsed(true);
    card(1, QStringLiteral("A-1"), todo);
    card(2, QStringLiteral("A-2"), todo);
    card(3, QStringLiteral("A-3"), progress);
    open();
    const QList<Column *> shown = columnsOf(*presenter);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.last(), done);
    EXPECT_TRUE((shown.first() == todo && shown.at(1) == progress)
        || (shown.first() == progress && shown.at(1) == todo));
    EXPECT_EQ(boardView()->columnCount(), 3);
    EXPECT_TRUE(boardView()->isColumnCollapsed(2));
    EXPECT_FALSE(boardView()->isColumnCollapsed(0));

    const int todoIndex = int(shown.indexOf(todo));
    KanbanColumnView *view = columnController(todoIndex)->rootView();
    EXPECT_EQ(view->columnNameTextField()->text(), QStringLiteral("To Do"));
    EXPECT_EQ(view->numberOfIssuesTextField()->text(), QStringLiteral("2"));
    EXPECT_EQ(view->tableView()->objectName(), QStringLiteral("KanbanColumnView.tableView.To.Do"));
    EXPECT_EQ(view->addIssueButton()->objectName(), QStringLiteral("KanbanColumnView.button.addIssue.To.Do"));
    // Without the issue creation row no add button shows.
    EXPECT_FALSE(view->addIssueButton()->isVisible());
    // 300 wide, the table 50 below the header's top, the add button 13 down and 11 in.
    EXPECT_EQ(view->width(), 300);
    EXPECT_EQ(view->tableView()->geometry().top(), 50);
    EXPECT_EQ(view->addIssueButton()->geometry(), QRect(300 - 11 - 33, 13, 33, 20));
    EXPECT_EQ(keys(todoIndex), (QStringList { QStringLiteral("A-1"), QStringLiteral("A-2") }));
}

TEST_F(BoardModuleTest, ReloadKeepsTheModulesUnlessAColumnCameOrWentShowingRebuilds)
{
    card(1, QStringLiteral("A-1"), todo);
    open();
    const auto before = presenter->columnPresenters();
    presenter->reloadColumns();
    EXPECT_EQ(presenter->columnPresenters(), before);

    // A change of order alone keeps the places until the board is shown again.
    done->setOrder(-1);
    presenter->reloadColumns();
    EXPECT_EQ(presenter->columnPresenters(), before);

    column(14, QStringLiteral("Review"), 3, {});
    presenter->reloadColumns();
    ASSERT_EQ(presenter->columnPresenters().size(), 4);
    EXPECT_NE(presenter->columnPresenters().at(1), before.at(1));
    EXPECT_EQ(columnsOf(*presenter).first(), done);

    const auto rebuilt = presenter->columnPresenters();
    presenter->show(board);
    EXPECT_NE(presenter->columnPresenters().first(), rebuilt.first());
    EXPECT_EQ(boardView()->columnCount(), 4);

    // A board without columns: no column, and nothing to rebuild.
    Board *empty = Board::create(QStringLiteral("Empty"), 2, context());
    presenter->show(empty);
    EXPECT_TRUE(presenter->columnPresenters().isEmpty());
    EXPECT_EQ(boardView()->columnCount(), 0);
    EXPECT_FALSE(presenter->columnsDiffer({}));
}

TEST_F(BoardModuleTest, TheSelectionStaysInOneColumnAndReachesTheWindow)
{
    Issue *a = card(1, QStringLiteral("A-1"), todo);
    Issue *b = card(2, QStringLiteral("A-2"), todo);
    card(3, QStringLiteral("A-3"), progress);
    open();
    RecordingWindow &window = *mainView->window;

    rows(0)->setSelectionIndex(0);
    EXPECT_EQ(window.calls, QStringList { QStringLiteral("select A-1") });
    EXPECT_EQ(mainView->calls, QStringList { QStringLiteral("deselectBacklog") });
    rows(1)->setSelectionIndex(0);
    EXPECT_TRUE(rows(0)->selectionIndexes().isEmpty());
    EXPECT_EQ(window.calls.last(), QStringLiteral("select A-3"));

    // Two cards of one column: the detail pane goes.
    rows(0)->setSelectedObjects({ a, b });
    EXPECT_EQ(window.calls.last(), QStringLiteral("hideIssueDetail"));
    EXPECT_TRUE(rows(1)->selectionIndexes().isEmpty());

    presenter->select(b);
    EXPECT_EQ(rows(0)->selectedObjects(), QList<Issue *> { b });
    EXPECT_TRUE(rows(1)->selectionIndexes().isEmpty());
    presenter->deselectAllIssues();
    EXPECT_TRUE(rows(0)->selectionIndexes().isEmpty());

    // A click beside the cards (in no column) clears every column and the detail pane; a
    // click below the cards, inside the column, changes nothing.
    rows(0)->setSelectionIndex(1);
    window.calls.clear();
    QTest::mouseClick(table(0)->viewport(), Qt::LeftButton, {}, QPoint(150, 560));
    EXPECT_TRUE(window.calls.isEmpty());
    rows(0)->setSelectionIndex(1);
    window.calls.clear();
    QTest::mouseClick(table(0)->viewport(), Qt::LeftButton, {}, QPoint(5, 560));
    EXPECT_EQ(window.calls, QStringList { QStringLiteral("hideIssueDetail") });
    EXPECT_TRUE(rows(0)->selectionIndexes().isEmpty());

    // A double click opens the card in its own window.
    const QPoint onB = table(0)->visualRect(rows(0)->index(1, 0)).center();
    doubleClick(table(0)->viewport(), onB);
    EXPECT_TRUE(window.calls.contains(QStringLiteral("open A-2"))) << qPrintable(window.calls.join(u','));
}

// The rest of a quick double click whose first click closed a sheet over the board reaches a
// card as a double click without a press of its own: it opens nothing.
TEST_F(BoardModuleTest, ADoubleClickThatBeganOnASheetAboveOpensNothing)
{
    card(1, QStringLiteral("A-1"), todo);
    open();
    RecordingWindow &window = *mainView->window;
    const QPoint onA = table(0)->visualRect(rows(0)->index(0, 0)).center();
    QMouseEvent rest(QEvent::MouseButtonDblClick, onA, table(0)->viewport()->mapToGlobal(onA), Qt::LeftButton,
        Qt::LeftButton, {});
    QApplication::sendEvent(table(0)->viewport(), &rest);
    EXPECT_FALSE(window.calls.contains(QStringLiteral("open A-1"))) << qPrintable(window.calls.join(u','));
}

TEST_F(BoardModuleTest, ArrowsCrossToTheNeighbouringColumnButNotPastTheEnds)
{
    card(1, QStringLiteral("A-1"), todo);
    card(2, QStringLiteral("A-2"), todo);
    card(3, QStringLiteral("A-3"), progress);
    card(4, QStringLiteral("A-4"), progress);
    card(5, QStringLiteral("A-5"), done);
    open();
    const struct
    {
        int column;
        int key;
        bool taken;
    } cases[] = {
        { 0, Qt::Key_Left, false },
        { 0, Qt::Key_Right, true },
        { 1, Qt::Key_Left, true },
        { 2, Qt::Key_Right, false },
        { 1, Qt::Key_Down, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(presenter->columnPresenterHandlesKeyDown(columnPresenter(c.column), c.key), c.taken)
            << c.column << " " << c.key;

    // The second card of To Do, then right: the second card of In Progress.
    table(0)->setFocus();
    rows(0)->setSelectionIndex(1);
    QTest::keyClick(table(0), Qt::Key_Right);
    EXPECT_EQ(rows(1)->selectionIndex(), std::optional<int>(1));
    EXPECT_TRUE(rows(0)->selectionIndexes().isEmpty());
    // Right again: Done has one card, which takes the selection.
    QTest::keyClick(table(1), Qt::Key_Right);
    EXPECT_EQ(rows(2)->selectionIndex(), std::optional<int>(0));
    // And in the last column the right arrow stays there.
    QTest::keyClick(table(2), Qt::Key_Right);
    EXPECT_EQ(rows(2)->selectionIndex(), std::optional<int>(0));
}

TEST_F(BoardModuleTest, ArrowsScrollTheSelectedCardIntoViewSidewaysAndDownwards)
{
    // Short cards in To Do; tall ones (two lines and lines of labels) in In Progress, more
    // of them than it shows.
    for (int i = 1; i <= 4; ++i)
        card(i, QStringLiteral("A-%1").arg(i), todo);
    for (int i = 11; i <= 20; ++i) {
        Issue *tall = card(i, QStringLiteral("A-%1").arg(i), progress);
        tall->setSummary(QStringLiteral("A summary long enough to take the two lines that a card shows at most"));
        for (const char *name : { "ui", "customer-facing", "performance", "backend-services" })
            tall->addToLabels(label(QString::fromLatin1(name)));
    }
    card(30, QStringLiteral("A-30"), done);
    // A board narrower than two columns, and shorter than four short cards.
    open(450);
    host->resize(450, 480);
    settle();
    KanbanViewController *view = boardView();
    ASSERT_GT(view->maximumScrollOffset(), 0);
    const auto inView = [&](int column) {
        const int row = rows(column)->selectionIndex().value_or(-1);
        KanbanColumnTableView *list = table(column);
        const QRect card = list->visualRect(rows(column)->index(row, 0));
        const QRect onBoard(list->viewport()->mapTo(view->rootView(), card.topLeft()), card.size());
        return row >= 0 && list->viewport()->rect().contains(card) && view->rootView()->rect().contains(onBoard);
    };

    // The last of the four visible short cards, then right: the tall column shows fewer, so
    // its last card is taken, far below; the board scrolls sideways and the column down.
    table(0)->setFocus();
    const QList<int> visible = columnController(0)->visibleRows();
    ASSERT_GE(visible.size(), 3);
    rows(0)->setSelectionIndex(visible.last());
    QTest::keyClick(table(0), Qt::Key_Right);
    EXPECT_EQ(rows(1)->selectionIndex(), std::optional<int>(9));
    EXPECT_TRUE(inView(1)) << "scrolled to " << view->scrollOffset();
    // Right again, and back left: each column comes into view in turn.
    QTest::keyClick(table(1), Qt::Key_Right);
    EXPECT_EQ(rows(2)->selectionIndex(), std::optional<int>(0));
    EXPECT_TRUE(inView(2));
    QTest::keyClick(table(2), Qt::Key_Left);
    QTest::keyClick(table(1), Qt::Key_Left);
    EXPECT_TRUE(rows(0)->selectionIndex().has_value());
    EXPECT_TRUE(inView(0));
    EXPECT_EQ(view->scrollOffset(), 0);

    // The board narrowing under a selected card in view (the detail pane opening beside it)
    // keeps the card's column in view; a selection scrolled out of view by hand stays there.
    rows(1)->setSelectionIndex(0);
    view->scrollColumnToVisible(1);
    host->resize(350, 480);
    settle();
    EXPECT_TRUE(inView(1));
    rows(2)->setSelectionIndex(0);
    EXPECT_TRUE(rows(1)->selectionIndexes().isEmpty());
    view->setScrollOffset(0);
    host->resize(320, 480);
    settle();
    EXPECT_EQ(view->scrollOffset(), 0);
}

TEST_F(BoardModuleTest, ACardCreatedInTheNewIssueRowIsSelectedAndScrolledIntoView)
{
    // More cards than the column shows; the new issue is ranked last.
    for (int i = 1; i <= 12; ++i)
        card(i, QStringLiteral("A-%1").arg(i), todo);
    open();
    KanbanColumnViewController *controller = columnController(0);
    KanbanColumnTableView *list = table(0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    settle();
    controller->addIssue();
    settle();
    auto *column = dynamic_cast<KanbanColumnPresenter *>(columnPresenter(0));
    ASSERT_NE(column, nullptr);
    Issue *created = column->issuesBeingCreated();
    ASSERT_NE(created, nullptr);

    // The report of the creation may come before the created issue's changes reach the
    // main store, while the issue still waits in the new-issue row.
    column->didFinish(created, ConcurrentOperation::Kind::completionAdaptor);
    created->setIsBeingCreated(false);
    created->setId(99);
    created->setKey(QStringLiteral("A-99"));
    created->setSummary(QStringLiteral("Created"));
    created->setLexoRank(QStringLiteral("0|z"));
    created->setStatus(todoStatus);
    save();
    settle();
    ASSERT_EQ(keys(0).last(), QStringLiteral("A-99"));
    EXPECT_EQ(rows(0)->selectedObjects(), QList<Issue *> { created });
    const QRect card = list->visualRect(rows(0)->index(12, 0));
    EXPECT_TRUE(list->viewport()->rect().contains(card)) << card.top() << " in " << list->viewport()->height();
}

TEST_F(BoardModuleTest, ACardDraggedToAnotherColumnMovesThereWithOneTransitionRequest)
{
    Issue *a = card(1, QStringLiteral("A-1"), todo);
    card(2, QStringLiteral("A-2"), todo);
    card(3, QStringLiteral("A-3"), progress);
    addTransition(a, 21, progressStatus);
    open();

    // The drag starts in To Do with its first card selected.
    rows(0)->setSelectionIndex(0);
    std::unique_ptr<QMimeData> data(table(0)->dragData());
    ASSERT_TRUE(data);
    EXPECT_EQ(columnPresenter(0)->dragSourceRowIndexes(), std::optional<QList<int>>(QList<int> { 0 }));

    // Over In Progress: the middle of a card takes no drop, the gap above it does.
    const QPoint onCard = table(1)->visualRect(rows(1)->index(0, 0)).center();
    EXPECT_FALSE(table(1)->dragMoveTo(data.get(), table(0), onCard));
    EXPECT_FALSE(table(1)->dragMoveTo(data.get(), nullptr, above(1, 0))) << "another program's drag";
    EXPECT_TRUE(table(1)->dragMoveTo(data.get(), table(0), above(1, 0)));
    EXPECT_EQ(table(1)->dropIndicatorRow(), 0);
    // Done offers no status A-1 can reach.
    EXPECT_FALSE(table(2)->dragMoveTo(data.get(), table(0), above(2, 0)));

    EXPECT_TRUE(table(1)->dropAt(data.get(), table(0), above(1, 0)));
    columnController(0)->draggingSessionEnded();
    EXPECT_EQ(keys(1), (QStringList { QStringLiteral("A-1"), QStringLiteral("A-3") }));
    EXPECT_FALSE(a->columns().contains(todo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->calls(QStringLiteral("transitionIssue")).isEmpty(); }));
    settle(100);
    const auto transitions = client->calls(QStringLiteral("transitionIssue"));
    ASSERT_EQ(transitions.size(), 1);
    EXPECT_EQ(transitions.first().arguments, (QStringList { QStringLiteral("1"), QStringLiteral("21") }));
    EXPECT_FALSE(columnPresenter(0)->dragSourceRowIndexes());
    EXPECT_EQ(boardView()->autoscroller()->direction(), KanbanAutoscroller::Direction::none);
    settle(50);
    EXPECT_EQ(keys(0), QStringList { QStringLiteral("A-2") });
}

TEST_F(BoardModuleTest, PressingACardAndMovingAwayStartsADragOfIt)
{
    card(1, QStringLiteral("A-1"), todo);
    card(2, QStringLiteral("A-2"), todo);
    open();
    QSignalSpy started(table(0), &KanbanColumnTableView::dragStarted);
    QWidget *viewport = table(0)->viewport();
    const QPoint onB = table(0)->visualRect(rows(0)->index(1, 0)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, onB);
    QTest::mouseMove(viewport, onB + QPoint(1, 1));
    EXPECT_EQ(started.size(), 0) << "not before the pointer has moved far enough";
    QTest::mouseMove(viewport, onB + QPoint(40, 0));
    EXPECT_EQ(started.size(), 1);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onB + QPoint(40, 0));
    EXPECT_EQ(rows(0)->selectionIndexes(), QList<int> { 1 });
    // The drag has ended: nothing is remembered of it.
    EXPECT_FALSE(columnPresenter(0)->dragSourceRowIndexes());

    // Pressed below the cards, a move drags nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(150, 500));
    QTest::mouseMove(viewport, QPoint(190, 500));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(190, 500));
    EXPECT_EQ(started.size(), 1);
}

TEST_F(BoardModuleTest, DropsTheBoardDoesNotRoute)
{
    Issue *a = card(1, QStringLiteral("A-1"), todo);
    Issue *b = card(2, QStringLiteral("A-2"), todo);
    addTransition(a, 21, progressStatus);
    open();
    // A drop on the column the cards came from is that column's own reorder.
    presenter->columnPresenterDidAcceptDrop(columnPresenter(0), { a }, 2);
    // Issues no column holds.
    Issue *loose = issue(9, QStringLiteral("A-9"));
    addTransition(loose, 22, progressStatus);
    presenter->columnPresenterDidAcceptDrop(columnPresenter(1), { loose }, 0);
    settle(50);
    EXPECT_TRUE(client->calls(QStringLiteral("transitionIssue")).isEmpty());
    EXPECT_TRUE(keys(1).isEmpty());

    // Within To Do, dropped below B: a new rank between B and the end, and a rank request.
    rows(0)->setSelectionIndex(0);
    std::unique_ptr<QMimeData> data(table(0)->dragData());
    EXPECT_TRUE(table(0)->dropAt(data.get(), table(0), above(0, 2)));
    EXPECT_EQ(keys(0), (QStringList { QStringLiteral("A-2"), QStringLiteral("A-1") }));
    EXPECT_GT(a->lexoRank(), b->lexoRank());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->calls(QStringLiteral("rank")).isEmpty(); }));
    EXPECT_TRUE(client->calls(QStringLiteral("transitionIssue")).isEmpty());
}

TEST_F(BoardModuleTest, SeveralReachableStatusesAskThroughTheStatusPickerSheet)
{
    Issue *a = card(1, QStringLiteral("A-1"), todo);
    addTransition(a, 31, doneStatus);
    addTransition(a, 32, closedStatus);
    open();
    presenter->columnPresenterDidAcceptDrop(columnPresenter(2), { a }, 0);
    settle();
    // The sheet is deleted once it has ended: held by a guarded pointer.
    const QPointer<PickStatusWindowController> picker = host->findChild<PickStatusWindowController *>();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->windowModality(), Qt::WindowModal);
    ASSERT_EQ(picker->pickStatusWindowView()->statusButtons().size(), 2);
    EXPECT_TRUE(keys(2).isEmpty()) << "nothing moves before a status is picked";

    QPushButton *closed
        = picker->findChild<QPushButton *>(QStringLiteral("PickStatusWindow.statusButton.Closed"));
    ASSERT_TRUE(closed);
    QTest::mouseClick(closed, Qt::LeftButton);
    settle();
    EXPECT_EQ(keys(2), QStringList { QStringLiteral("A-1") });
    EXPECT_TRUE(!picker || !picker->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->calls(QStringLiteral("transitionIssue")).isEmpty(); }));
    EXPECT_EQ(
        client->calls(QStringLiteral("transitionIssue")).first().arguments.last(), QStringLiteral("32"));

    // Escape ends the sheet and moves nothing.
    Issue *b = card(2, QStringLiteral("A-2"), todo);
    addTransition(b, 33, doneStatus);
    addTransition(b, 34, closedStatus);
    save();
    settle();
    presenter->columnPresenterDidAcceptDrop(columnPresenter(2), { b }, 0);
    settle();
    auto pickers = host->findChildren<PickStatusWindowController *>();
    QPointer<PickStatusWindowController> second;
    for (auto *one : pickers)
        if (one->isVisible())
            second = one;
    ASSERT_TRUE(second);
    QTest::keyClick(second->pickStatusWindowView(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(!second || !second->isVisible());
    EXPECT_EQ(keys(2), QStringList { QStringLiteral("A-1") });
    EXPECT_TRUE(b->columns().contains(todo));
}

TEST_F(BoardModuleTest, ReassigningColumnsFollowsTheStatusAndKeepsTheSelection)
{
    Issue *a = card(1, QStringLiteral("A-1"), todo);
    // The issue also stands in a column of another board, which holds To Do too.
    Board *other = Board::create(QStringLiteral("Other"), 2, context());
    Column *elsewhere = column(21, QStringLiteral("Elsewhere"), 0, { todoStatus });
    elsewhere->setBoard(other);
    a->addToColumns(elsewhere);
    open();

    // Still covered by all its columns: nothing moves, the selection is kept.
    rows(0)->setSelectionIndex(0);
    presenter->reassignColumns(a);
    EXPECT_EQ(a->columns(), (QSet<Column *> { todo, elsewhere }));

    a->setStatus(progressStatus);
    presenter->reassignColumns(a);
    EXPECT_EQ(a->columns(), QSet<Column *> { progress });
    settle(50);
    EXPECT_EQ(rows(1)->selectedObjects(), QList<Issue *> { a });

    // An issue of no column of this board changes nothing.
    Issue *stranger = issue(7, QStringLiteral("B-7"));
    stranger->setStatus(doneStatus);
    stranger->addToColumns(elsewhere);
    presenter->reassignColumns(stranger);
    EXPECT_EQ(stranger->columns(), QSet<Column *> { elsewhere });
}

TEST_F(BoardModuleTest, HeightsAreMeasuredOncePerIssueAndOnlyForCardsWithChips)
{
    Issue *plain = card(1, QStringLiteral("A-1"), todo);
    Issue *labelled = card(2, QStringLiteral("A-2"), todo);
    labelled->setSummary(
        QStringLiteral("A summary long enough to take the two lines that a card shows at most"));
    labelled->addToLabels(label(QStringLiteral("ui")));
    open();
    KanbanColumnViewController *controller = columnController(0);
    EXPECT_EQ(controller->heightOfRow(0), 95);
    EXPECT_FALSE(controller->cachedHeight().contains(plain->id()));
    const qreal height = controller->heightOfRow(1);
    EXPECT_GT(height, 95);
    EXPECT_EQ(controller->cachedHeight().value(labelled->id()), height);
    // The row is the card and the gap below it.
    EXPECT_EQ(table(0)->visualRect(rows(0)->index(1, 0)).height(), int(std::ceil(height)) + 15);

    // A card setting empties the cache; a change of the issue drops its height.
    ASSERT_TRUE(Settings::standard().setBool(UserDefaultKeys::issuesShowLabels, false));
    EXPECT_TRUE(controller->cachedHeight().isEmpty());
    Settings::standard().remove(UserDefaultKeys::issuesShowLabels);
    controller->heightOfRow(1);
    ASSERT_TRUE(controller->cachedHeight().contains(labelled->id()));
    labelled->setSummary(QStringLiteral("Short now"));
    save();
    settle();
    EXPECT_EQ(controller->heightOfRow(1), 95);
    EXPECT_EQ(controller->cachedHeight().value(labelled->id()), 95);
}

TEST_F(BoardModuleTest, CardsAreMeasuredAsTheyComeIntoViewAndTheFirstCardInViewStaysInPlace)
{
    // Two hundred cards, each higher than one without chips, in a column that shows five.
    for (int i = 1; i <= 200; ++i) {
        Issue *tall = card(i, QStringLiteral("A-%1").arg(i), todo);
        tall->setSummary(QStringLiteral("A summary long enough to take the two lines that a card shows at most"));
        tall->addToLabels(label(QStringLiteral("ui")));
    }
    open();
    KanbanColumnViewController *controller = columnController(0);
    KanbanColumnTableView *list = table(0);
    const auto measured = [&](int row) { return controller->cachedHeight().contains(rows(0)->arrangedObjectsIssues().at(row)->id()); };
    const QList<int> shown = controller->visibleRows();
    ASSERT_FALSE(shown.isEmpty());
    for (int row : shown)
        EXPECT_TRUE(measured(row)) << row;
    EXPECT_LT(controller->cachedHeight().size(), 40) << "only the cards near the view";
    EXPECT_FALSE(measured(199));
    EXPECT_EQ(list->visualRect(rows(0)->index(199, 0)).height(), 95 + 15) << "counted as a card without chips";
    const int measuredHeight = list->visualRect(rows(0)->index(shown.first(), 0)).height();
    EXPECT_GT(measuredHeight, 95 + 15);

    // A jump down the column: the card the scroll brings to the top stays where it came,
    // however the cards around it turn out when they are measured.
    QScrollBar *scroll = list->verticalScrollBar();
    const int target = scroll->maximum() / 2;
    const int contentY = target - scroll->value();
    const QList<int> landing = list->rowsBetween(contentY, contentY);
    ASSERT_EQ(landing.size(), 1);
    const int offset = list->visualRect(rows(0)->index(landing.first(), 0)).top() - contentY;
    scroll->setValue(target);
    settle();
    EXPECT_EQ(list->visualRect(rows(0)->index(landing.first(), 0)).top(), offset);
    for (int row : controller->visibleRows())
        EXPECT_TRUE(measured(row)) << row;
    EXPECT_FALSE(measured(120)) << "the cards between were never near the view";

    // At the bottom, however often the column grows under it, the last card shows whole.
    for (int i = 0; i < 5 && scroll->value() != scroll->maximum(); ++i) {
        scroll->setValue(scroll->maximum());
        settle();
    }
    scroll->setValue(scroll->maximum());
    settle();
    EXPECT_TRUE(measured(199));
    EXPECT_LE(list->visualRect(rows(0)->index(199, 0)).bottom(), list->viewport()->rect().bottom());
    EXPECT_EQ(list->visualRect(rows(0)->index(199, 0)).height(), measuredHeight);
}

TEST_F(BoardModuleTest, TheContextMenuCountsTheClickedRowsAndTheDeleteIsConfirmed)
{
    card(1, QStringLiteral("A-1"), todo);
    card(2, QStringLiteral("A-2"), todo);
    card(3, QStringLiteral("A-3"), todo);
    card(4, QStringLiteral("A-4"), todo);
    open();
    KanbanColumnViewController *controller = columnController(0);
    rows(0)->setSelectedObjects(rows(0)->arrangedObjectsIssues().mid(0, 3));
    const auto deleteText = [](QMenu *menu) { return menu->actions().last()->text(); };
    QMenu *menu = controller->menu(3);
    ASSERT_TRUE(menu);
    EXPECT_EQ(deleteText(menu), QStringLiteral("Delete Issues (1)"));
    EXPECT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(controller->clickedRowIndexes(), QList<int> { 3 });
    menu = controller->menu(1);
    EXPECT_EQ(deleteText(menu), QStringLiteral("Delete Issues (3)"));

    // Delete: a confirmation listing the keys; confirming sends one request per issue.
    menu->actions().last()->trigger();
    QMessageBox *confirmation = controller->deleteConfirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(confirmation->informativeText().startsWith(QStringLiteral("A-1\nA-2\nA-3")))
        << qPrintable(confirmation->informativeText());
    QPushButton *confirm = nullptr;
    for (QAbstractButton *button : confirmation->buttons())
        if (button->text() == QStringLiteral("Delete"))
            confirm = qobject_cast<QPushButton *>(button);
    ASSERT_TRUE(confirm);
    confirm->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->calls(QStringLiteral("deleteIssue")).size() == 3; }));
}

TEST_F(BoardModuleTest, TheRowIsAsWideAsItsExpandedColumnsAndCollapsingIsAnimated)
{
    column(14, QStringLiteral("Review"), 3, {});
    done->setIsCollapsed(true);
    open(1000);
    KanbanViewController *view = boardView();
    EXPECT_EQ(view->neededWidth(), 900);
    // The board is wider: the row keeps its width at the left, and nothing scrolls.
    EXPECT_EQ(view->rootView()->documentView()->x(), 0);
    EXPECT_EQ(view->rootView()->documentView()->width(), 900 + 2);
    EXPECT_EQ(view->maximumScrollOffset(), 0);

    // The window's "hide a column" comes as the column.
    EXPECT_TRUE(presenter->setColumnCollapsed(todo, true));
    EXPECT_FALSE(presenter->setColumnCollapsed(Column::insertNew(context()), true));
    EXPECT_EQ(view->neededWidth(), 600);
    EXPECT_GT(view->column(0)->width(), 0) << "the collapse is animated";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->column(0)->isHidden(); }, 2000));
    EXPECT_EQ(view->rootView()->documentView()->width(), 600 + 1);

    // A narrow board scrolls, and a drag held near its right edge scrolls it there.
    host->resize(400, 600);
    settle();
    EXPECT_GT(view->maximumScrollOffset(), 0);
    const QPoint nearRight = view->rootView()->mapTo(host, QPoint(view->rootView()->width() - 10, 100));
    view->autoscroll(nearRight);
    EXPECT_EQ(view->autoscroller()->direction(), KanbanAutoscroller::Direction::right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->scrollOffset() >= 15; }, 2000));
    view->stopAutoscroll();
    EXPECT_EQ(view->autoscroller()->direction(), KanbanAutoscroller::Direction::none);
}

} // namespace
