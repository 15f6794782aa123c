// The backlog's outline offscreen, with its real view controller: folds kept by section
// through fetches, where drops land and what reaches the presenter, the context menu and
// which rows can be selected.
#include "BacklogTestSupport.h"
#include "DoubleClick.h"

#include "IssueCollections/Views/GroupIssueTableCellView.h"
#include "IssueCollections/Views/IssueOutlineDelegate.h"
#include "IssueCollections/Views/IssueOutlineView.h"
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Modules/Backlog/Views/BacklogView.h"
#include "Modules/Backlog/Views/BacklogViewController.h"
#include "Modules/CreateIssue/CreateIssuePresenter.h"
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellView.h"
#include "Modules/IssueDetail/IssueDetailInteractor.h"
#include "UI/Appearance.h"
#include "UI/TextView.h"

#include <QAccessible>
#include <QApplication>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace BacklogTesting;
using namespace Qt::StringLiterals;

namespace {

class BacklogOutlineTest : public BacklogTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BacklogTest::SetUp());
        answerWrites();
        module = makeModule(false);
        controller = std::make_unique<BacklogViewController>();
        controller->setPresenter(module.presenter);
        module.presenter->setViewController(controller.get(), controller.get());
        controller->resize(700, 1400);
        controller->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.get()));
        module.presenter->showBoard(board);
        settle();
    }

    void TearDown() override
    {
        controller.reset();
        module = BacklogModule();
        BacklogTest::TearDown();
    }

    IssueOutlineView *outline() const { return controller->outlineView(); }
    QModelIndex sectionIndex(int section) const { return module.results()->index(section, 0); }
    QModelIndex rowOf(const QString &key) { return outline()->indexOf(issue(key)); }
    // Which sections show unfolded, by title.
    QStringList unfolded() const
    {
        QStringList titles;
        for (int section = 0; section < module.results()->sectionCount(); ++section) {
            if (outline()->isExpanded(sectionIndex(section)))
                titles.append(module.presenter->groupTitle(section).value_or(QString()));
        }
        return titles;
    }

    BacklogModule module;
    std::unique_ptr<BacklogViewController> controller;
};

