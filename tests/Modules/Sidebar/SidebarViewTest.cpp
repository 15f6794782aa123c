/*
 * Drives the sidebar's widgets as a user would, with clicks, keys, menus, text and drag events,
 * and checks the effect in three places: the outline itself, the stored tree, and the calls
 * recorded by the delegate. Every test opens the sidebar first, because the fixture only prepares
 * the store. Rows are looked up by name through indexOf, which is repeated after changes instead
 * of keeping indexes, and settle() follows the actions whose effects arrive later.
 */
#include "SidebarViewFixture.h"

#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/SidebarDragPayload.h"
#include "Modules/Sidebar/Views/SidebarCellDelegate.h"
#include "Modules/Sidebar/Views/SidebarOutlineView.h"
#include "Modules/Sidebar/Views/SidebarSearchField.h"
#include "Modules/Sidebar/Views/SidebarView.h"
#include "Services/Settings.h"
#include "UI/NoBezelButton.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class SidebarViewControllerTest : public SidebarViewTest
{
protected:
    QPoint centreOf(const QModelIndex &index) { return outline()->visualRect(index).center(); }
    // Asks the controller for the menu at a viewport position, the way a right click would, but
    // without popping it up. The result is null where no menu applies.
    QMenu *menuAt(const QModelIndex &index)
    {
        return module.viewController->outlineViewMenu(centreOf(index));
    }
    // Found by object name among the window's children, so the result is null while no
    // confirmation exists.
    QMessageBox *question()
    {
        return window->findChild<QMessageBox *>(u"SidebarViewController.deleteConfirmation"_s);
    }
};

TEST_F(SidebarViewControllerTest, TheViewIsLaidOutAsTheSidebarPane)
{
    openSidebar();
    SidebarView *view = module.viewController->rootView();
    EXPECT_EQ(outline()->objectName(), u"SidebarView.outlineView"_s);
    EXPECT_EQ(view->createGroupOrFilterButton()->objectName(), u"SidebarView.createGroupOrListButton"_s);
    EXPECT_EQ(view->searchField()->objectName(), u"SidebarView.filterSearchField"_s);
    EXPECT_FALSE(view->searchField()->placeholderText().isEmpty());
    EXPECT_FALSE(outline()->accessibleName().isEmpty());
    EXPECT_TRUE(outline()->isHeaderHidden());
    EXPECT_EQ(outline()->indentation(), 10);
    EXPECT_EQ(view->minimumWidth(), 200);
    EXPECT_EQ(view->maximumWidth(), 400);
    EXPECT_EQ(view->separatorView()->height(), 1);
    EXPECT_EQ(view->searchField()->height(), 22);
    EXPECT_EQ(view->createGroupOrFilterButton()->width(), 20);
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the extra 1. In a view
    // 560 high, a field ending at pixel 554 leaves 560 - 554 - 1 = 5 pixels below it.
    EXPECT_EQ(view->height() - view->searchField()->geometry().bottom() - 1, 5);

    // Root groups are 20 pixels high and everything beneath them 30, whether folder, project or
    // list.
    EXPECT_EQ(outline()->visualRect(indexOf(u"Projects"_s)).height(), 20);
    EXPECT_EQ(outline()->visualRect(indexOf(u"Tools"_s)).height(), 30);
    EXPECT_EQ(outline()->visualRect(indexOf(u"Mobile"_s)).height(), 30);
    EXPECT_EQ(outline()->visualRect(indexOf(u"Bugs"_s)).height(), 30);
    EXPECT_TRUE(outline()->isExpanded(indexOf(u"Favorites"_s))) << "the root groups open after loading";
    EXPECT_TRUE(outline()->isExpanded(indexOf(u"Projects"_s)));

    // The fixture gave this board a last full synchronisation and App board none, which is what
    // separates the two icons.
    EXPECT_EQ(SidebarCellDelegate::iconNameFor(node(u"Web board"_s)), u"board-icon-synced"_s);
    EXPECT_EQ(SidebarCellDelegate::iconNameFor(node(u"App board"_s)), u"board-icon"_s);
    EXPECT_EQ(SidebarCellDelegate::iconNameFor(node(u"Mobile"_s)), u"project-icon"_s);
    EXPECT_EQ(SidebarCellDelegate::iconNameFor(node(u"Bugs"_s)), u"custom-filter-icon"_s);
    // A folder has no icon. QString compares null and empty as equal, so either would pass.
    EXPECT_EQ(SidebarCellDelegate::iconNameFor(node(u"Tools"_s)), QString());
}

