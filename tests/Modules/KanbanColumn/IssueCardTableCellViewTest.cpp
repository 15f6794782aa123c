/*
 * Checks the geometry, colours and painting of issue cards, list rows, chips and inline cards. An
 * issue goes into a view model, the view is configured with it, and measured() then lays a card
 * out for a fixed table width, so that the tests can compare rectangles. Colours are asked for
 * with a palette after the background style is set, as both decide them. The painting tests draw
 * into an image and look at single pixels or at contrast, placing their samples by the layout.
 */
#include "BoardTestStore.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "IssueCollections/IssueTableCellViewModel.h"
#include "IssueCollections/Views/EpicAndLabelCollectionViewItem.h"
#include "IssueCollections/Views/IssueCardInlineView.h"
#include "IssueCollections/Views/IssueCardPainting.h"
#include "IssueCollections/Views/IssueCardTableCellView.h"
#include "IssueCollections/Views/IssueTableCellView.h"
#include "UI/Appearance.h"
#include "UI/TextHelpers.h"

#include "ContrastRatio.h"
#include "ScreenshotGallery.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <cmath>

namespace {

using Layout = IssueCardTableCellView::Layout;

class IssueCardTableCellViewTest : public BoardViews::StoreTest
{
protected:
    // Epics, labels and due dates are switched on, so the issue's data decide which chips appear;
    // only the priority can be hidden.
    std::shared_ptr<IssueCardTableCellViewModel> model(Issue *issue, bool showPriority = true)
    {
        return std::make_shared<IssueCardTableCellViewModel>(issue, true, true, true, showPriority);
    }

    // The card laid out for a column table of 300, as the column measures it.
    static const Layout &measured(IssueCardTableCellView &card)
    {
        // The inset is 30, so the card becomes 270 wide, the width the checks below count from.
        // The layout is invalidated after the width is set, so that layout() does not answer for a
        // former width. The reference returned is to the card's own layout; a test that configures
        // the card again has to measure again.
        card.mainContentPreferredMaxLayoutWidth = 300 - IssueCardTableCellView::widthInset;
        card.invalidateIntrinsicContentSize();
        return card.layout();
    }

    // Taken from the font of the summary, so the expected heights follow the fonts of the machine
    // that runs the test.
    static qreal lineHeight()
    {
        return QFontMetricsF(
            Appearance::font(Appearance::FontFace::regular, IssueCardTableCellView::summaryFontSize))
            .lineSpacing();
    }