TEST_F(BacklogOutlineTest, AFoldedSectionStaysFoldedThroughFetchesAndOnlyIt)
{
    EXPECT_EQ(unfolded(),
        (QStringList { QStringLiteral("Sprint 9"), QStringLiteral("Sprint 8"), QStringLiteral("Backlog") }));
    outline()->collapse(sectionIndex(1));
    module.presenter->reloadData(nullptr);
    EXPECT_EQ(unfolded(), (QStringList { QStringLiteral("Sprint 9"), QStringLiteral("Backlog") }));
    // A new fetch makes new sections: Sprint 8 is found again by its name.
    module.presenter->applyQuickFilters(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(unfolded(), (QStringList { QStringLiteral("Sprint 9"), QStringLiteral("Backlog") }));
    // A change of the store that moves rows keeps the folds too.
    issue(QStringLiteral("ZUV-7"))->setSprint(active);
    settle();
    EXPECT_EQ(unfolded(), (QStringList { QStringLiteral("Sprint 9"), QStringLiteral("Backlog") }));
    // Another board starts with every section unfolded.
    module.presenter->showBoard(board);
    EXPECT_EQ(unfolded().size(), 3);
}

TEST_F(BacklogOutlineTest, DropsLandBetweenIssuesOfASectionOrAtTheEndOfOne)
{
    struct Row
    {
        const char *name;
        QPoint point;
        int section;
        int childIndex;
    };
    outline()->expand(rowOf(QStringLiteral("ZUV-5")));
    const QRect upper = outline()->visualRect(rowOf(QStringLiteral("ZUV-3")));
    const QRect header = outline()->visualRect(sectionIndex(2));
    const QRect subtask = outline()->visualRect(rowOf(QStringLiteral("ZUV-8")));
    const QList<Row> rows {
        { "the upper half of ZUV-3: before it", QPoint(200, upper.top() + 10), 0, 0 },
        { "the lower half of ZUV-3: after it", QPoint(200, upper.bottom() - 10), 0, 1 },
        { "the Backlog's header: its end", header.center(), 2, -1 },
        { "a subtask: no drop", subtask.center(), -2, -2 },
        { "below the last row: no drop", QPoint(200, outline()->viewport()->height() - 2), -2, -2 },
    };
    ASSERT_FALSE(subtask.isEmpty()) << "ZUV-5 is unfolded";
    for (const Row &row : rows) {
        const auto target = outline()->dropTarget(row.point);
        if (row.section == -2) {
            EXPECT_FALSE(target) << row.name;
            continue;
        }
        ASSERT_TRUE(target) << row.name;
        EXPECT_EQ(target->section, row.section) << row.name;
        EXPECT_EQ(target->childIndex, row.childIndex) << row.name;
    }

    // A drag of the selection dropped on the lower half of ZUV-3 reaches the presenter.
    outline()->selectIssue(issue(QStringLiteral("ZUV-6")));
    std::unique_ptr<QMimeData> data(outline()->dragData());
    ASSERT_TRUE(data);
    ASSERT_TRUE(outline()->dragMoveTo(data.get(), outline(), rows.at(1).point));
    EXPECT_TRUE(outline()->dropIndicator());
    ASSERT_TRUE(outline()->dropAt(data.get(), outline(), rows.at(1).point));
    EXPECT_FALSE(outline()->dropIndicator());
    settle();
    EXPECT_EQ(module.sections().section(u'|', 0, 0).trimmed(), QStringLiteral("Sprint 9[future]: ZUV-3 ZUV-6 ZUV-4"));
    ASSERT_EQ(client->calls(QStringLiteral("rank")).size(), 1);
    EXPECT_EQ(client->calls(QStringLiteral("rank")).first().arguments, words("20006 ZUV-4 nil 10019"));
}

// A project's backlog fetches every issue of the project, its subtasks too: a subtask shows
// once, under its issue, and stands on its own only when its issue is not shown.
// Every active and future sprint of the board has its section, one without issues too (a
// sprint just created, as File > New Sprint makes it), which says it is empty and takes drops;
// a closed sprint has none.
TEST_F(BacklogOutlineTest, AnEmptySprintHasItsSectionAndTakesDrops)
{
    Sprint *created = makeSprint(14, QStringLiteral("Sprint 10"), QStringLiteral("future"));
    makeSprint(5, QStringLiteral("Sprint 1"), QStringLiteral("closed"));
    settle();
    EXPECT_EQ(module.sections(),
        QStringLiteral("Sprint 10[future]:  | Sprint 9[future]: ZUV-3 ZUV-4 | Sprint 8[active]: ZUV-1 ZUV-2 | Backlog: ZUV-5 ZUV-6 ZUV-7"))
        << "shown at once, no refresh needed";
    const QModelIndex empty = sectionIndex(0);
    EXPECT_EQ(controller->group(empty).count, 0) << "its header says \"No issues\"";

    outline()->selectIssue(issue(QStringLiteral("ZUV-6")));
    std::unique_ptr<QMimeData> data(outline()->dragData());
    ASSERT_TRUE(data);
    const QPoint header = outline()->visualRect(empty).center();
    ASSERT_TRUE(outline()->dragMoveTo(data.get(), outline(), header));
    ASSERT_TRUE(outline()->dropAt(data.get(), outline(), header));
    settle();
    ASSERT_EQ(client->calls(QStringLiteral("moveToSprint")).size(), 1);
    EXPECT_TRUE(client->calls(QStringLiteral("moveToSprint")).first().arguments.contains(QString::number(created->id())))
        << client->calls(QStringLiteral("moveToSprint")).first().arguments.join(u' ').toStdString();
}

// The add button of a sprint's header starts the new issue in that sprint, an empty sprint's
// too, and puts the cursor into the row's summary, so that what the user types next is its
// summary.
TEST_F(BacklogOutlineTest, TheAddButtonOfASprintStartsTheIssueThereWithTheCursorInItsSummary)
{
    QPointer<NewIssueTableCellView> row = new NewIssueTableCellView(NewIssueTableCellView::Style::inline_);
    module.row->view = row.data();
    Sprint *created = makeSprint(14, QStringLiteral("Sprint 10"), QStringLiteral("future"));
    settle();
    QApplication::setActiveWindow(controller.get());
    const struct
    {
        int section;
        Sprint *sprint;
        const char *shown;
    } cases[] = { { 0, created, "Sprint 10[future]: *" }, { 1, future, "Sprint 9[future]: * ZUV-3 ZUV-4" } };
    for (const auto &expected : cases) {
        SCOPED_TRACE(expected.shown);
        outline()->setFocus();
        const QModelIndex header = sectionIndex(expected.section);
        const auto *delegate = static_cast<IssueOutlineDelegate *>(outline()->itemDelegate());
        const auto button = delegate->addButtonRect(header, outline()->visualRect(header));
        ASSERT_TRUE(button);
        QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, button->center().toPoint());
        settle();
        Issue *pending = module.presenter->newPendingIssue();
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->sprint(), expected.sprint);
        EXPECT_TRUE(module.sections().contains(QString::fromUtf8(expected.shown))) << qPrintable(module.sections());
        ASSERT_TRUE(row);
        EXPECT_TRUE(waitFor([&] { return controller->focusWidget() == row->summaryTextView(); }))
            << (controller->focusWidget() ? qPrintable(controller->focusWidget()->objectName()) : "no focus");
        module.presenter->newIssueTableCellDidCancel();
        settle();
    }
    delete row.data();
}

