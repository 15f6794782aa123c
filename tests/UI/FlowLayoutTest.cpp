/*
 * Checks how chips of different sizes are placed in lines, first in the layout calculation alone
 * and then in a widget that uses it. The calculation asks a delegate for sizes and line breaks,
 * keeps the frames from prepareLayout() and answers later questions from them. Alignment, paddings
 * and delegate therefore have to be set before prepareLayout() is called. The widget test looks
 * for the same numbers in its height and in its children's geometry.
 */
#include "UI/FlowLayout.h"
#include "UI/LeftAlignedCollectionViewFlowLayout.h"
#include "UI/SelfSizingCollectionView.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

// A delegate with fixed answers: one size per item and the indexes at which a new line is asked
// for. The item count given to prepareLayout() must not exceed the number of sizes, as at() does
// not accept an index past the end.
class Chips final : public ContentDynamicLayoutDelegate
{
public:
    explicit Chips(QList<QSizeF> sizes, QList<int> lineStarts = {}) : sizes(std::move(sizes)), lineStarts(std::move(lineStarts)) {}
    QSizeF sizeForItem(int index) const override { return sizes.at(index); }
    bool startsNewLine(int index) const override { return lineStarts.contains(index); }

    QList<QSizeF> sizes;
    QList<int> lineStarts;
};

QList<QPointF> originsOf(const ContentDynamicLayout &layout)
{
    QList<QPointF> origins;
    for (const QRectF &frame : layout.cachedLayoutAttributes())
        origins.append(frame.topLeft());
    return origins;
}

TEST(FlowLayoutTest, placesChipsLineByLineFromEitherEdge)
{
    struct Case
    {
        const char *name;
        DynamicContentAlign align;
        QList<QSizeF> sizes;
        QList<int> lineStarts;
        ItemsPadding contentPadding;
        QList<QPointF> origins;
        qreal height;
    };
    const QSizeF chip(40, 20);
    // The width is 100 and the gaps are 5. From the left, chips start at 0 and 45; a third would
    // end at 90 + 40 = 130, so it wraps to y = 20 + 5 = 25 and the height is 45. From the right,
    // they start at 100 - 40 = 60 and 60 - 45 = 15. A content padding of 10, 4 shifts the start
    // and counts at top and bottom: 4 + 20 + 5 + 20 + 4 = 53.
    const Case cases[] = {
        {"leftWrapsTheThird", DynamicContentAlign::left, {chip, chip, chip}, {}, {}, {{0, 0}, {45, 0}, {0, 25}}, 45},
        {"rightFromTheRightEdge", DynamicContentAlign::right, {chip, chip, chip}, {}, {}, {{60, 0}, {15, 0}, {60, 25}}, 45},
        {"delegateBreaksALine", DynamicContentAlign::left, {chip, chip}, {1}, {}, {{0, 0}, {0, 25}}, 45},
        {"rightAskNoBreaks", DynamicContentAlign::right, {chip, chip}, {1}, {}, {{60, 0}, {15, 0}}, 20},
        {"contentPadding", DynamicContentAlign::left, {chip, chip, chip}, {}, {10, 4}, {{10, 4}, {55, 4}, {10, 29}}, 53},
        // A first item wider than the line stays on the first line.
        {"wideFirstChip", DynamicContentAlign::left, {{150, 20}, chip}, {}, {}, {{0, 0}, {0, 25}}, 45},
        {"wideFirstChipFromTheRight", DynamicContentAlign::right, {{150, 20}, chip}, {}, {}, {{-50, 0}, {60, 25}}, 45},
        {"firstChipAskedToBreak", DynamicContentAlign::left, {chip}, {0}, {}, {{0, 0}}, 20},
        // Lines are as high as their tallest chip, so a short chip never lands on a tall one.
        {"tallChipSetsTheLine", DynamicContentAlign::left, {{40, 30}, {40, 10}, {40, 10}}, {}, {}, {{0, 0}, {45, 0}, {0, 35}}, 45},
        {"nothing", DynamicContentAlign::left, {}, {}, {}, {}, 0},
    };
    for (const Case &c : cases) {
        Chips chips(c.sizes, c.lineStarts);
        LeftAlignedCollectionViewFlowLayout layout;
        layout.contentAlign = c.align;
        layout.cellsPadding = {5, 5};
        layout.contentPadding = c.contentPadding;
        layout.delegate = &chips;
        layout.prepareLayout(100, int(c.sizes.size()));
        EXPECT_EQ(originsOf(layout), c.origins) << c.name;
        EXPECT_EQ(layout.contentSize(), QSizeF(100, c.height)) << c.name;
    }
}

TEST(FlowLayoutTest, answersFromItsCache)
{
    Chips chips({{40, 20}, {40, 20}, {40, 20}});
    LeftAlignedCollectionViewFlowLayout layout;
    layout.cellsPadding = {5, 5};
    // Without a delegate the item count of 3 is not enough: no sizes are known, so nothing is
    // cached.
    layout.prepareLayout(100, 3);
    EXPECT_TRUE(layout.cachedLayoutAttributes().isEmpty()) << "no delegate, no frames";

    layout.delegate = &chips;
    layout.prepareLayout(100, 3);
    // The lines cover y 0 to 20 and 25 to 45. The area from 22 to 32 meets only the second one,
    // which holds item 2.
    EXPECT_EQ(layout.itemsInRect(QRectF(0, 22, 100, 10)), QList<int>{2});
    // The first chip ends at x = 40 and the second starts at 45, so 41 to 44 touches neither. The
    // area reaches down past the second line, whose chip ends at 40 too.
    EXPECT_EQ(layout.itemsInRect(QRectF(41, 0, 3, 100)), QList<int>{}) << "the gap between chips";
    EXPECT_EQ(layout.frameOfItem(1), QRectF(45, 0, 40, 20));
    // An index outside the cached items gives no frame, on either side of the range.
    EXPECT_FALSE(layout.frameOfItem(3).has_value());
    EXPECT_FALSE(layout.frameOfItem(-1).has_value());
}

TEST(FlowLayoutTest, collectionViewIsAsHighAsItsLines)
{
    SelfSizingCollectionView view;
    view.setMinimumWidth(120);
    EXPECT_EQ(view.sizeHint(), QSize(120, 0)) << "no items: no height";

    view.flowLayout()->setCellsPadding({5, 5});
    for (int i = 0; i < 3; ++i) {
        auto *chip = new QLabel;
        chip->setFixedSize(40, 20);
        view.addItemWidget(chip);
    }
    EXPECT_EQ(view.heightForWidth(100), 45);
    // All three fit on one line here: 3 * 40 + 2 * 5 = 130.
    EXPECT_EQ(view.heightForWidth(200), 20);
    view.resize(100, 45);
    view.show();
    // Lays the chips out at once, so their geometry can be read without running the event loop.
    view.flowLayout()->activate();
    const auto chips = view.findChildren<QLabel *>();
    EXPECT_EQ(chips.at(2)->geometry(), QRect(0, 25, 40, 20));

    chips.at(1)->hide();
    // The two chips left need 40 + 5 + 40 = 85, which fits the 100, so the second line goes away.
    EXPECT_EQ(view.heightForWidth(100), 20) << "a hidden chip takes no place";
}

} // namespace
