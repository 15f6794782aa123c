/*
 * Shows the window that asks which status moved issues should get, and checks its layout and the
 * answers it gives. The fixture makes the store and a column, opens the window through its
 * wireframe with a recording delegate, and the tests then click and press keys on its view. The
 * window only reports a pick or a cancel; closing it is left to the caller, so it stays visible
 * after either.
 */
#include "../KanbanColumn/BoardTestStore.h"

#include "Modules/PickStatusWindow/PickStatusWindowWireframeDelegate.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowController.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowView.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowWireframe.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Counts cancels and keeps the picks with their arguments, so a test can tell one report from
// several. The pointers in a pick are compared by identity and not owned.
class RecordingPickDelegate final : public PickStatusWindowWireframeDelegate
{
public:
    void pickStatusWindowDidPick(
        const QList<Issue *> &issues, Status *status, int row, Column *fromColumn) override
    {
        picks.append({ issues, status, row, fromColumn });
    }
    void pickStatusWindowDidCancel() override { ++cancels; }

    struct Pick
    {
        QList<Issue *> issues;
        Status *status;
        int row;
        Column *fromColumn;
    };
    QList<Pick> picks;
    int cancels = 0;
};

class PickStatusWindowTest : public BoardViews::StoreTest
{
protected:
    // The caller owns the window and keeps it for as long as its view is used. Row 4 is fixed here
    // and comes back in each pick. The exposure check is an EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    std::unique_ptr<PickStatusWindowController> shown(
        const QList<Issue *> &issues, const QList<Status *> &statuses)
    {
        std::unique_ptr<PickStatusWindowController> window(
            PickStatusWindowWireframe::createModule(issues, 4, statuses, column, delegate));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    void SetUp() override
    {
        // The column is inserted into the context the base class sets up, so a failure there must
        // stop the set-up.
        ASSERT_NO_FATAL_FAILURE(BoardViews::StoreTest::SetUp());
        column = Column::insertNew(context());
    }

    // The fixture's pointer is the one a test resets to see what the window does once its delegate
    // is gone.
    std::shared_ptr<RecordingPickDelegate> delegate = std::make_shared<RecordingPickDelegate>();
    Column *column = nullptr;
};

TEST_F(PickStatusWindowTest, OneIssueTwoStatusesAButtonEachInOrder)
{
    Issue *one = issue(1, QStringLiteral("ABC-1"));
    Status *progress = status(3, QStringLiteral("In Progress"));
    Status *review = status(7, QStringLiteral("Review"));
    auto window = shown({ one }, { progress, review });
    PickStatusWindowView *view = window->pickStatusWindowView();
    EXPECT_EQ(view->pickStatusTitleTextField()->text(), QStringLiteral("Move ABC-1 to which status?"));
    ASSERT_EQ(view->statusButtons().size(), 2);
    QPushButton *first = view->statusButtons().at(0);
    QPushButton *second = view->statusButtons().at(1);
    EXPECT_EQ(first->text(), QStringLiteral("In Progress"));
    // The space in the status name becomes a dot in the object name: "In Progress" gives
    // "In.Progress".
    EXPECT_EQ(first->objectName(), QStringLiteral("PickStatusWindow.statusButton.In.Progress"));
    EXPECT_EQ(second->text(), QStringLiteral("Review"));
    EXPECT_EQ(first->height(), 32);
    // QRect::bottom() is top + height - 1, hence the extra 1. With a first button at top 100 and
    // height 32, bottom is 131, and a second at 142 gives 142 - 131 - 1 = 10.
    EXPECT_EQ(second->geometry().top() - first->geometry().bottom() - 1, 10);
    EXPECT_EQ(view->height() - second->geometry().bottom() - 1, 20);
    EXPECT_EQ(first->geometry().left(), 20);

    // A click hands exactly that status on, with the issues, the row and the column, once.
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_EQ(delegate->picks.size(), 1);
    EXPECT_EQ(delegate->picks.at(0).status, review);
    EXPECT_EQ(delegate->picks.at(0).issues, QList<Issue *> { one });
    EXPECT_EQ(delegate->picks.at(0).row, 4);
    EXPECT_EQ(delegate->picks.at(0).fromColumn, column);
    // The picker does not close itself.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(delegate->cancels, 0);
}

