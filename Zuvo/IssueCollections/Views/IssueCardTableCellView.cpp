/*
 * Lays out and paints one issue as a card. configure() takes a view model, builds the chip items
 * and loads the texts and image addresses into m_content; layout() turns these and the preferred
 * width into rectangles in the card's own coordinates, and paint() draws them at an origin.
 * Configuring, reuse and a new width clear m_layoutValid, and the next layout() call measures
 * again. The card's own colours are worked out from the palette and the current look while
 * painting, so a change of look needs no new layout.
 */
#include "IssueCollections/Views/IssueCardTableCellView.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "IssueCollections/Views/IssueCardPainting.h"
#include "Model/Issue.h"
#include "UI/Appearance.h"
#include "UI/TextHelpers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal margin = 10;
constexpr qreal gap = 5;
constexpr qreal bottomRowHeight = 19;
constexpr qreal iconSide = 15;
constexpr qreal stackSpacing = 3;
constexpr qreal avatarSide = 22;
constexpr QSizeF flagSize { 11, 13 };
constexpr qreal cornerRadius = 5;

QFont summaryFont()
{
    return Appearance::font(Appearance::FontFace::regular, IssueCardTableCellView::summaryFontSize);
}

QFont keyFont()
{
    return Appearance::font(Appearance::FontFace::regular, IssueCardTableCellView::keyFontSize);
}

} // namespace

IssueCardTableCellView::IssueCardTableCellView()
{
    m_flowLayout.delegate = this;
    m_flowLayout.contentPadding = { 0, 0 };
    m_flowLayout.cellsPadding = { 5, 5 };
}

IssueCardTableCellView::~IssueCardTableCellView() = default;

void IssueCardTableCellView::setImageLoader(IssueCardImageLoader *images)
{
    m_images = images;
}

void IssueCardTableCellView::configure(
    std::shared_ptr<IssueCardTableCellViewModel> viewModel, bool hideImages)
{
    m_viewModel = std::move(viewModel);
    reloadChips();
    m_content.load(m_viewModel.get(), hideImages, m_images);
    m_layoutValid = false;
}

void IssueCardTableCellView::prepareForReuse()
{
    // Dropped first, so that reloadChips() counts no items and leaves the list empty.
    m_viewModel.reset();
    reloadChips();
    // A default content hides the images and the flag. The loader, the width and the look are not
    // touched and carry over to the next row.
    m_content = IssueCellContent();
    m_layoutValid = false;
}

void IssueCardTableCellView::reloadChips()
{
    m_chipItems.clear();
    const int count = m_viewModel ? int(m_viewModel->collectionViewItems().size()) : 0;
    for (int i = 0; i < count; ++i)
        m_chipItems.append(makeChipItem(i));
    m_layoutValid = false;
}

EpicAndLabelCollectionViewItem IssueCardTableCellView::makeChipItem(int index) const
{
    // An index outside the items gives an empty chip in the label scheme instead of reading past
    // the list. The selected look comes from the background style, so a style set before
    // configure() reaches the chips made there.
    EpicAndLabelCollectionViewItem item;
    const bool valid = m_viewModel && index >= 0 && index < m_viewModel->collectionViewItems().size();
    item.configure(valid ? m_viewModel->collectionViewItems().at(index).text : QString(),
        valid ? m_viewModel->colorScheme(index) : EpicAndLabelColorScheme::labelScheme(),
        m_backgroundStyle == BackgroundStyle::emphasized);
    return item;
}

QSizeF IssueCardTableCellView::chipSize(int index) const
{
    const bool valid = m_viewModel && index >= 0 && index < m_viewModel->collectionViewItems().size();
    const QString text = valid ? m_viewModel->collectionViewItems().at(index).text : QString();
    return QSizeF(TextHelpers::width(
                      text, chipHeight, Appearance::systemFont(EpicAndLabelCollectionViewItemView::fontSize))
            + 24,
        chipHeight);
}

bool IssueCardTableCellView::startsNewLine(int index) const
{
    return m_viewModel && index >= 0 && index < m_viewModel->collectionViewItems().size()
        && m_viewModel->startsNewLine(index);
}

void IssueCardTableCellView::updatePreferredMaxLayoutWidth(qreal width)
{
    // A table 460 wide leaves 430 for the card. Nothing is measured here; the next layout() does
    // it.
    mainContentPreferredMaxLayoutWidth = width - widthInset;
    m_layoutValid = false;
}

void IssueCardTableCellView::invalidateIntrinsicContentSize()
{
    m_layoutValid = false;
    layout();
}

void IssueCardTableCellView::updateColors(bool normal)
{
    m_normalLook = normal;
    for (auto &item : m_chipItems)
        item.setStyle(normal ? EpicAndLabelCollectionViewItemView::Style::normal
                             : EpicAndLabelCollectionViewItemView::Style::selected);
}

void IssueCardTableCellView::setBackgroundStyle(BackgroundStyle style)
{
    m_backgroundStyle = style;
    if (style == BackgroundStyle::normal)
        updateColors(true);
    else if (style == BackgroundStyle::emphasized)
        updateColors(false);
}

