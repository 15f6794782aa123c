/*
 * Fills, measures and paints one issue row without a widget of its own. Configuring makes one chip
 * item for each entry of the view model and loads the remaining texts, flags and image addresses
 * into the cell content. The layout works out rectangles from that state and a width without
 * changing anything, and painting asks for the layout anew each time and draws into those
 * rectangles. The normal or selected look is kept in one flag that is read while painting, except
 * by the chips, which hold a style of their own that has to be kept in step with it.
 */
#include "IssueCollections/Views/IssueTableCellView.h"

#include "IssueCollections/IssueTableCellViewModel.h"
#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "IssueCollections/Views/IssueCardPainting.h"
#include "Model/Issue.h"
#include "UI/Appearance.h"
#include "UI/TextHelpers.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal inset = 20;
constexpr qreal iconSide = 15;
constexpr qreal iconSpacing = 3;
constexpr qreal avatarSide = 22;
constexpr QSizeF flagSize { 11, 13 };
constexpr qreal lineSpacing = 3;
// Chips narrower than this are left out rather than cut.
constexpr qreal smallestChip = 40;

// Shared by the layout, which breaks the summary into lines, and the painting, which draws them:
// with two different fonts the broken lines would no longer fit their width.
QFont summaryFont()
{
    return Appearance::font(Appearance::FontFace::regular, IssueTableCellView::summaryFontSize);
}

QFont keyFont()
{
    return Appearance::font(Appearance::FontFace::regular, IssueTableCellView::keyFontSize);
}

} // namespace

IssueTableCellView::IssueTableCellView() = default;

IssueTableCellView::~IssueTableCellView() = default;

// A null view model is allowed: it gives no chips, and the content is loaded from null. The chips
// start in the look the cell has now, so a selected cell that is configured again gets selected
// chips. The loader is handed on here, so it has to be set before this call to take part in the
// loading.
void IssueTableCellView::configure(std::shared_ptr<IssueTableCellViewModel> viewModel, bool hideImages)
{
    m_viewModel = std::move(viewModel);
    m_chipItems.clear();
    const int count = m_viewModel ? int(m_viewModel->collectionViewItems().size()) : 0;
    for (int i = 0; i < count; ++i) {
        EpicAndLabelCollectionViewItem item;
        item.configure(m_viewModel->collectionViewItems().at(i).text, m_viewModel->colorScheme(i), !m_normalLook);
        m_chipItems.append(item);
    }
    m_content.load(m_viewModel.get(), hideImages, m_images);
}

void IssueTableCellView::prepareForReuse()
{
    m_viewModel.reset();
    m_chipItems.clear();
    m_content = IssueCellContent();
}

// The chips are restyled here because they keep their own style; texts, images and flag pick up
// the flag at the next paint. Nothing here asks for that paint.
void IssueTableCellView::updateColors(bool normal)
{
    m_normalLook = normal;
    for (auto &item : m_chipItems)
        item.setStyle(normal ? EpicAndLabelCollectionViewItemView::Style::normal
                             : EpicAndLabelCollectionViewItemView::Style::selected);
}

// The text comes from the view model, whose entries have the same indexes as the chip items. An
// index out of range, or no view model, measures an empty text instead of failing.
QSizeF IssueTableCellView::chipSize(int index) const
{
    const bool valid = m_viewModel && index >= 0 && index < m_viewModel->collectionViewItems().size();
    const QString text = valid ? m_viewModel->collectionViewItems().at(index).text : QString();
    return QSizeF(
        TextHelpers::width(text, chipHeight, Appearance::systemFont(EpicAndLabelCollectionViewItemView::fontSize)) + 24,
        chipHeight);
}