TEST_F(PickStatusWindowTest, TitlesForSeveralIssuesAndButtonsForUnnamedStatuses)
{
    // More than one issue is named by count instead of by key. The one status is inserted without
    // a name, so its button has no text and its object name is the bare prefix.
    auto window = shown(
        { issue(1, QStringLiteral("A-1")), issue(2, QStringLiteral("A-2")), issue(3, QStringLiteral("A-3")) },
        { Status::insertNew(context()) });
    EXPECT_EQ(window->pickStatusWindowView()->pickStatusTitleTextField()->text(),
        QStringLiteral("Move 3 issues to which status?"));
    ASSERT_EQ(window->pickStatusWindowView()->statusButtons().size(), 1);
    EXPECT_EQ(window->pickStatusWindowView()->statusButtons().at(0)->text(), QString());
    EXPECT_EQ(window->pickStatusWindowView()->statusButtons().at(0)->objectName(),
        QStringLiteral("PickStatusWindow.statusButton."));

    // Without statuses the window still opens, with its title and no buttons.
    auto empty = shown({ issue(4, QStringLiteral("A-4")) }, {});
    EXPECT_TRUE(empty->pickStatusWindowView()->statusButtons().isEmpty());
    EXPECT_FALSE(empty->pickStatusWindowView()->pickStatusTitleTextField()->text().isEmpty());
}

TEST_F(PickStatusWindowTest, EscapeCancelsThroughTheDelegateAndMovesNothing)
{
    auto window = shown({ issue(1, QStringLiteral("ABC-1")) }, { status(3, QStringLiteral("In Progress")) });
    QTest::keyClick(window->pickStatusWindowView(), Qt::Key_Escape);
    EXPECT_EQ(delegate->cancels, 1);
    // Escape on a button goes through the window: the same cancel.
    QTest::keyClick(window->pickStatusWindowView()->statusButtons().at(0), Qt::Key_Escape);
    EXPECT_EQ(delegate->cancels, 2);
    EXPECT_TRUE(delegate->picks.isEmpty());
    // Ending the sheet is the caller's.
    EXPECT_TRUE(window->isVisible());
    // Ending the sheet hides the window and is not taken for a cancel: the count stays at 2.
    window->endSheet();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(delegate->cancels, 2);

    // With the delegate gone a click and Escape do nothing.
    auto orphan = shown({ issue(2, QStringLiteral("ABC-2")) }, { status(4, QStringLiteral("Done")) });
    // The orphan was created while the delegate lived, so it must notice the loss at the time of
    // the click and not rely on the pointer it was given.
    delegate.reset();
    QTest::mouseClick(orphan->pickStatusWindowView()->statusButtons().at(0), Qt::LeftButton);
    QTest::keyClick(orphan->pickStatusWindowView(), Qt::Key_Escape);
    EXPECT_TRUE(orphan->isVisible());
}

// From the keyboard: Tab goes to a button, and Return, Enter or Space on it picks its status.
TEST_F(PickStatusWindowTest, ReturnEnterAndSpaceOnTheFocusedButtonPickItsStatus)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space }) {
        SCOPED_TRACE(QTest::toString(key));
        // Each round opens a new window on the same delegate, so the picks start empty for the
        // count of one below.
        delegate->picks.clear();
        Status *progress = status(3, QStringLiteral("In Progress"));
        Status *review = status(7, QStringLiteral("Review"));
        auto window = shown({ issue(1, QStringLiteral("ABC-1")) }, { progress, review });
        // A widget gets the keyboard focus only in the active window.
        QApplication::setActiveWindow(window.get());
        // The second button is used so that a key that simply picked the first status would be
        // noticed.
        QPushButton *second = window->pickStatusWindowView()->statusButtons().at(1);
        second->setFocus(Qt::TabFocusReason);
        // Key_Enter is the key of the number pad, which Qt reports together with the keypad
        // modifier.
        QTest::keyClick(second, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_EQ(delegate->picks.size(), 1);
        EXPECT_EQ(delegate->picks.at(0).status, review);
        EXPECT_EQ(delegate->cancels, 0);
    }
}

} // namespace
