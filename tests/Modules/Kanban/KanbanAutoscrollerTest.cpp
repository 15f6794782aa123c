/*
 * Checks how a board scrolls by itself while the pointer rests near its left or right edge. A fake
 * scroll target holds the offset and records each move, and the tests call the timer's work by
 * hand, so no test waits for real time. The scroller's direction, step size and timer are read
 * after each pointer update or tick.
 */
#include "Modules/Kanban/KanbanAutoscroller.h"
#include "Modules/Kanban/KanbanAutoscrollTarget.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// A board 1000 wide over a document that can scroll 600 to the right.
class FakeScroll final : public KanbanAutoscrollTarget
{
public:
    qreal visibleWidth() const override { return width; }
    qreal scrollOffset() const override { return offset; }
    qreal maximumScrollOffset() const override { return maximum; }
    // Records the signed move before the old offset is overwritten. Nothing is clamped here, so a
    // scroller that ran past an edge would show up in both the offset and the moves.
    void setScrollOffset(qreal value) override
    {
        moves.append(value - offset);
        offset = value;
    }

    qreal width = 1000;
    // Half way along the range, which leaves 300 to scroll on either side.
    qreal offset = 300;
    qreal maximum = 600;
    QList<qreal> moves;
};

using Direction = KanbanAutoscroller::Direction;

// One tick of the running timer, as the timer would call it.
void tick(KanbanAutoscroller &scroller)
{
    // The direction alone decides which way to go. With no direction set this does nothing, so
    // extra ticks after a stop are harmless.
    if (scroller.direction() == Direction::right)
        scroller.autoScrollRight();
    else if (scroller.direction() == Direction::left)
        scroller.autoScrollLeft();
}

TEST(KanbanAutoscroller, ZonesAreFortyWideAndTheirInnerBorderDoesNotScroll)
{
    // With a width of 1000 the left zone is x < 40 and the right zone x > 960, so 40 and 960
    // themselves do not scroll. A pointer that has left the board, at -5, still counts as being in
    // the left zone.
    const struct
    {
        qreal x;
        Direction direction;
    } cases[] = {
        { 0, Direction::left },
        { 39, Direction::left },
        { 39.9, Direction::left },
        { 40, Direction::none },
        { 500, Direction::none },
        { 960, Direction::none },
        { 960.5, Direction::right },
        { 961, Direction::right },
        { 1000, Direction::right },
        { -5, Direction::left },
    };
    for (const auto &c : cases) {
        // Each case gets a new target and scroller, so no direction or timer carries over from the
        // case before.
        FakeScroll scroll;
        KanbanAutoscroller scroller(&scroll);
        scroller.autoscroll(c.x);
        EXPECT_EQ(scroller.direction(), c.direction) << "x = " << c.x;
        EXPECT_EQ(scroller.autoscrollTimer().isActive(), c.direction != Direction::none) << "x = " << c.x;
    }
}

TEST(KanbanAutoscroller, EachTickOfOneScrollMovesFiveMoreThanTheLastOnATenthOfASecondTimer)
{
    FakeScroll scroll;
    KanbanAutoscroller scroller(&scroll);
    scroller.autoscroll(990);
    EXPECT_EQ(scroller.autoscrollTimer().interval(), 100);
    for (int i = 0; i < 4; ++i)
        tick(scroller);
    // The four steps add up to 50, taking the offset from 300 to 350, well short of the end, so
    // none is cut short.
    EXPECT_EQ(scroll.moves, (QList<qreal> { 5, 10, 15, 20 }));

    scroll.moves.clear();
    scroller.autoscroll(10);
    for (int i = 0; i < 3; ++i)
        tick(scroller);
    // The change of direction starts over at 5.
    EXPECT_EQ(scroll.moves, (QList<qreal> { -5, -10, -15 }));
}

TEST(KanbanAutoscroller, UpdatesInTheZoneKeepTheTimerAndTheGrownOffsetLeavingTheZonesStartsOver)
{
    FakeScroll scroll;
    KanbanAutoscroller scroller(&scroll);
    scroller.autoscroll(980);
    tick(scroller);
    tick(scroller);
    scroller.autoscroll(985); // the pointer moves on inside the zone
    EXPECT_EQ(scroller.direction(), Direction::right);
    tick(scroller);
    EXPECT_EQ(scroll.moves, (QList<qreal> { 5, 10, 15 }));

    // 500 lies in neither zone, so the direction is cleared and the step goes back to 5. Coming
    // back to 980 therefore starts with a move of 5 and not the 20 that would have come next.
    scroller.autoscroll(500);
    EXPECT_EQ(scroller.direction(), Direction::none);
    EXPECT_EQ(scroller.currentAutoScrollOffset(), 5);
    scroll.moves.clear();
    scroller.autoscroll(980);
    tick(scroller);
    EXPECT_EQ(scroll.moves, (QList<qreal> { 5 }));

    scroller.stopAutoscroll();
    EXPECT_FALSE(scroller.autoscrollTimer().isActive());
    EXPECT_EQ(scroller.currentAutoScrollOffset(), 5);
}

TEST(KanbanAutoscroller, StopsExactlyAtEitherEdgeAndNeverRunsPastIt)
{
    FakeScroll scroll;
    scroll.offset = 590; // 5, then 10 would pass 600
    KanbanAutoscroller scroller(&scroll);
    scroller.autoscroll(999);
    for (int i = 0; i < 5; ++i)
        tick(scroller);
    EXPECT_EQ(scroll.offset, 600);
    // From 590 the first step of 5 gives 595. The next would be 10 and reach 605, so it is cut to
    // the 5 that are left. The other three ticks add no move.
    EXPECT_EQ(scroll.moves, (QList<qreal> { 5, 5 }));
    EXPECT_FALSE(scroller.autoscrollTimer().isActive());

    // A new update in the zone at the end starts the timer, whose tick stops it again.
    scroller.autoscroll(999);
    tick(scroller);
    EXPECT_EQ(scroll.offset, 600);
    EXPECT_FALSE(scroller.autoscrollTimer().isActive());

    scroll.offset = 12;
    scroll.moves.clear();
    scroller.autoscroll(1);
    for (int i = 0; i < 5; ++i)
        tick(scroller);
    EXPECT_EQ(scroll.offset, 0);
    // The same at the left edge: 12 - 5 = 7, and the second step of 10 is cut to 7.
    EXPECT_EQ(scroll.moves, (QList<qreal> { -5, -7 }));
    EXPECT_FALSE(scroller.autoscrollTimer().isActive());
}

TEST(KanbanAutoscroller, ABoardThatFitsDoesNotScroll)
{
    FakeScroll scroll;
    scroll.offset = 0;
    scroll.maximum = 0;
    KanbanAutoscroller scroller(&scroll);
    scroller.autoscroll(999);
    tick(scroller);
    scroller.autoscroll(1);
    tick(scroller);
    // With a maximum of 0 the offset is at both edges at once. The list has to stay empty, so even
    // a move of 0 would fail here.
    EXPECT_TRUE(scroll.moves.isEmpty());
    EXPECT_FALSE(scroller.autoscrollTimer().isActive());
}

} // namespace