TEST_F(BacklogOutlineTest, ASubtaskShowsOnceUnderItsIssueInAProjectsBacklog)
{
    module.presenter->showProject(project);
    settle();
    EXPECT_FALSE(module.sections().contains(QStringLiteral("ZUV-8"))) << qPrintable(module.sections());
    const QModelIndex parent = rowOf(QStringLiteral("ZUV-5"));
    ASSERT_TRUE(parent.isValid());
    outline()->expand(parent);
    const QModelIndex subtask = rowOf(QStringLiteral("ZUV-8"));
    ASSERT_TRUE(subtask.isValid());
    EXPECT_EQ(subtask.parent(), parent);
    int shown = 0;
    for (QModelIndex row = outline()->indexAt(QPoint(10, 2)); row.isValid(); row = outline()->indexBelow(row))
        shown += module.results()->issueAt(row) == issue(QStringLiteral("ZUV-8")) ? 1 : 0;
    EXPECT_EQ(shown, 1);

    // With its issue filtered away, the subtask that matches stands in its section.
    module.presenter->applyQuickFilters(std::nullopt, std::nullopt, QStringLiteral("ZUV-8"));
    settle();
    EXPECT_TRUE(module.sections().contains(QStringLiteral("ZUV-8"))) << qPrintable(module.sections());
}

// Issues being created in create-issue windows (a clone of a backlog issue, a sub-task of
// one, a new issue of the project) belong to their windows: the backlog shows none of them,
// as a row or under their parent, and takes none for a leftover of an earlier run while the
// windows are open, a board's backlog or a project's. Its own inline row alone shows, and
// another backlog of the project leaves that row alone.
TEST_F(BacklogOutlineTest, IssuesBeingCreatedElsewhereAreNoRowsAndStayWhileTheirWindowsAreOpen)
{
    auto details = std::make_shared<IssueDetailInteractor>();
    details->setLocalDataManager(stack);
    Issue *parent = issue(QStringLiteral("ZUV-5"));
    Issue *clone = details->makeDraftClone(parent);
    Issue *subtask = details->makeDraftSubtask(parent);
    Issue *fresh = Issue::insertNew(mainContext());
    fresh->setIsBeingCreated(true);
    fresh->setProject(project);
    ASSERT_TRUE(clone && subtask);
    const QList<Issue *> drafts { clone, subtask, fresh };
    std::vector<std::shared_ptr<CreateIssuePresenter>> windows;
    for (Issue *draft : drafts)
        windows.push_back(std::make_shared<CreateIssuePresenter>(draft));
    saveMain();

    // Every row of the outline unfolded, "*" for an issue being created.
    const auto shownRows = [this] {
        outline()->expandAll();
        QStringList keys;
        for (QModelIndex row = outline()->indexAt(QPoint(10, 2)); row.isValid(); row = outline()->indexBelow(row))
            if (const Issue *shown = module.results()->issueAt(row))
                keys.append(shown->isBeingCreated() ? QStringLiteral("*") : shown->key());
        return keys;
    };
    for (const bool projectMode : { false, true }) {
        SCOPED_TRACE(projectMode ? "a project's backlog" : "a board's backlog");
        if (projectMode)
            module.presenter->showProject(project);
        else
            module.presenter->showBoard(board);
        settle();
        const QStringList rows = shownRows();
        EXPECT_FALSE(rows.contains(QStringLiteral("*"))) << qPrintable(rows.join(u' '));
        EXPECT_EQ(rows.count(QStringLiteral("ZUV-8")), 1) << "the stored sub-task, under its issue";
        for (const Issue *draft : drafts)
            EXPECT_FALSE(draft->isDeleted()) << "its window still has it";
    }

    module.presenter->addIssue(0);
    settle();
    Issue *own = module.presenter->newPendingIssue();
    ASSERT_TRUE(own);
    EXPECT_EQ(shownRows().count(QStringLiteral("*")), 1) << "the backlog's own inline row";
    BacklogModule other = makeModule(false);
    other.presenter->showProject(project);
    settle();
    EXPECT_FALSE(own->isDeleted());
    EXPECT_FALSE(other.sections().contains(u'*')) << qPrintable(other.sections());
    for (const Issue *draft : drafts)
        EXPECT_FALSE(draft->isDeleted());
}