TEST_F(SidebarViewControllerTest, RowsTellTheirKindAndLevel)
{
    openSidebar();
    // Rows under collapsed parents are not laid out, so the boards could not be read from the
    // accessible tree without this.
    outline()->expandAll();
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(outline());
    ASSERT_TRUE(tree);
    // The first row of each name, as the tree reads them.
    QHash<QString, QString> described;
    for (int child = 0; child < tree->childCount(); ++child) {
        QAccessibleInterface *row = tree->child(child);
        // Web board occurs twice, at level 2 in Favorites and at level 4 under Projects, Tools and
        // Web. Keeping the first makes the expected level definite.
        if (row && !described.contains(row->text(QAccessible::Name)))
            described.insert(row->text(QAccessible::Name), row->text(QAccessible::Description));
    }
    const struct
    {
        const char *name, *description;
    } cases[] = {
        { "Projects", "group, level 1" },
        { "Web board", "board, level 2" }, // the favourite copy comes first
        { "App board", "board, level 3" },
        { "Tools", "folder, level 2" },
        { "Zeta", "project, level 2" },
        { "Bugs", "list, level 2" },
    };
    // value() gives an empty string for a name that was not found, so a missing row fails here
    // with its name printed.
    for (const auto &c : cases)
        EXPECT_EQ(described.value(QString::fromUtf8(c.name)), QString::fromUtf8(c.description)) << c.name;
}

TEST_F(SidebarViewControllerTest, OnlyFoldersAndListsHaveAContextMenuAndItBordersItsRow)
{
    openSidebar();
    for (const QString &name : { u"Favorites"_s, u"Mobile"_s, u"App board"_s })
        EXPECT_FALSE(menuAt(indexOf(name))) << qPrintable(name);
    // With just the root groups open the rows take 3 × 20 + 11 × 30 = 390 pixels, so a point near
    // the bottom of the viewport hits none.
    EXPECT_FALSE(module.viewController->outlineViewMenu(QPoint(10, outline()->viewport()->height() - 2)))
        << "below the last row";

    for (const QString &name : { u"Tools"_s, u"Bugs"_s }) {
        QMenu *menu = menuAt(indexOf(name));
        ASSERT_TRUE(menu) << qPrintable(name);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), u"Delete "_s + name);
        EXPECT_EQ(menu->title(), u"delete"_s);
        // The menu is not really shown, so the signals that open and close the border are emitted
        // by hand.
        emit menu->aboutToShow();
        EXPECT_EQ(outline()->borderedRow(), indexOf(name)) << "the row is bordered while its menu is open";
        emit menu->aboutToHide();
        EXPECT_FALSE(outline()->borderedRow().isValid());
    }
}

TEST_F(SidebarViewControllerTest, DeletingFromTheMenuAsksFirst)
{
    openSidebar();
    QMenu *menu = menuAt(indexOf(u"Tools"_s));
    ASSERT_TRUE(menu);
    menu->actions().first()->trigger();
    // The box is already there when trigger() returns, so the question must not block in an event
    // loop of its own; otherwise the test would hang here.
    QMessageBox *box = question();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->text().contains(u"Tools"_s));
    box->button(QMessageBox::Cancel)->click();
    settle();
    EXPECT_TRUE(node(u"Tools"_s)) << "nothing goes without the user's yes";

    // The menu is asked for again, as the row must still offer it after a cancelled deletion.
    menu = menuAt(indexOf(u"Tools"_s));
    menu->actions().first()->trigger();
    box = question();
    ASSERT_TRUE(box);
    box->findChild<QPushButton *>(u"SidebarViewController.deleteButton"_s)->click();
    settle();
    EXPECT_FALSE(node(u"Tools"_s));
    // Deleting a folder does not delete what is in it: Web moves up to the place Tools had, and
    // the children are numbered 0, 1, 2 without a gap.
    EXPECT_EQ(childNames(projects()), QStringList({ u"Mobile"_s, u"Web"_s, u"Zeta"_s }));
    EXPECT_EQ(childOrders(projects()), QList<qint64>({ 0, 1, 2 }));
}

TEST_F(SidebarViewControllerTest, ExpandedAndCollapsedRowsComeBackAfterARelaunch)
{
    openSidebar();
    outline()->expand(indexOf(u"Tools"_s));
    outline()->expand(indexOf(u"Web"_s));
    outline()->expand(indexOf(u"Mobile"_s));
    // Expanded first and then collapsed, so the stored state has to drop a row again and not
    // merely collect every row ever opened.
    outline()->collapse(indexOf(u"Mobile"_s));
    // Checked before closing: the state is written as rows open and close, not when the sidebar
    // goes away.
    EXPECT_FALSE(
        Settings::standard().value(SidebarViewController::expandedItemsKey()).toStringList().isEmpty());
    closeSidebar();

    // Builds a new module and model over the same store, so indexes from the first one are useless
    // and each is looked up again.
    openSidebar();
    EXPECT_TRUE(outline()->isExpanded(indexOf(u"Tools"_s)));
    EXPECT_TRUE(outline()->isExpanded(indexOf(u"Web"_s)));
    EXPECT_FALSE(outline()->isExpanded(indexOf(u"Mobile"_s)));
    EXPECT_FALSE(outline()->isExpanded(indexOf(u"Reports"_s)));
}