    // Palettes whose selection colours the selected card's parts must stay readable on.
    static QList<std::pair<const char *, QPalette>> selectionPalettes()
    {
        // A selection that needs dark text: it catches code that takes a selected card to be dark
        // with white text.
        QPalette paleSelection = ScreenshotGallery::lightPalette();
        paleSelection.setColor(QPalette::Highlight, QColor(255, 226, 140));
        paleSelection.setColor(QPalette::HighlightedText, Qt::black);
        return {
            { "light", ScreenshotGallery::lightPalette() },
            { "dark", ScreenshotGallery::darkPalette() },
            { "the style's own", QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette() },
            { "a pale selection with dark text", paleSelection },
        };
    }
};

TEST_F(IssueCardTableCellViewTest, ACardWithoutChipsIsTheSumOfItsRowsAndAtLeast95High)
{
    IssueCardTableCellView card;
    card.configure(model(issue(1, QStringLiteral("ABC-1"), QStringLiteral("Short"))), true);
    const Layout &layout = measured(card);
    EXPECT_EQ(layout.chipArea.height(), 0);
    EXPECT_EQ(layout.summaryLines, QStringList { QStringLiteral("Short") });
    // Top margin 10, one summary line, gap 5, no chips, gap 5, bottom row 19, bottom margin 10.
    // With a line of 17 that is 66, so the minimum of 95 applies. The spare height lies above the
    // bottom row, which stays tied to the lower edge: its centre is then at 95 - 10 - 9.5 = 75.5.
    const qreal natural = 10 + std::ceil(lineHeight()) + 5 + 0 + 5 + 19 + 10;
    EXPECT_EQ(card.fittingSize().height(), std::max<qreal>(95, std::ceil(natural)));
    EXPECT_EQ(card.fittingSize().width(), 270);
    // The bottom row keeps 10 from the bottom, the avatar's 5.
    EXPECT_EQ(layout.issueType.center().y(), card.fittingSize().height() - 10 - 19.0 / 2);
}

TEST_F(IssueCardTableCellViewTest, ALongSummaryShowsTwoLinesTheSecondCut)
{
    // Six times 44 characters less the last space, more than two lines of a 270 wide card hold, so
    // the text has to be cut.
    const QString summary
        = QStringLiteral("The quick brown fox jumps over the lazy dog ").repeated(6).trimmed();
    IssueCardTableCellView card;
    card.configure(model(issue(1, QStringLiteral("ABC-1"), summary)), true);
    const Layout &layout = measured(card);
    ASSERT_EQ(layout.summaryLines.size(), 2);
    EXPECT_TRUE(layout.summaryLines.at(1).endsWith(QChar(0x2026))) << qPrintable(layout.summaryLines.at(1));
    EXPECT_TRUE(summary.startsWith(layout.summaryLines.at(0)));
    EXPECT_EQ(layout.summary.height(), std::ceil(2 * lineHeight()));
}

TEST_F(IssueCardTableCellViewTest, ChipsFlowInLinesAndAddTheirHeight)
{
    Issue *chipped = issue(1, QStringLiteral("ABC-1"), QStringLiteral("Short"));
    chipped->setEpic(epic(QStringLiteral("Payments"), QStringLiteral("ghx-label-3")));
    for (const char *name : { "backend", "api" })
        chipped->addToLabels(label(QString::fromLatin1(name)));
    IssueCardTableCellView card;
    card.configure(model(chipped), true);
    const Layout &layout = measured(card);
    ASSERT_EQ(layout.chips.size(), 3);
    const QFont chipFont = Appearance::systemFont(12);
    // A chip is as wide as its text plus 24, and 19 high, which agrees with the 24 by 19 of the
    // chip without text at the end.
    EXPECT_EQ(layout.chips.at(0).size(),
        QSizeF(TextHelpers::width(QStringLiteral("Payments"), 19, chipFont) + 24, 19));
    // The labels start a new line after the epic, 5 below it, and flow 5 apart.
    EXPECT_EQ(layout.chips.at(0).topLeft(), QPointF(13, layout.summary.bottom() + 5));
    EXPECT_EQ(layout.chips.at(1).top(), layout.chips.at(0).bottom() + 5);
    EXPECT_EQ(layout.chips.at(1).left(), 13);
    EXPECT_EQ(layout.chips.at(2).left(), layout.chips.at(1).right() + 5);
    // Two lines of 19 with the gap of 5 make 43, the number in the height below. The sum there is
    // 92 plus the summary, so the minimum of 95 plays no part.
    EXPECT_EQ(layout.chipArea.height(), 2 * 19 + 5);
    EXPECT_EQ(card.fittingSize().height(), std::ceil(10 + layout.summary.height() + 5 + 43 + 5 + 19 + 10));

    // Without a view model a chip is 24 by 19.
    IssueCardTableCellView empty;
    EXPECT_EQ(empty.chipSize(0), QSizeF(24, 19));
}

TEST_F(IssueCardTableCellViewTest, BottomRowPriorityAvatarAndFlag)
{
    Issue *one = issue(1, QStringLiteral("ABC-1"));
    User *assignee = User::insertNew(context());
    assignee->setAvatarUrl(QStringLiteral("https://site.test/avatar.png"));
    one->setAssignee(assignee);
    one->setIsFlagged(true);

    IssueCardTableCellView card;
    card.configure(model(one, false), false);
    // A copy, because the variable takes the layout of each later configuration too.
    Layout layout = measured(card);
    EXPECT_FALSE(layout.priority);
    EXPECT_EQ(layout.key.left(), layout.issueType.right() + 3); // the key follows the type icon
    ASSERT_TRUE(layout.avatar && layout.flag);
    // The card is 270 wide, so the avatar ends at 260. The flag keeps 3 from the avatar's left
    // edge, and moves to the avatar's right edge position when there is no avatar.
    EXPECT_EQ(layout.avatar->right(), 270 - 10);
    EXPECT_EQ(layout.avatar->bottom(), layout.size.height() - 5);
    EXPECT_EQ(layout.flag->right(), layout.avatar->left() - 3);
    EXPECT_EQ(card.keyText(), QStringLiteral("ABC-1"));

    // Reused for an unflagged issue without assignee, with the priority shown: the
    // priority is back between the type icon and the key, the flag hidden, no avatar.
    card.prepareForReuse();
    // Reuse clears key and flag at once, before the next issue is configured, so nothing of them
    // can show in between.
    EXPECT_EQ(card.keyText(), QString());
    EXPECT_TRUE(card.isFlagHidden());
    Issue *other = issue(2, QStringLiteral("ABC-2"));
    card.configure(model(other, true), false);
    layout = measured(card);
    ASSERT_TRUE(layout.priority);
    EXPECT_EQ(layout.priority->left(), layout.issueType.right() + 3);
    EXPECT_EQ(layout.key.left(), layout.priority->right() + 3);
    EXPECT_FALSE(layout.avatar);
    EXPECT_FALSE(layout.flag);

    // Flagged without an avatar: the flag stands at the right edge.
    other->setIsFlagged(true);
    card.prepareForReuse();
    card.configure(model(other, true), false);
    layout = measured(card);
    ASSERT_TRUE(layout.flag);
    EXPECT_EQ(layout.flag->right(), 270 - 10);
}

TEST_F(IssueCardTableCellViewTest, LooksFollowTheRowAndOnlyNormalOrEmphasizedBackgroundsChangeThem)
{
    Issue *one = issue(1, QStringLiteral("ABC-1"));
    one->addToLabels(label(QStringLiteral("ui")));
    IssueCardTableCellView card;
    card.configure(model(one), true);
    const QPalette palette;
    ASSERT_EQ(card.chipItems().size(), 1);

    // The emphasized style takes the palette's active selection colours and hands the look on to
    // the chips. The label's text is compared with white itself, not with the palette's selected
    // text.
    card.setBackgroundStyle(IssueCardTableCellView::BackgroundStyle::emphasized);
    EXPECT_FALSE(card.isNormalLook());
    EXPECT_EQ(card.backgroundColor(palette), palette.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(card.summaryColor(palette), palette.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_EQ(card.chipItems().at(0).style(), EpicAndLabelStyle::selected);
    EXPECT_EQ(card.chipItems().at(0).view().textColor(palette), QColor(Qt::white));

    // The order matters: raised and lowered are set while the emphasized look is on, and must
    // leave it on.
    for (auto style : { IssueCardTableCellView::BackgroundStyle::raised,
             IssueCardTableCellView::BackgroundStyle::lowered }) {
        card.setBackgroundStyle(style);
        EXPECT_FALSE(card.isNormalLook());
    }
    // Calling setSelected(true) puts the normal look back on the card and its chips; the selection
    // colours came from the emphasized style.
    card.setSelected(true);
    EXPECT_TRUE(card.isNormalLook());
    EXPECT_EQ(card.backgroundColor(palette), Appearance::color(Appearance::Color::issueBackground, palette));
    EXPECT_EQ(card.chipItems().at(0).style(), EpicAndLabelStyle::normal);
}

TEST_F(IssueCardTableCellViewTest, TheKeyOfASelectedCardStaysReadableOnTheSelectionColour)
{
    IssueCardTableCellView card;
    card.configure(model(issue(1, QStringLiteral("ABC-1"))), true);
    const QList<std::pair<const char *, QPalette>> palettes = selectionPalettes();
    for (const auto &[name, palette] : palettes) {
        card.setBackgroundStyle(IssueCardTableCellView::BackgroundStyle::emphasized);
        const QColor background = card.backgroundColor(palette);
        const QColor key = card.keyColor(palette);
        const QColor summary = card.summaryColor(palette);
        // The selected text, at most as strong as the summary; 4.5 to 1 wherever the
        // selected text itself reaches it.
        EXPECT_EQ(key.rgb(), summary.rgb()) << name;
        // The limit is capped by the summary's own contrast: where that is 3.9 the key needs 3.89,
        // where it is 12 the key needs 4.49. The rgb values are equal, so the key can be weaker
        // only through its alpha; 0.01 allows for rounding.
        EXPECT_GE(contrastOn(key, background), std::min(4.5, contrastOn(summary, background)) - 0.01) << name;
        EXPECT_LE(contrastOn(key, background), contrastOn(summary, background) + 0.01) << name;

        // Unselected, the key keeps the secondary text colour.
        card.setBackgroundStyle(IssueCardTableCellView::BackgroundStyle::normal);
        EXPECT_EQ(card.keyColor(palette), Appearance::color(Appearance::Color::textSecondary, palette)) << name;
    }
    // The secondary text colour the key had on the selection, against the fixed one: the
    // light palette's key went from below 3 to 1 to above 4.5.
    const QPalette light = ScreenshotGallery::lightPalette();
    card.setBackgroundStyle(IssueCardTableCellView::BackgroundStyle::emphasized);
    // Shows that the light palette is a hard case: were the secondary colour readable here, the
    // check after it would prove little.
    EXPECT_LT(contrastOn(Appearance::color(Appearance::Color::textSecondary, light), card.backgroundColor(light)), 3);
    EXPECT_GE(contrastOn(card.keyColor(light), card.backgroundColor(light)), 4.5);
}

TEST_F(IssueCardTableCellViewTest, TheFlagOfASelectedCardStaysVisibleOnTheSelectionColour)
{
    Issue *flagged = issue(1, QStringLiteral("ABC-1"));
    flagged->setIsFlagged(true);
    IssueCardTableCellView card;
    card.configure(model(flagged), true);
    const QList<std::pair<const char *, QPalette>> palettes = selectionPalettes();
    for (const auto &[name, palette] : palettes) {
        // 3 to 1 on the selection, as a graphic needs, wherever the selected text reaches it.
        card.setBackgroundStyle(IssueCardTableCellView::BackgroundStyle::emphasized);
        const QColor background = card.backgroundColor(palette);
        // What the selected text itself reaches, so that the flag is not asked for more contrast
        // than the text has: at 2.5 the flag needs 2.49, and from 3 upwards 2.99.
        const qreal reachable = contrastOn(card.summaryColor(palette), background);
        EXPECT_GE(contrastOn(card.flagColor(palette), background), std::min(3.0, reachable) - 0.01) << name;
        // Unselected, the flag is red.
        card.setBackgroundStyle(IssueCardTableCellView::BackgroundStyle::normal);
        EXPECT_EQ(card.flagColor(palette), IssueCardPainting::flagColor()) << name;
    }
    // The light palette's red on its selection was below 3 to 1; the flag still leans red.
    const QPalette light = ScreenshotGallery::lightPalette();
    card.setBackgroundStyle(IssueCardTableCellView::BackgroundStyle::emphasized);
    const QColor background = card.backgroundColor(light);
    // Plain red must be too weak on this selection, or the next checks would pass without any
    // adjustment of the colour.
    ASSERT_LT(contrastOn(IssueCardPainting::flagColor(), background), 3);
    const QColor flag = card.flagColor(light);
    EXPECT_GE(contrastOn(flag, background), 3);
    EXPECT_GT(flag.red(), flag.blue());

    // The painted flag shows the colour.
    const Layout &parts = measured(card);
    ASSERT_TRUE(parts.flag);
    QImage image(parts.size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    card.paint(&painter, QPointF(0, 0), light);
    painter.end();
    // A point on the flag's cloth, 4 right and 3 down from the corner of its frame. The card is
    // painted at the origin, so layout positions are image pixels.
    const QPoint cloth = QPointF(parts.flag->left() + 4, parts.flag->top() + 3).toPoint();
    EXPECT_EQ(image.pixelColor(cloth).rgb(), flag.rgb());
}

// A row of the backlog and the lists paints its flag as the card does: red, and on the
// selection readable wherever the selected text is.
TEST_F(IssueCardTableCellViewTest, TheFlagOfASelectedRowStaysVisibleOnTheSelectionColour)
{
    Issue *flagged = issue(1, QStringLiteral("ABC-1"));
    flagged->setIsFlagged(true);
    IssueTableCellView row;
    row.configure(std::make_shared<IssueTableCellViewModel>(flagged, true, true, false, true), true);
    // The row is laid out for a width given here, and is painted below into a rectangle of the
    // resulting size, so that its parts lie where the layout says.
    const IssueTableCellView::Layout parts = row.layout(600);
    ASSERT_TRUE(parts.flag);
    const QPoint cloth = QPointF(parts.flag->left() + 4, parts.flag->top() + 3).toPoint();
    // Paints the row over its expected background and returns one pixel of the flag, so the test
    // judges what is painted instead of asking the row for a colour.
    const auto paintedFlag = [&](const QColor &background, const QPalette &palette) {
        QImage image(parts.size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        QPainter painter(&image);
        row.paint(&painter, QRectF(QPointF(0, 0), parts.size), palette);
        painter.end();
        return image.pixelColor(cloth);
    };
    const QList<std::pair<const char *, QPalette>> palettes = selectionPalettes();
    for (const auto &[name, palette] : palettes) {
        // False stands for the selected look and true for the normal one, so the flag is judged on
        // the highlight colour first and on the issue background afterwards.
        row.updateColors(false);
        const QColor selection = palette.color(QPalette::Active, QPalette::Highlight);
        const qreal reachable = contrastOn(palette.color(QPalette::Active, QPalette::HighlightedText), selection);
        EXPECT_GE(contrastOn(paintedFlag(selection, palette), selection), std::min(3.0, reachable) - 0.01) << name;
        row.updateColors(true);
        const QColor plain = Appearance::color(Appearance::Color::issueBackground, palette);
        EXPECT_EQ(paintedFlag(plain, palette).rgb(), IssueCardPainting::flagColor().rgb()) << name;
    }
}

// The site's icons on a card, selected or not, in either palette: the grey of a Low priority
// stands out at 3 to 1 (on a plate where the card's colour would swallow it); an icon that
// stands out by itself gets no plate.
TEST_F(IssueCardTableCellViewTest, APriorityIconStandsOutOnEveryCardBackground)
{
    // A bar of 10 by 6 in a transparent square of 16: the empty border is where a plate behind the
    // icon would show.
    const auto icon = [](const QColor &colour) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(QRect(3, 5, 10, 6), colour);
        return image;
    };
    const QImage low = icon(QColor(112, 112, 112));
    const QImage highest = icon(QColor(205, 19, 23));
    IssueCardTableCellView card;
    card.configure(model(issue(1, QStringLiteral("ABC-1"))), true);
    const QRectF frame(10, 10, 16, 16);
    for (const auto &[name, palette] : selectionPalettes()) {
        for (const auto style : { IssueCardTableCellView::BackgroundStyle::normal,
                 IssueCardTableCellView::BackgroundStyle::emphasized }) {
            card.setBackgroundStyle(style);
            const QColor background = card.backgroundColor(palette);
            QImage painted(36, 36, QImage::Format_ARGB32);
            painted.fill(background);
            QPainter painter(&painted);
            // The background is passed in because the need for a plate depends on what lies under
            // the icon.
            IssueCardPainting::drawImage(&painter, frame, low, false, palette, false, background);
            painter.end();
            const bool selected = style == IssueCardTableCellView::BackgroundStyle::emphasized;
            EXPECT_GE(inkContrast(painted, frame.toRect()), 3) << name << (selected ? " selected" : "");
        }
    }
    // Red on a white card stands out by itself: no plate, the card shows around the icon.
    card.setBackgroundStyle(IssueCardTableCellView::BackgroundStyle::normal);
    const QPalette light = ScreenshotGallery::lightPalette();
    QImage painted(36, 36, QImage::Format_ARGB32);
    painted.fill(card.backgroundColor(light));
    QPainter painter(&painted);
    IssueCardPainting::drawImage(&painter, frame, highest, false, light, false, card.backgroundColor(light));
    painter.end();
    // One pixel in from the frame's corner the icon is transparent, so a plate there would change
    // the colour of the card.
    EXPECT_EQ(painted.pixelColor(11, 11), card.backgroundColor(light));
}

TEST_F(IssueCardTableCellViewTest, PreferredWidthIsTheTableWidthLessThirtyNeverLessAgain)
{
    IssueCardTableCellView card;
    card.updatePreferredMaxLayoutWidth(400);
    // The same width twice: the 30 are taken from the table's width each time and not from the
    // last result, which would give 340.
    card.updatePreferredMaxLayoutWidth(400);
    EXPECT_EQ(card.mainContentPreferredMaxLayoutWidth, 370);
    // Measured through the cell protocol, a table of 400 lays the card out at 367.
    card.configure(model(issue(1, QStringLiteral("ABC-1"))), true);
    // Measuring through the protocol replaces the width set before, so the card is 367 wide here
    // and not 370.
    DynamicHeightTableViewCell::heightOfRow(card, 400, true);
    EXPECT_EQ(card.layout().size.width(), 367);
}

TEST(EpicAndLabelCollectionViewItem, LabelAndEpicChipsInBothStyles)
{
    const QPalette palette;
    const QColor textPrimary = Appearance::color(Appearance::Color::textPrimary, palette);
    EpicAndLabelCollectionViewItem labelChip;
    labelChip.configure(QStringLiteral("ui"), EpicAndLabelColorScheme::labelScheme(), false);
    EXPECT_EQ(labelChip.view().textColor(palette), textPrimary);
    EXPECT_EQ(labelChip.view().borderColor(palette), textPrimary);
    // Clear is a colour with alpha 0, so the optional holds a value; a scheme without a colour, as
    // below, gives none.
    EXPECT_EQ(labelChip.view().backgroundColor(palette)->alpha(), 0);
    EXPECT_EQ(labelChip.view().cornerRadius(), 9.5);
    // Changing the style alone is enough; text and border take the selected colours without
    // another configure().
    labelChip.setStyle(EpicAndLabelStyle::selected);
    EXPECT_EQ(labelChip.view().textColor(palette), QColor(Qt::white));
    EXPECT_EQ(labelChip.view().borderColor(palette), QColor(Qt::white));

    EpicAndLabelColorScheme none;
    none.textColor = std::nullopt;
    none.backgroundColor = std::nullopt;
    none.borderColor = std::nullopt;
    EpicAndLabelCollectionViewItem bare;
    bare.configure(QStringLiteral("x"), none, false);
    EXPECT_FALSE(bare.view().textColor(palette) || bare.view().backgroundColor(palette)
        || bare.view().borderColor(palette));
    // Painting a chip without colours paints nothing.
    QImage image(40, 19, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    bare.view().paint(&painter, QRectF(0, 0, 40, 19), palette);
    painter.end();
    // The image starts transparent, so a fill would leave alpha at the chip's centre.
    EXPECT_EQ(image.pixelColor(20, 9).alpha(), 0);
}

// Records the reported issues in order, so that a test can see both which issue was clicked and
// how often.
class RecordingInlineDelegate final : public IssueCardInlineViewDelegate
{
public:
    void inlineCardClicked(Issue *issue) override { clicked.append(issue); }
    QList<Issue *> clicked;
};

TEST_F(IssueCardTableCellViewTest, AnInlineCardShowsItsStatusFadesWhenDoneAndReportsClicks)
{
    Issue *one = issue(3, QStringLiteral("ABC-3"));
    one->setStatus(status(3, QStringLiteral("In Progress"), QStringLiteral("indeterminate")));
    IssueCardInlineView inlineCard;
    inlineCard.resize(300, 100);
    // The first switch adds the status to the key text: with it the text is ABC-3: In Progress,
    // without it ABC-3 alone.
    inlineCard.configure(model(one), true, true);
    EXPECT_EQ(inlineCard.card().keyText(), QStringLiteral("ABC-3: In Progress"));
    EXPECT_EQ(inlineCard.cardOpacity(), 1.0);
    EXPECT_GE(inlineCard.heightForWidth(300), 95);

    RecordingInlineDelegate delegate;
    inlineCard.delegate = &delegate;
    QTest::mousePress(&inlineCard, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(inlineCard.card().isNormalLook());
    // Released outside the card: still a click.
    QTest::mouseRelease(&inlineCard, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_TRUE(inlineCard.card().isNormalLook());
    EXPECT_EQ(delegate.clicked, QList<Issue *> { one });

    // The category key done is what fades the card to 0.7; the first status had the key
    // indeterminate and left it at full opacity.
    one->setStatus(status(5, QStringLiteral("Done"), QStringLiteral("done")));
    inlineCard.configure(model(one), false, true);
    EXPECT_EQ(inlineCard.cardOpacity(), 0.7);
    EXPECT_EQ(inlineCard.card().keyText(), QStringLiteral("ABC-3"));

    // Without a view model a click only changes the colours.
    IssueCardInlineView emptyCard;
    emptyCard.configure(nullptr, true, true);
    // Key and status are both empty, and only the separator between them is left.
    EXPECT_EQ(emptyCard.card().keyText(), QStringLiteral(": "));
    emptyCard.delegate = &delegate;
    QTest::mouseClick(&emptyCard, Qt::LeftButton);
    // Still the one click of the first card: both cards share the delegate, and the empty one
    // reported nothing.
    EXPECT_EQ(delegate.clicked.size(), 1);
}

TEST_F(IssueCardTableCellViewTest, AnInlineCardConfiguredAgainShowsWhatItsIssueNowHas)
{
    // The inline card is configured again in place, without being reused: a priority hidden
    // by the settings or a missing avatar must not stay hidden once they are there.
    Issue *one = issue(4, QStringLiteral("ABC-4"));
    IssueCardInlineView inlineCard;
    inlineCard.configure(model(one, false), false, false);
    EXPECT_FALSE(inlineCard.card().showsPriority());
    EXPECT_FALSE(inlineCard.card().showsAvatar());

    User *assignee = User::insertNew(context());
    assignee->setAvatarUrl(QStringLiteral("https://site.test/avatar.png"));
    one->setAssignee(assignee);
    // The same view gets a new model without prepareForReuse() in between, so configure() must set
    // the visibility of these parts both ways and not only hide them.
    inlineCard.configure(model(one, true), false, false);
    EXPECT_TRUE(inlineCard.card().showsPriority());
    EXPECT_TRUE(inlineCard.card().showsAvatar());
}

TEST_F(IssueCardTableCellViewTest, PaintsOffscreenAtItsMeasuredHeight)
{
    Issue *one = issue(1, QStringLiteral("ABC-1"), QStringLiteral("Paint me"));
    one->setEpic(epic(QStringLiteral("Payments"), QStringLiteral("ghx-label-6")));
    IssueCardTableCellView card;
    card.configure(model(one), true);
    const Layout &layout = measured(card);
    const QPalette palette;
    // Ten larger than the card each way: painting at (5, 5) leaves a margin of about 5 all round,
    // where stray paint would show.
    QImage image(
        int(layout.size.width()) + 10, int(layout.size.height()) + 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    card.paint(&painter, QPointF(5, 5), palette);
    painter.end();
    // The card's fill inside, the epic chip's colour on the chip, nothing past the card.
    EXPECT_EQ(image.pixelColor(5 + 2, 5 + int(layout.size.height()) - 3),
        Appearance::color(Appearance::Color::issueBackground, palette));
    // The first 5, 5 is the paint offset. The 7 moves the sample down from the chip's centre to
    // 16.5 of its 19, clear of the middle of the text.
    const QPointF chip = layout.chips.at(0).center() + QPointF(5, 5) + QPointF(0, 7);
    // Compared by name, as eight-bit channels, because a colour given in fractions need not equal
    // the painted pixel exactly. The expected colour is the background for the key ghx-label-6.
    EXPECT_EQ(
        image.pixelColor(chip.toPoint() - QPoint(0, 0)).name(), QColor::fromRgbF(0.47f, 0.95f, 0.75f).name());
    EXPECT_EQ(image.pixelColor(image.width() - 1, 0).alpha(), 0);
}

} // namespace