TEST_F(BacklogOutlineTest, TheMenuOfIssueRowsActsOnTheSelectionOrTheClickedRow)
{
    EXPECT_EQ(controller->menu(sectionIndex(0)), nullptr) << "group rows have no menu";
    makeSprint(14, QStringLiteral("Sprint 10"), QStringLiteral("future"));
    outline()->selectionModel()->select(rowOf(QStringLiteral("ZUV-1")), QItemSelectionModel::Select);
    outline()->selectionModel()->select(rowOf(QStringLiteral("ZUV-2")), QItemSelectionModel::Select);

    QMenu *menu = controller->menu(rowOf(QStringLiteral("ZUV-2")));
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction *action : menu->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList { QStringLiteral("Move to Sprint"), QStringLiteral("-"),
                         QStringLiteral("Move to Board"), QStringLiteral("-"), QStringLiteral("Delete Issues (2)") }));
    QMenu *sprints = menu->actions().first()->menu();
    ASSERT_TRUE(sprints);
    QStringList offered;
    for (QAction *action : sprints->actions())
        offered.append(action->text());
    EXPECT_EQ(offered, (QStringList { QStringLiteral("Sprint 8 - Active"), QStringLiteral("Sprint 9 - Future"),
                           QStringLiteral("Sprint 10 - Future") }));
    // The sprint that all the clicked issues are in already is shown but no choice.
    const auto enabled = [](QMenu *menu) {
        QList<bool> states;
        for (QAction *action : menu->actions())
            states.append(action->isEnabled());
        return states;
    };
    EXPECT_EQ(enabled(sprints), (QList<bool> { false, true, true })) << "both are in Sprint 8";
    sprints->actions().at(1)->trigger();
    EXPECT_EQ(client->calls(QStringLiteral("moveToSprint")).first().arguments, words("13 20001,20002"));
    struct Case
    {
        QStringList selected;
        QList<bool> enabled;
    };
    const QList<Case> cases {
        { { QStringLiteral("ZUV-3") }, { true, false, true } },
        { { QStringLiteral("ZUV-3"), QStringLiteral("ZUV-7") }, { true, true, true } },
        { { QStringLiteral("ZUV-7") }, { true, true, true } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.selected.join(u',')));
        outline()->selectionModel()->clearSelection();
        for (const QString &key : c.selected)
            outline()->selectionModel()->select(rowOf(key), QItemSelectionModel::Select);
        QMenu *shown = controller->menu(rowOf(c.selected.first()));
        ASSERT_TRUE(shown && shown->actions().first()->menu());
        EXPECT_EQ(enabled(shown->actions().first()->menu()), c.enabled);
    }
    outline()->selectionModel()->clearSelection();
    outline()->selectionModel()->select(rowOf(QStringLiteral("ZUV-1")), QItemSelectionModel::Select);
    outline()->selectionModel()->select(rowOf(QStringLiteral("ZUV-2")), QItemSelectionModel::Select);

    // An unselected row: that row alone, and the selection stays.
    QTest::mousePress(outline()->viewport(), Qt::RightButton, {}, outline()->visualRect(rowOf(QStringLiteral("ZUV-7"))).center());
    QTest::mouseRelease(outline()->viewport(), Qt::RightButton, {}, outline()->visualRect(rowOf(QStringLiteral("ZUV-7"))).center());
    menu = controller->menu(rowOf(QStringLiteral("ZUV-7")));
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Delete Issues (1)"));
    EXPECT_EQ(outline()->selectedIssues().size(), 2);
}