TEST_F(SidebarViewControllerTest, TheCreateMenuMakesFoldersAtTheSelectionAndAsksForLists)
{
    openSidebar();
    QMenu *menu = module.viewController->createMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(module.viewController->createGroupMenuItem()->isEnabled()) << "no row selected";
    EXPECT_TRUE(menu->actions().at(1)->isEnabled());

    // A row under a collapsed parent has no visual rectangle, so there would be nothing to click.
    outline()->expand(indexOf(u"Mobile"_s));
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, centreOf(indexOf(u"Release board"_s)));
    EXPECT_EQ(delegate->calls.last(), u"board Release board"_s);
    // The item's state is brought up to date when the menu is asked for, so the selection made
    // above counts only after this call. The pointer from the first call is used again below and
    // has to stay valid.
    module.viewController->createMenu();
    EXPECT_TRUE(module.viewController->createGroupMenuItem()->isEnabled());
    module.viewController->createGroupMenuItem()->trigger();
    // The folder takes the place of the selected row, inside the same parent: Release board was
    // second and becomes third.
    EXPECT_EQ(
        childNames(node(u"Mobile"_s)), QStringList({ u"App board"_s, u"New folder"_s, u"Release board"_s }));

    menu->actions().at(1)->trigger();
    EXPECT_EQ(delegate->calls.last(), u"newList"_s);
}

TEST_F(SidebarViewControllerTest, ClicksSelectRowsButNeverRootGroups)
{
    openSidebar();
    const int before = int(delegate->calls.size());
    // The click lands on the group's row, yet the selection stays empty.
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, centreOf(indexOf(u"Projects"_s)));
    EXPECT_TRUE(outline()->selectionModel()->selectedRows().isEmpty());
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, centreOf(indexOf(u"Tools"_s)));
    EXPECT_EQ(outline()->selectionModel()->selectedRows(), QModelIndexList({ indexOf(u"Tools"_s) }));
    // Selecting Tools is allowed, but the delegate hears nothing, since a folder has no content to
    // show.
    EXPECT_EQ(delegate->calls.size(), before) << "a folder or a group changes nothing in the window";
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, centreOf(indexOf(u"Bugs"_s)));
    EXPECT_EQ(delegate->calls.last(), u"list Bugs"_s);
    // indexOf(name) would find the board under its project, so the copy is fetched from Favorites
    // itself. The delegate's entry then ends in "favorite", which tells the two apart.
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {},
        centreOf(module.presenter->treeController()->indexOf(child(favorites(), u"Web board"_s))));
    EXPECT_EQ(delegate->calls.last(), u"board Web board favorite"_s);
}

// The keyboard selects as the mouse does: a run of Down presses shows the row it ends on once
// it stays there a moment; Return and Space show the current row at once.
TEST_F(SidebarViewControllerTest, ARowSelectedByTheKeyboardIsShown)
{
    openSidebar();
    const QModelIndex first = outline()->model()->index(0, 0, indexOf(u"Lists"_s));
    // Two rows below the first list, which is where two Down presses end.
    const QModelIndex third = outline()->indexBelow(outline()->indexBelow(first));
    const QString firstList = u"list "_s + outline()->model()->data(first).toString();
    const QString thirdList = u"list "_s + outline()->model()->data(third).toString();
    QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, centreOf(first));
    ASSERT_EQ(delegate->calls.last(), firstList);
    // The click on the first list is already recorded, so everything from this position on comes
    // from the keyboard.
    const qsizetype before = delegate->calls.size();

    QTest::keyClick(outline(), Qt::Key_Down);
    QTest::keyClick(outline(), Qt::Key_Down);
    EXPECT_EQ(outline()->selectionModel()->selectedRows(), QModelIndexList({ third }));
    EXPECT_EQ(delegate->calls.size(), before) << "nothing is shown during the run";
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->calls.size() > before; }, 2000));
    // Only the row where the run ended is reported; the second list, passed on the way, must not
    // appear.
    EXPECT_EQ(delegate->calls.mid(before), QStringList({ thirdList }));

    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Space }) {
        QTest::mouseClick(outline()->viewport(), Qt::LeftButton, {}, centreOf(first));
        QTest::keyClick(outline(), Qt::Key_Down);
        QTest::keyClick(outline(), Qt::Key_Down);
        // Read after the Down presses, whose row is still waiting for the delay, so the one new
        // entry must come from Return or Space.
        const qsizetype shown = delegate->calls.size();
        QTest::keyClick(outline(), key);
        EXPECT_EQ(delegate->calls.mid(shown), QStringList({ thirdList })) << "at once, without waiting";
        // Twice the delay is long enough for a timer left running to fire, which would add a
        // second entry.
        QTest::qWait(SidebarViewController::keyboardSelectionDelay * 2);
        EXPECT_EQ(delegate->calls.size(), shown + 1) << "the run's pending row is not shown as well";
    }
}

