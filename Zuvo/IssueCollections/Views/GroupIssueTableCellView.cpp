/*
 * Holds the texts and flags of one group's header row and draws them. configure() settles the
 * title, the wording of the count, the badge and the state of the button; layout() works out the
 * rectangles of these parts for a given row, and paint() draws into just those. layout() stores
 * nothing, so whoever needs the button's place gets the one painted by passing the same rectangle.
 */
#include "IssueCollections/Views/GroupIssueTableCellView.h"

#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal inset = 20;
constexpr qreal gap = 10;
constexpr qreal badgePadding = 6;

// layout() measures and paint() draws with the fonts of these three functions; a font changed in
// one place only would no longer fit its rectangle.
QFont titleFont()
{
    QFont font = Appearance::font(Appearance::FontFace::semibold, 14);
    font.setBold(true);
    return font;
}

QFont countFont()
{
    return Appearance::font(Appearance::FontFace::regular, 13);
}

QFont badgeFont()
{
    return Appearance::font(Appearance::FontFace::regular, 12);
}

} // namespace

QString GroupIssueTableCellView::addIssueToolTip()
{
    //% "Create an issue in this group"
    return DataKitStrings::localized(QT_TRID_NOOP("GroupIssueTableCellView_addIssue_tooltip"), "Create an issue in this group");
}

void GroupIssueTableCellView::configure(const QString &title, int count, bool isAddIssueEnabled,
    bool isAddIssueHidden, const std::optional<Badge> &badge)
{
    //% "No value"
    m_title = title.isEmpty()
        ? DataKitStrings::localized(QT_TRID_NOOP("GroupIssueTableCellView_no_value"), "No value")
        : title;
    // None and one have strings of their own; any other count fills the %1 of the plural, as in "4
    // issues".
    if (count == 0) {
        // An empty sprint's section still stands, to take drops: it says it is empty.
        //% "No issues"
        m_count = DataKitStrings::localized(QT_TRID_NOOP("Issue Count none"), "No issues");
    } else {
        //% "1 issue"
        m_count = count == 1 ? DataKitStrings::localized(QT_TRID_NOOP("Issue Count one"), "1 issue")
                             //% "%1 issues"
                             : DataKitStrings::localized(QT_TRID_NOOP("Issue Count"), "%1 issues").arg(count);
    }
    m_addEnabled = isAddIssueEnabled;
    m_addHidden = isAddIssueHidden;
    m_badge = badge;
}

// Empties the texts alone. The badge and the button's state stay until the next configure(), which
// sets every field.
void GroupIssueTableCellView::prepareForReuse()
{
    m_title.clear();
    m_count.clear();
}

