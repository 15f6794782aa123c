/*
 * Exercises the small widgets and geometry helpers of the UI one by one. Pure functions for
 * rectangles, paths, positions and orders are called with fixed numbers. Widgets are mostly shown
 * and then driven with synthetic mouse, key and wheel events, and signal spies or recording
 * delegates tell what came out. Counts in a spy or recorder add up through a test, so later
 * expectations depend on the steps before them.
 */
#include "UI/AddCircularButton.h"
#include "UI/BadgeButton.h"
#include "UI/CheckboxTableCellView.h"
#include "UI/DraggingStackView.h"
#include "UI/NotRezisableSplitViewController.h"
#include "UI/PopoverBackgroundView.h"
#include "UI/RoundedCornersPath.h"
#include "UI/SearchTableHeaderView.h"
#include "UI/NoVibrancySearchField.h"
#include "UI/SegmentedButton.h"
#include "UI/SplitViewController.h"
#include "UI/TableViewEditing.h"
#include "UI/UnidirectionalScrollView.h"
#include "UI/ScrollViewNoScroll.h"
#include "UI/WindowHelpers.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

TEST(ControlsTest, badgeAndCircleGeometry)
{
    // One character: 1.3 times the larger side; more: 1.5 times; always in the top right.
    EXPECT_EQ(BadgeButton::badgeRect(QRectF(0, 0, 60, 30), QSizeF(6, 10), 1), QRectF(47, 0, 13, 13));
    // The larger side is 12, and 12 * 1.5 = 18. The left edge is then 60 - 18 = 42, which keeps
    // the badge against the right side.
    EXPECT_EQ(BadgeButton::badgeRect(QRectF(0, 0, 60, 30), QSizeF(12, 10), 2), QRectF(42, 0, 18, 18));
    // The width is chosen so that 1.5 times it is 20, which leaves the left edge at 30 - 20 = 10.
    // As 20 / 1.5 has no exact double, the results are compared with EXPECT_DOUBLE_EQ.
    const QRectF twenty = BadgeButton::badgeRect(QRectF(0, 0, 30, 30), QSizeF(20.0 / 1.5, 10), 3);
    EXPECT_DOUBLE_EQ(twenty.left(), 10);
    EXPECT_DOUBLE_EQ(twenty.top(), 0);

    // The diameter follows the smaller side less 1 at each end, 30 - 2 = 28, and the circle stays
    // at the left of a wider box instead of being centred.
    EXPECT_EQ(AddCircularButton::circleRect(QRectF(0, 0, 40, 30)), QRectF(1, 1, 28, 28));
    EXPECT_EQ(AddCircularButton::circleRect(QRectF(0, 0, 40, 30)).adjusted(3, 3, -3, -3), QRectF(4, 4, 22, 22));
}

TEST(ControlsTest, roundedCornerPaths)
{
    const QRectF box(0, 0, 100, 40);
    const QPainterPath plain = roundedCornersPath(box, {}, 5);
    EXPECT_EQ(plain.boundingRect(), box);
    EXPECT_EQ(plain.elementCount(), 5) << "a move and four lines";
    EXPECT_TRUE(plain.contains(QPointF(0.5, 0.5)));

    const QPainterPath topRight = roundedCornersPath(box, {Corner::topRight}, 5);
    // Element 0 is the move and element 1 the top edge, which stops 5 short of the corner. A cubic
    // curve takes three elements, 2 to 4, so element 4 is where it ends.
    EXPECT_EQ(QPointF(topRight.elementAt(1)), QPointF(95, 0));
    EXPECT_EQ(QPointF(topRight.elementAt(4)), QPointF(100, 5)) << "the curve ends 5 down the right edge";
    // The corner's arc has its centre at (95, 5). This point lies about 6.8 from it, beyond the
    // radius of 5, so it is cut off.
    EXPECT_FALSE(topRight.contains(QPointF(99.8, 0.2)));
    EXPECT_TRUE(topRight.contains(QPointF(0.2, 0.2)));

    const QPainterPath left = roundedCornersPath(box, {Corner::topLeft, Corner::bottomLeft, Corner::topLeft}, 5);
    EXPECT_FALSE(left.contains(QPointF(0.2, 0.2)));
    EXPECT_FALSE(left.contains(QPointF(0.2, 39.8)));
    EXPECT_TRUE(left.contains(QPointF(99.8, 39.8)));
    EXPECT_EQ(left.elementCount(), roundedCornersPath(box, {Corner::topLeft, Corner::bottomLeft}, 5).elementCount())
        << "a corner named twice is rounded once";
}