IssueTableCellView::Layout IssueTableCellView::layout(qreal width) const
{
    Layout result;
    result.size = QSizeF(width, height);
    const QFontMetricsF summaryMetrics(summaryFont());
    // Never below 1, so that a row narrower than both insets (width 30 would give -10) still has a
    // positive width to break lines in.
    const qreal textWidth = std::max<qreal>(1, width - 2 * inset);
    result.summaryLines = IssueCardPainting::summaryLines(m_content.summaryText, summaryFont(), textWidth);
    const qreal lineHeight = summaryMetrics.height() + lineSpacing;
    result.summary = QRectF(inset, inset, textWidth, std::ceil(lineHeight * result.summaryLines.size()));

    // The bottom row hangs from the fixed height, not from the summary: 100 - 20 - 15 puts the
    // icons at 65, however many lines the summary has.
    const qreal iconTop = height - inset - iconSide;
    qreal x = inset;
    result.issueType = QRectF(x, iconTop, iconSide, iconSide);
    x += iconSide + iconSpacing;
    // Without a priority the key moves up into its place: it starts at 38 instead of 56.
    if (m_content.showsPriority) {
        result.priority = QRectF(x, iconTop, iconSide, iconSide);
        x += iconSide + iconSpacing;
    }
    // Two up centres the 19 high key and chips on the 15 high icons: 63 to 82 and 65 to 80 both
    // have their middle at 72.5. The avatar and the flag are centred on that same line.
    const qreal rowTop = iconTop - 2;
    result.key = QRectF(x, rowTop, std::ceil(QFontMetricsF(keyFont()).horizontalAdvance(m_content.keyText)), chipHeight);

    // The right edge is used up from the outside in. At width 400 it starts at 380; an avatar
    // takes 358 to 380 and leaves 355, a flag then takes 344 to 355, and the chips must end at
    // 334.
    qreal right = width - inset;
    const qreal avatarTop = iconTop + iconSide / 2 - avatarSide / 2;
    if (m_content.showsAvatar && !m_content.hideImages) {
        result.avatar = QRectF(right - avatarSide, avatarTop, avatarSide, avatarSide);
        right -= avatarSide + iconSpacing;
    }
    if (!m_content.flagHidden) {
        result.flag = QRectF(QPointF(right - flagSize.width(), avatarTop + (avatarSide - flagSize.height()) / 2), flagSize);
        right -= flagSize.width();
    }

    // The chips flow along the one line between the key and the right edge's icons.
    qreal chipX = result.key.right() + 10;
    const qreal chipsEnd = right - 10;
    for (int i = 0; i < m_chipItems.size(); ++i) {
        const QSizeF size = chipSize(i);
        const qreal room = chipsEnd - chipX;
        // A chip needs its full width or 40, whichever is less: one 30 wide is shown only whole,
        // one 120 wide is cut to the room left as long as that is at least 40.
        if (room < std::min(size.width(), smallestChip))
            break;
        result.chips.append(QRectF(chipX, rowTop, std::min(size.width(), room), chipHeight));
        // Moves on by the full width even when the chip was cut. That passes the end, so the next
        // round finds no room and stops: a cut chip is the last one, and the rectangles match the
        // first chip items index by index.
        chipX += size.width() + 5;
    }
    return result;
}

void IssueTableCellView::drawImage(QPainter *painter, const QRectF &frame, const std::optional<QUrl> &url,
    const QPalette &palette, bool round) const
{
    // The colour the image stands on: the highlight when the row is selected, the issue background
    // otherwise.
    const QColor background = m_normalLook ? Appearance::color(Appearance::Color::issueBackground, palette)
                                           : palette.color(QPalette::Active, QPalette::Highlight);
    m_content.drawImage(painter, frame, url, palette, round, background, m_images);
}

void IssueTableCellView::paint(QPainter *painter, const QRectF &rect, const QPalette &palette) const
{
    const Layout parts = layout(rect.width());
    // The font, pen, translation and render hint set below belong to the caller's painter, so they
    // are put back at the end.
    painter->save();
    painter->translate(rect.topLeft());
    painter->setRenderHint(QPainter::Antialiasing);

    // Colours come from the active group, so a row looks the same when its window loses focus.
    const QColor text = m_normalLook ? palette.color(QPalette::Active, QPalette::Text)
                                     : palette.color(QPalette::Active, QPalette::HighlightedText);
    painter->setFont(summaryFont());
    painter->setPen(text);
    // Has to stay the same sum as in the layout, or the lines drift out of the summary's
    // rectangle.
    const qreal lineHeight = QFontMetricsF(summaryFont()).height() + lineSpacing;
    for (int i = 0; i < parts.summaryLines.size(); ++i) {
        const QRectF line(parts.summary.left(), parts.summary.top() + i * lineHeight, parts.summary.width(), lineHeight);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, parts.summaryLines.at(i));
    }

    drawImage(painter, parts.issueType, m_content.issueTypeURL, palette, false);
    if (parts.priority)
        drawImage(painter, *parts.priority, m_content.priorityURL, palette, false);
    painter->setFont(keyFont());
    QColor keyColor = Appearance::color(Appearance::Color::textSecondary, palette);
    if (!m_normalLook) {
        keyColor = palette.color(QPalette::Active, QPalette::HighlightedText);
        keyColor.setAlphaF(0.8f);
    }
    painter->setPen(keyColor);
    painter->drawText(parts.key, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_content.keyText);
    for (int i = 0; i < parts.chips.size(); ++i)
        m_chipItems.at(i).view().paint(painter, parts.chips.at(i), palette);
    if (parts.avatar)
        drawImage(painter, *parts.avatar, m_content.avatarURL, palette, true);
    if (parts.flag) {
        IssueCardPainting::drawFlag(painter, *parts.flag,
            m_normalLook ? IssueCardPainting::flagColor()
                         : IssueCardPainting::flagColor(palette.color(QPalette::Active, QPalette::Highlight), text));
    }
    painter->restore();
}