TEST_F(BacklogOutlineTest, GroupRowsAndTheInlineRowCannotBeSelected)
{
    outline()->selectionModel()->clearSelection();
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, outline()->visualRect(sectionIndex(1)).center());
    EXPECT_TRUE(outline()->selectedIssues().isEmpty());
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, outline()->visualRect(rowOf(QStringLiteral("ZUV-4"))).center());
    EXPECT_EQ(outline()->selectedIssues(), QList<Issue *> { issue(QStringLiteral("ZUV-4")) });
    EXPECT_EQ(module.delegate->selected.last(), issue(QStringLiteral("ZUV-4")));
    // A double click opens the issue on its own.
    doubleClick(outline()->viewport(), outline()->visualRect(rowOf(QStringLiteral("ZUV-4"))).center());
    EXPECT_EQ(module.delegate->opened, QList<Issue *> { issue(QStringLiteral("ZUV-4")) });
}

// The rest of a quick double click whose first click closed a sheet over the backlog reaches a
// row as a double click without a press of its own: it selects that row and opens nothing.
TEST_F(BacklogOutlineTest, ADoubleClickThatBeganOnASheetAboveOnlySelects)
{
    outline()->selectionModel()->clearSelection();
    const QPoint onRow = outline()->visualRect(rowOf(QStringLiteral("ZUV-4"))).center();
    QMouseEvent rest(QEvent::MouseButtonDblClick, onRow, outline()->viewport()->mapToGlobal(onRow), Qt::LeftButton,
        Qt::LeftButton, {});
    QApplication::sendEvent(outline()->viewport(), &rest);
    EXPECT_TRUE(module.delegate->opened.isEmpty());
    EXPECT_EQ(outline()->selectedIssues(), QList<Issue *> { issue(QStringLiteral("ZUV-4")) });
}

TEST_F(BacklogOutlineTest, RowsAndSectionHeadersTellWhatTheyShowInTheOutlinesOrder)
{
    issue(QStringLiteral("ZUV-3"))->setSummary(QStringLiteral("Welcome screen"));
    issue(QStringLiteral("ZUV-3"))->setIsFlagged(true);
    saveMain();
    settle();
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(outline());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    const auto names = [tree] {
        QStringList shown;
        for (int child = 0; child < tree->childCount(); ++child) {
            QAccessibleInterface *cell = tree->child(child);
            shown.append(cell && !cell->state().invisible ? cell->text(QAccessible::Name) : QStringLiteral("-"));
        }
        return shown;
    };
    // The hidden header row comes first, as the view numbers its rows in its events.
    EXPECT_EQ(names(),
        (QStringList { QStringLiteral("-"), QStringLiteral("Sprint 9, 2 issues, Future"),
            QStringLiteral("ZUV-3, Welcome screen"), QStringLiteral("ZUV-4, ZUV-4"),
            QStringLiteral("Sprint 8, 2 issues, Active"), QStringLiteral("ZUV-1, ZUV-1"), QStringLiteral("ZUV-2, ZUV-2"),
            QStringLiteral("Backlog, 3 issues"), QStringLiteral("ZUV-5, ZUV-5"), QStringLiteral("ZUV-6, ZUV-6"),
            QStringLiteral("ZUV-7, ZUV-7") }));
    QAccessibleInterface *header = tree->child(1);
    EXPECT_EQ(header->role(), QAccessible::TreeItem);
    EXPECT_TRUE(header->state().expandable);
    EXPECT_TRUE(header->state().expanded);
    EXPECT_EQ(tree->child(2)->text(QAccessible::Description), QStringLiteral("flagged"));
    for (int child = 1; child < tree->childCount(); ++child)
        EXPECT_EQ(tree->indexOfChild(tree->child(child)), child);

    // Folding a section takes its rows out, the numbering follows.
    outline()->collapse(sectionIndex(0));
    EXPECT_EQ(tree->childCount(), 9);
    EXPECT_FALSE(header->state().expanded);
    EXPECT_EQ(tree->child(2)->text(QAccessible::Name), QStringLiteral("Sprint 8, 2 issues, Active"));
    EXPECT_EQ(tree->indexOfChild(tree->child(2)), 2);
}