// The mouse at (1500, 300) is on the second screen. A window 100, 50 into the first screen lands
// at 1000 + 100, 50. Centred there it is at 1000 + (1200 - 400) / 2 = 1400 and (900 - 300) / 2 =
// 300.
TEST(ControlsTest, windowsGoToTheMouseScreen)
{
    const QList<QRect> screens{QRect(0, 0, 1000, 800), QRect(1000, 0, 1200, 900)};
    // Same offset from the corner of the mouse's screen.
    EXPECT_EQ(WindowHelpers::positionOnMouseScreen({1500, 300}, screens, QRect(100, 50, 400, 300)), QPoint(1100, 50));
    // A window on no screen is centred.
    EXPECT_EQ(WindowHelpers::positionOnMouseScreen({1500, 300}, screens, QRect(-900, -900, 400, 300)), QPoint(1400, 300));
    // With the mouse on neither screen, the expected point is the middle of the first one, 1000 /
    // 2 and 800 / 2. With no screens at all it is the origin.
    EXPECT_EQ(WindowHelpers::positionOnMouseScreen({5000, 5000}, screens, QRect(100, 50, 400, 300)), QPoint(500, 400));
    EXPECT_EQ(WindowHelpers::positionOnMouseScreen({5, 5}, {}, QRect(100, 50, 400, 300)), QPoint(0, 0));
}

TEST(ControlsTest, popoversStayInTheirWindowAndFlipAtItsEdges)
{
    const QRect screen(0, 0, 1600, 1000);
    const QRect window(300, 100, 1000, 700); // right edge at 1300, bottom at 800
    const QSize size(320, 200);
    struct Case {
        const char *name;
        QRect anchor;
        bool below;
        QRect window;
        QPoint expected;
    };
    // Below or above, the popover keeps 4 from its anchor: 200 + 20 + 4 = 224, or 700 - 4 - 200 =
    // 496 when the window's bottom is too near. Beside, it keeps 8 and is centred on the anchor's
    // height: 400 + 8 = 408, or 1100 - 8 - 320 = 772 when flipped, with y at 310 - 100 = 210.
    // Right-aligned, x is 1290 - 320 = 970. An anchor ending past the window gives 1300 - 320 =
    // 980.
    const Case cases[] = {
        { "room below and to the right", QRect(400, 200, 30, 20), true, window, QPoint(400, 224) },
        { "at the window's right edge: right-aligned to the anchor", QRect(1200, 200, 90, 20), true, window, QPoint(970, 224) },
        { "near the bottom: above the anchor", QRect(400, 700, 30, 20), true, window, QPoint(400, 496) },
        { "an anchor across the window's edge: moved in", QRect(1250, 200, 100, 20), true, window, QPoint(980, 224) },
        { "beside the anchor, flipped to its left", QRect(1100, 300, 0, 20), false, window, QPoint(772, 210) },
        { "beside the anchor, room at its right", QRect(400, 300, 0, 20), false, window, QPoint(408, 210) },
        { "a window narrower than the popover: the screen bounds it", QRect(1500, 200, 20, 20), true, QRect(1400, 100, 150, 700), QPoint(1200, 224) },
        { "no window: the screen bounds it", QRect(1500, 900, 20, 20), true, QRect(), QPoint(1200, 696) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = WindowHelpers::popoverPosition(c.anchor, size, c.below, c.window, screen);
        EXPECT_EQ(at, c.expected);
        // Holds for each case, the two bounded by the screen included, so no part of the popover
        // is cut off by the screen.
        EXPECT_TRUE(screen.contains(QRect(at, size)));
    }
}

// Scrolls that reach it, so that a test sees where a wheel event went.
class WheelCatcher final : public QWidget
{
public:
    int wheels = 0;

protected:
    // Accepting the event ends its way up the parents, so one wheel turn is counted once.
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        event->accept();
    }
};

// Sends a wheel turn in angle units, with no pixel delta and no scroll phase, as from a plain
// mouse wheel.
void sendWheel(QWidget *target, QPoint delta)
{
    QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As the window system sends it: only such wheel events go on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify() is called directly because QApplication::sendEvent() would clear the spontaneous
    // mark again, and the wheel would then stop at its target.
    qApp->notify(target, &wheel);
}