QString GroupIssueTableCellView::capitalized(const QString &text)
{
    // Splitting at each blank keeps empty pieces between double blanks, so joining gives the same
    // spacing back: "IN  progress" becomes "In  Progress".
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

QString GroupIssueTableCellView::accessibleName() const
{
    // The whole title, not the shortened one that paint() may draw.
    QStringList parts { m_title, m_count };
    if (m_badge)
        parts.append(badgeText());
    return parts.join(QStringLiteral(", "));
}

QString GroupIssueTableCellView::badgeText() const
{
    return m_badge ? capitalized(m_badge->text) : QString();
}

QString GroupIssueTableCellView::addIssueIdentifier() const
{
    // The title as shown, so in English a group without a value ends in "No.value".
    QString title = m_title;
    title.replace(QLatin1Char(' '), QLatin1Char('.'));
    return QStringLiteral("GroupIssueTableCellView.addIssue.") + title;
}

QColor GroupIssueTableCellView::badgeColor(bool isFuture)
{
    return *Appearance::colorFromHex(isFuture ? QStringLiteral("7a869a") : QStringLiteral("00875a"));
}

// Places the button from the right edge and the title, count and badge from the left, the title
// giving way when space is short. In a row 400 wide with the button, a count 50 wide and a badge
// text 50 wide, the button starts at 347, right is 337 and the badge is 62 wide, which leaves the
// title 337 - 20 - 10 - 50 - 72 = 185. A longer title then ends at 205, the count takes 215 to 265
// and the badge 275 to 337.
GroupIssueTableCellView::Layout GroupIssueTableCellView::layout(const QRectF &rect) const
{
    Layout result;
    const qreal middle = rect.center().y();
    qreal right = rect.right() - inset;
    if (!m_addHidden) {
        result.addButton = QRectF(right - addButtonSize.width(), middle - addButtonSize.height() / 2,
            addButtonSize.width(), addButtonSize.height());
        right = result.addButton->left() - gap;
    }
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF countMetrics(countFont());
    const qreal countWidth = std::ceil(countMetrics.horizontalAdvance(m_count));
    const qreal badgeTextWidth = m_badge ? std::ceil(QFontMetricsF(badgeFont()).horizontalAdvance(badgeText())) : 0;
    const qreal badgeWidth = m_badge ? badgeTextWidth + 2 * badgePadding : 0;
    // The title takes what the count and the badge leave.
    const qreal room = right - rect.left() - inset - gap - countWidth - (m_badge ? gap + badgeWidth : 0);
    // Rounded up so that a title that fits is not cut for a fraction of a pixel, and held at 0 in
    // a narrow row, as the count and the badge do not shrink.
    const qreal titleWidth = std::max<qreal>(0, std::min(std::ceil(titleMetrics.horizontalAdvance(m_title)), room));
    const qreal titleHeight = std::ceil(titleMetrics.height());
    result.title = QRectF(rect.left() + inset, middle - titleHeight / 2 - 1, titleWidth, titleHeight);
    const qreal countHeight = std::ceil(countMetrics.height());
    result.count = QRectF(result.title.right() + gap, middle - countHeight / 2, countWidth, countHeight);
    if (m_badge) {
        const qreal badgeHeight = std::ceil(QFontMetricsF(badgeFont()).height()) + 4;
        result.badge = QRectF(result.count.right() + gap, middle - badgeHeight / 2 + 1, badgeWidth, badgeHeight);
    }
    return result;
}

void GroupIssueTableCellView::paint(
    QPainter *painter, const QRectF &rect, const QPalette &palette, bool addButtonHovered) const
{
    const Layout parts = layout(rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(titleFont());
    painter->setPen(palette.color(QPalette::Active, QPalette::Text));
    const QString title
        = QFontMetricsF(titleFont()).elidedText(m_title, Qt::ElideRight, std::max<qreal>(parts.title.width(), 1));
    painter->drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter->setFont(countFont());
    painter->setPen(Appearance::color(Appearance::Color::textSecondary, palette));
    painter->drawText(parts.count, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_count);
    if (parts.badge) {
        // layout() gives a badge rectangle only when m_badge is set, so m_badge can be read here.
        QPainterPath background;
        background.addRoundedRect(*parts.badge, 3, 3);
        painter->fillPath(background, badgeColor(m_badge->isFuture));
        painter->setFont(badgeFont());
        painter->setPen(Qt::white);
        painter->drawText(*parts.badge, Qt::AlignCenter | Qt::TextSingleLine, badgeText());
    }
    if (parts.addButton) {
        const QRectF button = *parts.addButton;
        // A disabled button does not answer the pointer; its icon is drawn in the disabled mode
        // instead.
        if (m_addEnabled && addButtonHovered) {
            QPainterPath hover;
            hover.addRoundedRect(button, 4, 4);
            painter->fillPath(hover, Appearance::color(Appearance::Color::cellHover, palette));
        }
        const QIcon icon = Icons::add(palette);
        const QRectF iconFrame(button.center().x() - 8, button.center().y() - 8, 16, 16);
        icon.paint(painter, iconFrame.toRect(), Qt::AlignCenter, m_addEnabled ? QIcon::Normal : QIcon::Disabled);
    }
    painter->restore();
}