TEST_F(BacklogOutlineTest, TheDefaultActionOpensAnIssueAndFoldsASectionAsADoubleClickDoes)
{
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(outline());
    ASSERT_TRUE(tree);
    QAccessibleInterface *row = tree->child(3); // ZUV-4
    ASSERT_TRUE(row && row->actionInterface());
    EXPECT_EQ(row->actionInterface()->actionNames().first(), QAccessibleActionInterface::pressAction());
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(module.delegate->opened, QList<Issue *> { issue(QStringLiteral("ZUV-4")) });

    QAccessibleInterface *header = tree->child(1);
    header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(outline()->isExpanded(sectionIndex(0)));
    header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(outline()->isExpanded(sectionIndex(0)));
    // A section cannot be selected, by toggling neither.
    header->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(outline()->selectedIssues().isEmpty());
    tree->child(3)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(outline()->selectedIssues(), QList<Issue *> { issue(QStringLiteral("ZUV-4")) });
}

TEST_F(BacklogOutlineTest, AnEmptyBacklogShowsItsTextInPlaceOfTheOutline)
{
    Board *empty = Board::create(QStringLiteral("Empty"), 2, mainContext());
    module.presenter->showBoard(empty);
    EXPECT_TRUE(controller->rootView()->emptyTextField()->isVisible());
    EXPECT_FALSE(outline()->isVisible());
    module.presenter->showBoard(board);
    EXPECT_TRUE(outline()->isVisible());
}

} // namespace

namespace {

TEST_F(BacklogOutlineTest, ADropKeepsTheDroppedIssuesSelectedAndTheScrollPosition)
{
    controller->resize(700, 500);
    settle();
    outline()->selectIssue(issue(QStringLiteral("ZUV-6")));
    QScrollBar *scroll = outline()->verticalScrollBar();
    scroll->setValue(150);
    settle();
    std::unique_ptr<QMimeData> data(outline()->dragData());
    ASSERT_TRUE(data);
    const QRect target = outline()->visualRect(rowOf(QStringLiteral("ZUV-4")));
    ASSERT_TRUE(outline()->dropAt(data.get(), outline(), QPoint(200, target.top() + 10)));
    settle();
    EXPECT_EQ(module.sections().section(u'|', 0, 0).trimmed(), QStringLiteral("Sprint 9[future]: ZUV-3 ZUV-6 ZUV-4"));
    EXPECT_EQ(scroll->value(), 150);
    EXPECT_EQ(outline()->selectedIssues(), QList<Issue *> { issue(QStringLiteral("ZUV-6")) });
}

} // namespace