TEST_F(SidebarViewControllerTest, TheSearchFieldFiltersAndItsClearButtonShowsWhileEditing)
{
    openSidebar();
    SidebarSearchField *field = module.viewController->rootView()->searchField();
    EXPECT_FALSE(field->clearButton()->isVisible());
    field->setFocus();
    // A widget receives focus only in the active window, so the window is activated before the
    // field is focused again.
    QApplication::setActiveWindow(window.get());
    field->setFocus(Qt::MouseFocusReason);
    QTest::qWait(10);
    EXPECT_TRUE(field->clearButton()->isVisible());
    QTest::keyClicks(field, u"boa"_s);
    // Four nodes contain these letters, as Web board also has a copy in Favorites, but only three
    // results are expected, so the copy does not count separately.
    EXPECT_EQ(module.presenter->treeController()->arrangedObjects().size(), 3)
        << "App, Release and Web board";
    outline()->setFocus(Qt::MouseFocusReason);
    // Lets the focus change be processed. The button depends on focus or text: after leaving the
    // field, the remaining text alone keeps it visible.
    QTest::qWait(10);
    EXPECT_TRUE(field->clearButton()->isVisible()) << "text is left";
    field->clearButton()->click();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(field->clearButton()->isVisible());
    EXPECT_EQ(module.presenter->treeController()->arrangedObjects().size(), 3) << "the three root groups";
    // The filter also gave three results, so the count cannot show that it was lifted. A root
    // group in first place does.
    EXPECT_TRUE(module.presenter->treeController()
                    ->node(module.presenter->treeController()->arrangedObjects().first())
                    ->isRoot());
}

TEST_F(SidebarViewControllerTest, ListsAndFoldersAreRenamedInPlaceAndOutsideDropsAreRefused)
{
    openSidebar();
    outline()->edit(indexOf(u"Bugs"_s));
    auto *editor = outline()->findChild<QLineEdit *>(u"SidebarChildCellView.textField"_s);
    ASSERT_TRUE(editor);
    editor->setText(u"Open bugs"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_TRUE(node(u"Open bugs"_s));

    // The lookup uses the same object name as above, so the first editor must be gone by now or it
    // would be mistaken for a new one.
    outline()->edit(indexOf(u"App board"_s));
    EXPECT_FALSE(outline()->findChild<QLineEdit *>(u"SidebarChildCellView.textField"_s))
        << "no editor for a board";

    QMimeData text;
    text.setText(u"a dragged text"_s);
    // Both copy and move are offered, so the refusal can only be due to the content, plain text
    // instead of sidebar rows.
    QDragEnterEvent enter(
        centreOf(indexOf(u"Tools"_s)), Qt::MoveAction | Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(outline()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    // The payload carries node ids, so the drop finds its nodes in the store. The test owns the
    // mime data, which must outlive the three events that point to it.
    std::unique_ptr<QMimeData> rows(
        SidebarDragPayload::make({ node(u"Zeta"_s)->id() }, u"test"_s).toMimeData());
    QDragEnterEvent sidebarRows(
        centreOf(indexOf(u"Tools"_s)), Qt::MoveAction, rows.get(), Qt::LeftButton, {});
    QApplication::sendEvent(outline()->viewport(), &sidebarRows);
    EXPECT_TRUE(sidebarRows.isAccepted());

    // Dropped onto the folder's row: the project becomes the folder's first child.
    const QPointF onTools = centreOf(indexOf(u"Tools"_s));
    // Enter, move and drop are sent in the order of a real drag, and each has to accept the rows
    // for the next to make sense.
    QDragMoveEvent move(onTools.toPoint(), Qt::MoveAction, rows.get(), Qt::LeftButton, {});
    QApplication::sendEvent(outline()->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(onTools, Qt::MoveAction, rows.get(), Qt::LeftButton, {});
    QApplication::sendEvent(outline()->viewport(), &drop);
    // Zeta goes in front of Web, which was already there, and leaves Projects, so the drop moves
    // the node and does not copy it.
    EXPECT_EQ(childNames(node(u"Tools"_s)), QStringList({ u"Zeta"_s, u"Web"_s }));
    EXPECT_EQ(childNames(projects()), QStringList({ u"Mobile"_s, u"Tools"_s }));
}

} // namespace