TEST(ControlsTest, scrollViewsPassOnWhatTheyDoNotScroll)
{
    // The axis with the larger absolute delta wins, whatever the sign.
    EXPECT_EQ(UnidirectionalScrollView::predominantAxis({-30, 10}), Qt::Horizontal);
    EXPECT_EQ(UnidirectionalScrollView::predominantAxis({10, -30}), Qt::Vertical);
    EXPECT_EQ(UnidirectionalScrollView::predominantAxis({20, 20}), Qt::Vertical) << "a tie is vertical";

    WheelCatcher outer;
    auto *strip = new UnidirectionalScrollView(&outer);
    strip->setHasVerticalScroller(false);
    auto *content = new QWidget;
    // Far wider than the 200 of the strip, so the horizontal scroll bar has a range to move in.
    content->setFixedSize(1000, 40);
    strip->setWidget(content);
    strip->resize(200, 60);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));

    sendWheel(strip->viewport(), {0, -120});
    EXPECT_EQ(outer.wheels, 1) << "vertical goes to the list around";
    sendWheel(strip->viewport(), {-120, 0});
    // Still 1: a wheel turn that the strip uses must not reach the parent as well.
    EXPECT_EQ(outer.wheels, 1);
    EXPECT_GT(strip->horizontalScrollBar()->value(), 0) << "horizontal scrolls the strip";
    sendWheel(strip->viewport(), {-60, -60});
    EXPECT_EQ(outer.wheels, 2) << "diagonal counts as vertical";

    auto *frozen = new ScrollViewNoScroll(&outer);
    auto *tall = new QWidget;
    tall->setFixedSize(100, 1000);
    frozen->setWidget(tall);
    frozen->resize(100, 100);
    // A child added to a window that is already shown stays hidden until it is shown itself.
    frozen->show();
    // The content is ten times as high as the view, so a scroll would be possible here; the
    // position must stay at 0 and the turn must go to the parent.
    sendWheel(frozen->viewport(), {0, -120});
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 0);
    EXPECT_EQ(outer.wheels, 3);
}

// Stands in for both delegates of the table. It claims the left and right arrows only, and records
// each key and each row it is asked about.
class Keyboard final : public TableViewKeyboardDelegate, public TableViewMenuDelegate
{
public:
    bool handlesKeyDown(int keyCode) override { return keyCode == Qt::Key_Left || keyCode == Qt::Key_Right; }
    void didPressKey(int keyCode) override { pressed << keyCode; }
    // Hands out a pointer to its own member, so the menu lives as long as this object and the
    // caller must not delete it.
    QMenu *menu(int row) override
    {
        menus << row;
        return &contextMenu;
    }

    QList<int> pressed;
    QList<int> menus;
    QMenu contextMenu;
};

TEST(ControlsTest, tableViewEditingHandsKeysAndMenusToItsDelegates)
{
    QStandardItemModel model;
    for (int i = 0; i < 3; ++i)
        model.appendRow(new QStandardItem(u"Row %1"_s.arg(i)));
    TableViewEditing table;
    table.setModel(&model);
    table.resize(200, 300);
    table.show();
    table.setCurrentIndex(model.index(0, 0));

    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(table.currentIndex().row(), 0) << "no keyboard delegate: every key is ignored";

    Keyboard keyboard;
    table.keyboardDelegate = &keyboard;
    table.menuDelegate = &keyboard;
    QTest::keyClick(&table, Qt::Key_Down);
    QTest::keyClick(&table, Qt::Key_Left);
    // Down is reported but not claimed, so the list handles it and goes from row 0 to row 1. Left
    // is claimed.
    EXPECT_EQ(table.currentIndex().row(), 1) << "keys the delegate does not take reach the list";
    EXPECT_EQ(keyboard.pressed, (QList<int>{Qt::Key_Down, Qt::Key_Left})) << "told of every key";

    // visualRect() gives viewport coordinates, and menuAt() is asked in the same ones.
    const QRect second = table.visualRect(model.index(1, 0));
    EXPECT_EQ(table.menuAt(second.center()), &keyboard.contextMenu);
    EXPECT_EQ(keyboard.menus, QList<int>{1});
    // The table is 300 high and its three rows end well above y = 290. No row is there, so the
    // delegate's menu is not offered.
    EXPECT_EQ(table.menuAt(QPoint(5, 290)), nullptr) << "below the last row";
}