namespace {

// The quick-filter bar hands the backlog new rows at the end of every synchronisation (its
// sprints come anew): the issues selected stay selected, where the new rows hold them, and
// the outline does not scroll. Another board starts with nothing selected.
TEST_F(BacklogOutlineTest, NewRowsOfTheSameBoardKeepTheSelectedIssuesTheyHold)
{
    controller->resize(700, 500);
    settle();
    outline()->selectIssue(issue(QStringLiteral("ZUV-6")));
    outline()->selectionModel()->select(
        rowOf(QStringLiteral("ZUV-3")), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QScrollBar *scroll = outline()->verticalScrollBar();
    scroll->setValue(150);
    settle();
    const QList<Issue *> both { issue(QStringLiteral("ZUV-3")), issue(QStringLiteral("ZUV-6")) };

    IssueOutlineModel *before = module.results();
    module.presenter->applyQuickFilters(std::nullopt, std::nullopt, std::nullopt);
    settle();
    ASSERT_NE(module.results(), before) << "new rows";
    EXPECT_EQ(outline()->selectedIssues(), both);
    EXPECT_EQ(outline()->selectedIssue(), issue(QStringLiteral("ZUV-6")));
    EXPECT_EQ(scroll->value(), 150);

    // Rows without one of them keep the other.
    module.presenter->applyQuickFilters(QList<Sprint *> { future }, std::nullopt, std::nullopt);
    settle();
    EXPECT_EQ(outline()->selectedIssues(), QList<Issue *> { issue(QStringLiteral("ZUV-3")) });

    module.presenter->showBoard(board);
    settle();
    EXPECT_TRUE(outline()->selectedIssues().isEmpty());
}

} // namespace

namespace {

// The inline row stands in its issue's row while the issue is being created, as tall as its
// fields; once it is created, the issue takes an issue row of the usual height and the row
// waits, hidden.
TEST_F(BacklogOutlineTest, TheInlineRowLeavesItsIssueOnceItIsCreated)
{
    // The row module owns its widget; the outline only shows it.
    auto *widget = new QWidget;
    QPointer<QWidget> alive(widget);
    QWidget &row = *widget;
    auto *fields = new QVBoxLayout(&row);
    fields->setContentsMargins(0, 0, 0, 0);
    auto *summary = new QWidget;
    summary->setFixedHeight(130);
    auto *severity = new QWidget;
    severity->setFixedHeight(130);
    fields->addWidget(summary);
    fields->addWidget(severity);
    module.row->view = &row;
    module.presenter->addIssue(0);
    settle();
    Issue *pending = module.presenter->newPendingIssue();
    ASSERT_TRUE(pending);
    const QModelIndex index = outline()->indexOf(pending);
    ASSERT_TRUE(index.isValid());
    EXPECT_EQ(outline()->indexWidget(index), &row);
    EXPECT_TRUE(row.isVisible());
    const int issueRowHeight = outline()->visualRect(rowOf(QStringLiteral("ZUV-3"))).height();
    EXPECT_GE(outline()->visualRect(index).height(), 260);

    // What the creation chain leaves: the same issue, now on the server.
    pending->setIsBeingCreated(false);
    pending->setKey(QStringLiteral("ZUV-99"));
    module.presenter->didCreateIssue(pending);
    settle();
    const QModelIndex created = outline()->indexOf(pending);
    ASSERT_TRUE(created.isValid());
    EXPECT_EQ(outline()->indexWidget(created), nullptr);
    EXPECT_FALSE(row.isVisible());
    EXPECT_EQ(outline()->visualRect(created).height(), issueRowHeight);
    EXPECT_EQ(outline()->selectedIssue(), pending);
    ASSERT_TRUE(alive);

    // The next new issue gets the row again.
    module.presenter->addIssue(1);
    settle();
    Issue *next = module.presenter->newPendingIssue();
    ASSERT_TRUE(next);
    EXPECT_EQ(outline()->indexWidget(outline()->indexOf(next)), &row);
    EXPECT_TRUE(row.isVisible());
    // A field that goes once the event loop deletes it: the row takes its new height.
    const int tall = outline()->visualRect(outline()->indexOf(next)).height();
    severity->deleteLater();
    // Deletion, the row's new layout and its new height each take a turn of the event loop,
    // which a loaded machine may not give within a fixed pause.
    EXPECT_TRUE(waitFor([&] { return outline()->visualRect(outline()->indexOf(next)).height() < tall - 100; }))
        << outline()->visualRect(outline()->indexOf(next)).height() << " against " << tall;
    module.presenter->newIssueTableCellDidCancel();
    settle();
    ASSERT_TRUE(alive) << "a cancelled row is kept for the next new issue";
    module.row->view = nullptr;
    delete widget;
}

} // namespace

namespace {

// The inline row's text wraps at the outline's width: another width, another height.
TEST_F(BacklogOutlineTest, TheInlineRowIsMeasuredAgainWhenTheOutlineChangesWidth)
{
    // The row module owns its widget; the outline shows it.
    auto *widget = new QWidget;
    QWidget &row = *widget;
    auto *fields = new QVBoxLayout(&row);
    fields->setContentsMargins(0, 0, 0, 0);
    auto *summary = new QLabel(QString(u"A summary long enough to wrap over several lines at a narrow width. "_s).repeated(6));
    summary->setWordWrap(true);
    summary->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    fields->addWidget(summary);
    module.row->view = &row;
    module.presenter->addIssue(0);
    settle();
    const QModelIndex index = outline()->indexOf(module.presenter->newPendingIssue());
    ASSERT_TRUE(index.isValid());
    const auto expected = [&] { return row.heightForWidth(outline()->viewport()->width() - 30); };
    const int wide = outline()->visualRect(index).height();

    controller->resize(300, 1400);
    settle();
    EXPECT_EQ(outline()->visualRect(index).height(), expected());
    EXPECT_GT(outline()->visualRect(index).height(), wide);

    controller->resize(700, 1400);
    settle();
    EXPECT_EQ(outline()->visualRect(index).height(), wide);
}

// The backlog's rows stand on the outline's background with no line under them, and each
// level steps in by 15.
TEST_F(BacklogOutlineTest, TheOutlineDrawsNoLinesUnderItsRowsAndIndentsBy15)
{
    EXPECT_EQ(outline()->indentation(), 15);
    const QImage shown = outline()->viewport()->grab().toImage();
    const QColor line = Appearance::color(Appearance::Color::lightBorder, outline()->palette());
    for (const QString &key : { u"ZUV-3"_s, u"ZUV-5"_s }) {
        const QRect row = outline()->visualRect(rowOf(key));
        const qreal ratio = shown.devicePixelRatio();
        const QColor under = shown.pixelColor(int(outline()->viewport()->width() / 2 * ratio), int(row.bottom() * ratio));
        EXPECT_NE(under, line) << qPrintable(key);
        EXPECT_EQ(under, shown.pixelColor(int(outline()->viewport()->width() / 2 * ratio), int((row.bottom() - 2) * ratio)))
            << qPrintable(key);
    }
}

// A group header: its count, the text of a group without a value, the badge of a sprint,
// and the add button's tooltip and identifier.
TEST_F(BacklogOutlineTest, AGroupHeaderShowsItsCountTitleBadgeAndAddButton)
{
    const struct
    {
        QString title;
        int count;
        std::optional<GroupIssueTableCellView::Badge> badge;
        QString shownTitle, countText, badgeText, identifier;
    } cases[] = {
        { u"Sprint 9"_s, 2, GroupIssueTableCellView::Badge { u"future"_s, true }, u"Sprint 9"_s, u"2 issues"_s,
            u"Future"_s, u"GroupIssueTableCellView.addIssue.Sprint.9"_s },
        { u"Sprint 8"_s, 1, GroupIssueTableCellView::Badge { u"ACTIVE"_s, false }, u"Sprint 8"_s, u"1 issue"_s,
            u"Active"_s, u"GroupIssueTableCellView.addIssue.Sprint.8"_s },
        { QString(), 0, std::nullopt, u"No value"_s, u"No issues"_s, QString(),
            u"GroupIssueTableCellView.addIssue.No.value"_s },
    };
    GroupIssueTableCellView header;
    for (const auto &c : cases) {
        header.prepareForReuse();
        header.configure(c.title, c.count, true, false, c.badge);
        EXPECT_EQ(header.titleText(), c.shownTitle);
        EXPECT_EQ(header.countText(), c.countText);
        EXPECT_EQ(header.hasBadge(), c.badge.has_value());
        EXPECT_EQ(header.badgeText(), c.badgeText);
        if (c.badge) {
            EXPECT_EQ(GroupIssueTableCellView::badgeColor(c.badge->isFuture), QColor(c.badge->isFuture ? 0x7a869a : 0x00875a));
        }
        EXPECT_EQ(header.addIssueIdentifier(), c.identifier);
    }

    // In the outline: the identifier of a section's button, and its tooltip under the pointer.
    const QModelIndex sprint9 = sectionIndex(0);
    EXPECT_EQ(outline()->outlineDelegate()->addButtonIdentifier(sprint9), u"GroupIssueTableCellView.addIssue.Sprint.9"_s);
    const auto button = outline()->outlineDelegate()->addButtonRect(sprint9, outline()->visualRect(sprint9));
    ASSERT_TRUE(button);
    const QPoint over = button->center().toPoint();
    QHelpEvent help(QEvent::ToolTip, over, outline()->viewport()->mapToGlobal(over));
    QCoreApplication::sendEvent(outline()->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), GroupIssueTableCellView::addIssueToolTip());
    EXPECT_FALSE(GroupIssueTableCellView::addIssueToolTip().contains(u"GroupIssueTableCellView_"_s));
    QToolTip::hideText();
}

} // namespace
