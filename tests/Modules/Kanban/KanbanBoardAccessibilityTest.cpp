// What a screen reader finds on the board, through the widgets' accessible interfaces.
#include "BoardModuleFixture.h"
#include "DoubleClick.h"
#include "SilentTabStops.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace {

using BoardViews::BoardModuleTest;

// Follows one card from its first reading through a selection, a change and its removal, using the
// same column interface throughout.
TEST_F(BoardModuleTest, CardsTellTheirKeySummaryAndWhatTheyShowAsListItems)
{
    Issue *flagged = card(1, QStringLiteral("ZUV-1"), todo);
    flagged->setIsFlagged(true);
    flagged->addToLabels(label(QStringLiteral("ux")));
    card(2, QStringLiteral("ZUV-2"), todo);
    card(3, QStringLiteral("ZUV-3"), progress);
    open();

    // Qt owns the interfaces it hands out here, so the test does not delete them.
    QAccessibleInterface *column = QAccessible::queryAccessibleInterface(table(0));
    ASSERT_TRUE(column);
    EXPECT_EQ(column->role(), QAccessible::List);
    EXPECT_EQ(column->text(QAccessible::Name), QStringLiteral("To Do, 2 issues"));
    ASSERT_EQ(column->childCount(), 2);
    QAccessibleInterface *first = column->child(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("ZUV-1, Summary of ZUV-1"));
    // The flag and the label are named because this card has them; once the flag is cleared
    // further down, that part of the text goes away.
    EXPECT_EQ(first->text(QAccessible::Description), QStringLiteral("To Do, flagged, label ux"));
    EXPECT_EQ(first->parent(), column);
    EXPECT_EQ(column->indexOfChild(first), 0);
    EXPECT_EQ(column->child(1)->text(QAccessible::Name), QStringLiteral("ZUV-2, Summary of ZUV-2"));
    // Compares pointers and not content: a screen reader may hold on to an interface, so asking
    // again has to give the same object.
    EXPECT_EQ(column->child(0), first) << "a card keeps its interface";
    // Both rect() and childAt() use screen coordinates, so the middle of the card has to lead back
    // to that card.
    EXPECT_EQ(column->childAt(first->rect().center().x(), first->rect().center().y()), first);
    EXPECT_TRUE(first->state().focusable);
    EXPECT_TRUE(first->state().selectable);
    EXPECT_FALSE(first->state().selected);

    // The selection is made in the array controller and not in the table, which shows that the
    // accessible state follows the controller.
    rows(0)->setSelectionIndex(0);
    EXPECT_TRUE(first->state().selected);
    ASSERT_TRUE(column->tableInterface());
    EXPECT_EQ(column->tableInterface()->selectedRows(), QList<int> { 0 });

    // A change of the issue is heard at once.
    flagged->setIsFlagged(false);
    // The change reaches the board through the save, and settle() gives the widgets time to take
    // it up before the text is read again.
    save();
    settle();
    EXPECT_EQ(column->child(0)->text(QAccessible::Description), QStringLiteral("To Do, label ux"));
    // A card that leaves the column leaves the list.
    flagged->removeFromColumns(todo);
    save();
    settle();
    // An ASSERT, because child(0) on the next line would be null in an empty list.
    ASSERT_EQ(column->childCount(), 1);
    EXPECT_EQ(column->child(0)->text(QAccessible::Name), QStringLiteral("ZUV-2, Summary of ZUV-2"));
}

// Opens the same card first with the mouse and then through its accessible action, and expects the
// same request to the window from both.
TEST_F(BoardModuleTest, ACardsDefaultActionOpensItAsADoubleClickDoes)
{
    card(1, QStringLiteral("ZUV-1"), todo);
    card(2, QStringLiteral("ZUV-2"), todo);
    open();
    BoardViews::RecordingWindow &window = *mainView->window;

    // Row 1 is the second card, ZUV-2, as rows count from 0.
    doubleClick(table(0)->viewport(), table(0)->visualRect(rows(0)->index(1, 0)).center());
    const QStringList doubleClicked = window.calls;
    ASSERT_TRUE(doubleClicked.contains(QStringLiteral("open ZUV-2"))) << qPrintable(doubleClicked.join(u','));
    window.calls.clear();
    // Puts the selection on the other card, so the action below has to open the card it belongs to
    // and not the one selected.
    rows(0)->setSelectionIndex(0);
    // Cleared again because selecting a card can itself be recorded, and the check below should
    // see only what the action causes.
    window.calls.clear();

    QAccessibleInterface *second = QAccessible::queryAccessibleInterface(table(0))->child(1);
    ASSERT_TRUE(second && second->actionInterface());
    QAccessibleActionInterface *actions = second->actionInterface();
    ASSERT_FALSE(actions->actionNames().isEmpty());
    // The first name in the list is taken as the default action, so the order of the names matters
    // here.
    EXPECT_EQ(actions->actionNames().first(), QAccessibleActionInterface::pressAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(window.calls.contains(QStringLiteral("open ZUV-2"))) << qPrintable(window.calls.join(u','));

    // Toggling selects the card as a click would, and takes it out again.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    // Exactly row 1: row 0, which was selected above, must no longer be in the selection.
    EXPECT_EQ(rows(0)->selectionIndexes(), QList<int> { 1 });
    EXPECT_TRUE(second->state().selected);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(rows(0)->selectionIndexes().isEmpty());
}

// The names of the columns as a screen reader reads the board: every list under the
// board's accessible, depth first.
QStringList columnsRead(QAccessibleInterface *node)
{
    QStringList names;
    // Stops at a list and returns its name alone, so the cards inside are not visited.
    if (node->role() == QAccessible::List)
        return { node->text(QAccessible::Name) };
    for (int child = 0; child < node->childCount(); ++child) {
        // A child can be null, so it is checked before going down into it. Children are taken in
        // index order, which makes the result the order in which they are read.
        if (QAccessibleInterface *below = node->child(child))
            names += columnsRead(below);
    }
    return names;
}

TEST_F(BoardModuleTest, ColumnsAreReadInTheirOrderOnScreenWithTheirCardCount)
{
    card(1, QStringLiteral("ZUV-1"), todo);
    card(2, QStringLiteral("ZUV-2"), todo);
    card(3, QStringLiteral("ZUV-3"), done);
    open();
    // The empty column is read as well, with "0 issues", while a single card gives the singular "1
    // issue".
    EXPECT_EQ(columnsRead(QAccessible::queryAccessibleInterface(boardView())),
        (QStringList { QStringLiteral("To Do, 2 issues"), QStringLiteral("In Progress, 0 issues"),
            QStringLiteral("Done, 1 issue") }));
    // A card that comes is counted.
    card(4, QStringLiteral("ZUV-4"), progress);
    save();
    settle();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(table(1))->text(QAccessible::Name), QStringLiteral("In Progress, 1 issue"));
}

// Uses two filled columns and an empty one, so the walk through the tab stops covers both kinds.
// An empty text is the passing result, and any other text is printed with the failure.
TEST_F(BoardModuleTest, TabStopsOnlyAtControlsThatCanBeSeenAndHeard)
{
    card(1, QStringLiteral("ZUV-1"), todo);
    card(2, QStringLiteral("ZUV-2"), progress);
    open();
    // The columns take the focus, not the view that scrolls them sideways.
    EXPECT_EQ(silentTabStops(host), QString());
}

} // namespace