TEST(ControlsTest, checkboxCellsReportTheirObjectOnly)
{
    QStandardItemModel model;
    auto *withObject = new QStandardItem(u"Backend"_s);
    // The user role carries the row's object, which the signals hand on. The second item gets a
    // check state but no object.
    withObject->setData(QVariant(42), Qt::UserRole);
    withObject->setData(Qt::Unchecked, Qt::CheckStateRole);
    auto *withoutObject = new QStandardItem(u"Loose"_s);
    withoutObject->setData(Qt::Unchecked, Qt::CheckStateRole);
    model.appendRow(withObject);
    model.appendRow(withoutObject);
    QListView list;
    auto *cells = new CheckboxTableCellView(&list);
    list.setItemDelegate(cells);
    list.setModel(&model);
    list.resize(250, 120);
    list.show();
    QSignalSpy checked(cells, &CheckboxTableCellView::didCheck);
    QSignalSpy unchecked(cells, &CheckboxTableCellView::didUncheck);

    // Clicks the middle of a row's checkbox. The option is filled by hand as the view would fill
    // it for its delegate, so that checkboxRect() works out the place where the box is painted.
    // The click goes to the viewport, where an item view gets its mouse events.
    const auto clickBox = [&](int row) {
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.rect = list.visualRect(model.index(row, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cells->checkboxRect(option).center());
    };
    clickBox(0);
    ASSERT_EQ(checked.count(), 1);
    EXPECT_EQ(checked.at(0).at(0).toInt(), 42);
    EXPECT_EQ(withObject->checkState(), Qt::Checked);
    clickBox(0);
    EXPECT_EQ(unchecked.count(), 1);
    clickBox(1);
    EXPECT_EQ(withoutObject->checkState(), Qt::Unchecked) << "a row without an object does nothing";
    // One check and one uncheck from the first row; the click on the second row has added neither.
    EXPECT_EQ(checked.count() + unchecked.count(), 2);
    // The band leaves 8 free at each side: 250 - 2 * 8 = 234. The height is kept.
    EXPECT_EQ(CheckboxTableCellView::bandRect(QRect(0, 0, 250, 40)), QRect(8, 0, 234, 40));
}

TEST(ControlsTest, draggingAViewPastItsNeighbourReordersTheStack)
{
    DraggingStackView stack(Qt::Horizontal);
    QList<QWidget *> views;
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s}) {
        auto *button = new QPushButton(name);
        button->setFixedSize(60, 24);
        stack.addView(button);
        views << button;
    }
    // Three buttons of 60 take 180, which leaves 2 for the gaps, so B's middle is at about 91.
    stack.resize(182, 24);
    stack.show();
    QSignalSpy reordered(&stack, &DraggingStackView::draggingStackViewDidReorder);
    QSignalSpy clickedA(static_cast<QPushButton *>(views[0]), &QPushButton::clicked);

    // Returns the indexes in the order of their positions: 20 belongs to item 1, 30 to item 0 and
    // 80 to item 2, hence 1, 0, 2.
    EXPECT_EQ(DraggingStackView::proposedOrder({30, 20, 80}), (QList<int>{1, 0, 2}));
    EXPECT_EQ(DraggingStackView::proposedOrder({30, 30, 10}), (QList<int>{2, 0, 1})) << "ties keep their order";

    QWidget *a = views[0];
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(30, 12));
    // The pointer goes 70 to the right, which takes A's middle from 30 to 100.
    QTest::mouseMove(a, QPoint(100, 40)); // past B's middle; the vertical part does not count
    EXPECT_TRUE(stack.isDragging());
    // The order changes while the button is still down; the signal is checked after the release.
    EXPECT_EQ(stack.views(), (QList<QWidget *>{views[1], views[0], views[2]}));
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(reordered.count(), 1);
    EXPECT_EQ(clickedA.count(), 0) << "a drag is no click";
    // The stack's own views are push buttons, so a label found here could only be left over from
    // the drag.
    EXPECT_TRUE(stack.findChildren<QLabel *>().isEmpty()) << "no picture stays behind";

    // A drag that ends where it began changes nothing, and still reports once.
    QWidget *c = views[2];
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(30, 12));
    QTest::mouseMove(c, QPoint(40, 12));
    QTest::mouseMove(c, QPoint(30, 12));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_EQ(reordered.count(), 2);
    EXPECT_EQ(stack.views(), (QList<QWidget *>{views[1], views[0], views[2]}));

    stack.isDraggingEnabled = false;
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(30, 12));
    // Far enough to the left to pass both neighbours, so the drag would have reported if it were
    // enabled.
    QTest::mouseMove(c, QPoint(-100, 12));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(-100, 12));
    EXPECT_EQ(reordered.count(), 2) << "dragging off: a plain stack";
}