QColor IssueCardTableCellView::backgroundColor(const QPalette &palette) const
{
    // Taken from the Active group whatever the window's state, so a selected card keeps its
    // highlight when the window loses focus. summaryColor() does the same.
    return m_normalLook ? Appearance::color(Appearance::Color::issueBackground, palette)
                        : palette.color(QPalette::Active, QPalette::Highlight);
}

QColor IssueCardTableCellView::summaryColor(const QPalette &palette) const
{
    return m_normalLook ? palette.color(QPalette::Active, QPalette::Text)
                        : palette.color(QPalette::Active, QPalette::HighlightedText);
}

QColor IssueCardTableCellView::keyColor(const QPalette &palette) const
{
    if (m_normalLook)
        return Appearance::color(Appearance::Color::textSecondary, palette);
    // The secondary text colour would be dark on the selection colour: the selected text,
    // as faint as its contrast allows.
    const QColor background = backgroundColor(palette);
    QColor key = summaryColor(palette);
    // Tries opacities from 0.70 to 0.95 and takes the faintest that passes. The contrast of a
    // translucent colour depends on what lies beneath, hence the blend first: if 0.70 gives 4.1
    // and 0.75 gives 4.6, the key is drawn at 0.75.
    for (int percent = 70; percent < 100; percent += 5) {
        key.setAlphaF(float(percent / 100.0));
        if (IssueCardPainting::contrastRatio(IssueCardPainting::composed(key, background), background) >= minimumKeyContrast)
            return key;
    }
    // No step passed: full opacity is the most this text colour can offer, even below the minimum.
    key.setAlphaF(1);
    return key;
}

QColor IssueCardTableCellView::flagColor(const QPalette &palette) const
{
    if (m_normalLook)
        return IssueCardPainting::flagColor();
    return IssueCardPainting::flagColor(backgroundColor(palette), summaryColor(palette), minimumFlagContrast);
}

// The returned reference is to m_layout itself, so a later measuring changes what the caller sees
// through it.
const IssueCardTableCellView::Layout &IssueCardTableCellView::layout()
{
    if (m_layoutValid)
        return m_layout;
    const qreal width = mainContentPreferredMaxLayoutWidth;
    Layout result;
    const QFontMetricsF summaryMetrics(summaryFont());
    // At least 1, so that a narrow width does not ask for lines of zero or negative width.
    result.summaryLines
        = IssueCardPainting::summaryLines(m_content.summaryText, summaryFont(), std::max<qreal>(1, width - 2 * margin));
    result.summary = QRectF(margin, margin, std::max<qreal>(0, width - 2 * margin),
        std::ceil(summaryMetrics.lineSpacing() * result.summaryLines.size()));

    const qreal chipLeft = margin + 3;
    const qreal chipWidth = std::max<qreal>(0, width - margin - chipLeft);
    // Has to come before contentSize() and cachedLayoutAttributes(), which are read below as the
    // result for this width.
    m_flowLayout.prepareLayout(chipWidth, int(m_chipItems.size()));
    const qreal chipTop = result.summary.bottom() + gap;
    const qreal chipAreaHeight = m_chipItems.isEmpty() ? 0 : m_flowLayout.contentSize().height();
    result.chipArea = QRectF(chipLeft, chipTop, chipWidth, chipAreaHeight);
    for (const QRectF &frame : m_flowLayout.cachedLayoutAttributes())
        result.chips.append(frame.translated(chipLeft, chipTop));

    const qreal rowTop = result.chipArea.bottom() + gap;
    // With a summary 34 high and chips 19 high, rowTop is 10 + 34 + 5 + 19 + 5 = 73 and the card
    // 73 + 19 + 10 = 102 high. Without chips both gaps stay and the sum is 83, so the minimum of
    // 95 applies.
    const qreal height = std::max<qreal>(minimumHeight, std::ceil(rowTop + bottomRowHeight + margin));
    result.size = QSizeF(width, height);

    // The bottom row stands at the card's bottom, which a short card pushes down to 95.
    const qreal row = height - margin - bottomRowHeight;
    // x moves right past each icon: type at 10, priority at 28, key at 46. Without the priority
    // the key moves up to 28.
    qreal x = margin;
    const qreal iconTop = row + (bottomRowHeight - iconSide) / 2;
    result.issueType = QRectF(x, iconTop, iconSide, iconSide);
    x += iconSide + stackSpacing;
    if (m_content.showsPriority) {
        result.priority = QRectF(x, iconTop, iconSide, iconSide);
        x += iconSide + stackSpacing;
    }
    const QFontMetricsF keyMetrics(keyFont());
    result.key = QRectF(x, row, std::ceil(keyMetrics.horizontalAdvance(m_content.keyText)), bottomRowHeight);

    qreal right = width - margin;
    // The right side ends 5 above the card's bottom and fills from the right. On a card 430 wide
    // the flag's left edge is at 384 beside an avatar, at 409 without one.
    const qreal rightRowBottom = height - gap;
    if (m_content.showsAvatar) {
        result.avatar = QRectF(right - avatarSide, rightRowBottom - avatarSide, avatarSide, avatarSide);
        right -= avatarSide + stackSpacing;
    }
    if (!m_content.flagHidden) {
        result.flag = QRectF(
            QPointF(right - flagSize.width(), rightRowBottom - 22 + (22 - flagSize.height()) / 2), flagSize);
    }
    m_layout = result;
    m_layoutValid = true;
    return m_layout;
}

void IssueCardTableCellView::drawImage(QPainter *painter, const QRectF &frame, const std::optional<QUrl> &url,
    const QPalette &palette, bool round) const
{
    m_content.drawImage(painter, frame, url, palette, round, backgroundColor(palette), m_images);
}

QPixmap IssueCardTableCellView::cardBackground(const QSizeF &size, const QPalette &palette, qreal ratio) const
{
    // The soft shadow reaches 3 beyond the card on its left, 5 below it.
    constexpr qreal reach = 5;
    const QColor fill = backgroundColor(palette);
    // On a dark window the shadow does not show; a thin border keeps the card apart.
    const std::optional<QColor> edge = m_normalLook && Appearance::isDark(palette)
        ? std::optional<QColor>(Appearance::color(Appearance::Color::border, palette))
        : std::nullopt;
    // The key names all that the picture depends on: size, fill, border and pixel ratio.
    // QPixmapCache is shared by the whole application, hence the prefix. A new input to the
    // drawing has to join the key, or a card could get another state's picture.
    const QString key = QStringLiteral("IssueCardBackground:%1x%2:%3:%4:%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(fill.rgba(), 0, 16)
                            .arg(edge ? edge->rgba() : 0, 0, 16)
                            .arg(ratio);
    QPixmap background;
    if (QPixmapCache::find(key, &background))
        return background;
    // Leaves room for the shadow on all sides, in device pixels: 430 by 95 at a ratio of 2 becomes
    // 880 by 210. With the ratio set, the drawing below keeps to the card's units.
    background = QPixmap(((size + QSizeF(2 * reach, 2 * reach)) * ratio).toSize());
    background.setDevicePixelRatio(ratio);
    background.fill(Qt::transparent);
    QPainter painter(&background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(reach, reach);
    const QRectF card(QPointF(0, 0), size);
    // Three stacked layers soften the edge, each larger and fainter than the last: they end 3, 4
    // and 5 below the card with alphas of 7, 5 and 3. The third uses up the whole reach.
    for (int i = 1; i <= 3; ++i) {
        QPainterPath shadow;
        shadow.addRoundedRect(
            card.translated(-1, 2).adjusted(-i + 1, -i + 2, i - 1, i), cornerRadius + i, cornerRadius + i);
        painter.fillPath(shadow, QColor(0, 0, 0, 9 - 2 * i));
    }
    QPainterPath body;
    body.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.fillPath(body, fill);
    if (edge) {
        QPainterPath outline;
        outline.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
        painter.strokePath(outline, QPen(*edge, 1));
    }
    // Painting ends before the pixmap is handed on, since copying one that is still being painted
    // on duplicates its pixels.
    painter.end();
    QPixmapCache::insert(key, background);
    return background;
}

void IssueCardTableCellView::paint(QPainter *painter, const QPointF &origin, const QPalette &palette)
{
    const Layout &parts = layout();
    painter->save();
    painter->translate(origin);
    painter->setRenderHint(QPainter::Antialiasing);

    // A soft shadow below the card, then the card.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    const QPixmap background = cardBackground(parts.size, palette, ratio);
    // The offset is minus the reach in cardBackground(); the two have to change together to keep
    // fill and contents aligned.
    painter->drawPixmap(QPointF(-5, -5), background);

    painter->setFont(summaryFont());
    painter->setPen(summaryColor(palette));
    const qreal lineHeight = QFontMetricsF(summaryFont()).lineSpacing();
    for (int i = 0; i < parts.summaryLines.size(); ++i) {
        const QRectF line(
            parts.summary.left(), parts.summary.top() + i * lineHeight, parts.summary.width(), lineHeight);
        painter->drawText(
            line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts.summaryLines.at(i));
    }

    for (int i = 0; i < m_chipItems.size() && i < parts.chips.size(); ++i)
        m_chipItems.at(i).view().paint(painter, parts.chips.at(i), palette);

    drawImage(painter, parts.issueType, m_content.issueTypeURL, palette, false);
    // A place does not imply an address: with a place but no address, drawImage() leaves the spot
    // empty.
    if (parts.priority)
        drawImage(painter, *parts.priority, m_content.priorityURL, palette, false);
    painter->setFont(keyFont());
    painter->setPen(keyColor(palette));
    painter->drawText(parts.key, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_content.keyText);
    if (parts.avatar)
        drawImage(painter, *parts.avatar, m_content.avatarURL, palette, true);
    if (parts.flag)
        IssueCardPainting::drawFlag(painter, *parts.flag, flagColor(palette));
    painter->restore();
}