TEST(ControlsTest, splitViews)
{
    NotRezisableSplitViewController fixed;
    fixed.addWidget(new QWidget);
    fixed.addWidget(new QWidget);
    fixed.resize(300, 100);
    fixed.show();
    // A second size makes the splitter lay out again, which must move the existing border and not
    // add another. It sits in the last pixel column, 320 - 1 = 319.
    fixed.resize(320, 120);
    QApplication::processEvents();
    const auto borders = fixed.findChildren<QWidget *>(u"NotRezisableSplitViewController.rightBorder"_s);
    ASSERT_EQ(borders.size(), 1) << "one border however often it is laid out";
    EXPECT_EQ(borders.first()->geometry(), QRect(319, 0, 1, 120));
    const QList<int> sizes = fixed.sizes();
    // Handle 1 is the one between the two panes; QSplitter keeps handle 0 hidden.
    QSplitterHandle *handle = fixed.handle(1);
    QTest::mousePress(handle, Qt::LeftButton);
    QTest::mouseMove(handle, QPoint(60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(60, 0));
    EXPECT_EQ(fixed.sizes(), sizes) << "the divider does not move";

    SplitViewController split;
    split.addWidget(new QWidget);
    split.addWidget(new QWidget);
    QSignalSpy resized(&split, &SplitViewController::splitViewDidResize);
    split.resize(300, 100);
    split.show();
    // How many reports the first layout makes is not fixed, so the count is kept as a base for the
    // drag below.
    const qsizetype shown = resized.count();
    EXPECT_GE(shown, 1) << "laid out at its size";
    QSplitterHandle *divider = split.handle(1);
    QTest::mousePress(divider, Qt::LeftButton);
    QTest::mouseMove(divider, QPoint(-40, 0));
    QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(-40, 0));
    EXPECT_GT(resized.count(), shown) << "dragging the divider reports";
    // Size 0 collapses the second pane.
    split.setSizes({300, 0});
    EXPECT_TRUE(split.handle(1)->isVisible()) << "a collapsed pane keeps its divider";
}

TEST(ControlsTest, searchHeaderReportsTextReturnAndArrows)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *header = new SearchTableHeaderView(&window);
    auto *next = new QLineEdit(&window);
    layout->addWidget(header);
    layout->addWidget(next);
    window.show();
    SearchRecorder events;
    header->delegate = &events;
    QLineEdit *field = header->searchField();
    EXPECT_EQ(header->searchPlaceHolder(), u"Search"_s);

    QTest::keyClicks(field, u"ab"_s);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Tab);
    // The list is compared whole, so the order counts and an event too many fails too. Each edit
    // reports the full text, the empty one included, and Tab leaves no entry.
    EXPECT_EQ(events.events,
              (QStringList{u"text:a"_s, u"text:ab"_s, u"text:a"_s, u"text:"_s, u"down"_s, u"up"_s, u"return"_s}));

    // From here the header has nobody to report to and must still cope with typing and arrows.
    header->delegate = nullptr;
    field->setText(u"xy"_s);
    // Between the two letters, so that a jump to either end of the text would show.
    field->setCursorPosition(1);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->cursorPosition(), 1) << "the arrows never move the text cursor";
}

TEST(ControlsTest, segmentedButtonsSelectOnPressAndActOnlyOnReleaseInside)
{
    SegmentedButton button(u"Board"_s, Qt::blue, Qt::black, Qt::white);
    button.resize(80, 24);
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.buttonState(), SegmentedButton::State::selected);
    // x = 200 is outside the 80 wide button, so the press is given up: the selection is taken back
    // and no click is sent.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(button.buttonState(), SegmentedButton::State::unselected);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(button.buttonState(), SegmentedButton::State::selected);
    EXPECT_EQ(clicked.count(), 1);

    // Sent directly, so the check does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.buttonState(), SegmentedButton::State::selected) << "selected ignores the pointer";
}

TEST(ControlsTest, popoverBackgroundsPaintTheirWindowOnce)
{
    PopoverBackgroundView alone;
    alone.show();
    EXPECT_TRUE(alone.findChildren<QWidget *>().isEmpty()) << "outside a popover there is nothing to paint";

    QWidget popover;
    popover.resize(200, 120);
    auto *content = new PopoverBackgroundView(&popover);
    content->color = Qt::darkCyan;
    popover.show();
    // Shows the view a second time, which must reuse the background made the first time.
    content->hide();
    content->show();
    const auto frames = popover.findChildren<QWidget *>(u"PopoverBackgroundView.frame"_s);
    ASSERT_EQ(frames.size(), 1) << "one background however often the view is shown";
    EXPECT_EQ(frames.first()->geometry(), popover.rect());
    // Qt paints siblings in the order of the children list. The content was created as the first
    // child, so the frame has to be put below it to get index 0.
    EXPECT_EQ(popover.children().indexOf(frames.first()), 0) << "below everything else";
    popover.resize(260, 150);
    EXPECT_EQ(frames.first()->geometry(), popover.rect()) << "it follows the popover's size";
}

} // namespace
