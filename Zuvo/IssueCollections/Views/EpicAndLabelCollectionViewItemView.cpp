/*
 * Turns a colour scheme and a style into three stored colours and paints the chip from them. A new
 * scheme or style picks the colours anew through apply(), while the palette comes in only when a
 * colour is asked for, so a chip follows a change of palette without being configured again. A
 * colour the scheme leaves out stays empty, and its part of the chip is not painted.
 */
#include "IssueCollections/Views/EpicAndLabelCollectionViewItemView.h"

#include "UI/Appearance.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

void EpicAndLabelCollectionViewItemView::setColorScheme(const ColorScheme &scheme)
{
    m_colorScheme = scheme;
    // The stored colours are copies out of the scheme; without this they would still be those of
    // the scheme before.
    apply(m_style);
}

void EpicAndLabelCollectionViewItemView::apply(Style style)
{
    m_style = style;
    m_textColor = m_colorScheme.text(style);
    m_backgroundColor = m_colorScheme.background(style);
    m_borderColor = m_colorScheme.border(style);
}

QColor EpicAndLabelCollectionViewItemView::resolved(const EpicAndLabelColor &color, const QPalette &palette)
{
    // The only kind that depends on the palette; any other is read as fixed components.
    if (color.kind() == EpicAndLabelColor::Kind::textPrimary)
        return Appearance::color(Appearance::Color::textPrimary, palette);
    const HexColor &c = color.rgba();
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

namespace {

std::optional<QColor> resolvedOrNone(const std::optional<EpicAndLabelColor> &color, const QPalette &palette)
{
    if (!color)
        return std::nullopt;
    return EpicAndLabelCollectionViewItemView::resolved(*color, palette);
}

} // namespace

std::optional<QColor> EpicAndLabelCollectionViewItemView::textColor(const QPalette &palette) const
{
    return resolvedOrNone(m_textColor, palette);
}

std::optional<QColor> EpicAndLabelCollectionViewItemView::backgroundColor(const QPalette &palette) const
{
    return resolvedOrNone(m_backgroundColor, palette);
}

std::optional<QColor> EpicAndLabelCollectionViewItemView::borderColor(const QPalette &palette) const
{
    return resolvedOrNone(m_borderColor, palette);
}

void EpicAndLabelCollectionViewItemView::paint(
    QPainter *painter, const QRectF &frame, const QPalette &palette) const
{
    // The shape is the text field's, inset by 2 on either side.
    const QRectF shape = frame.adjusted(textInset, 0, -textInset, 0);
    // At most half the height: a corner radius of 10 becomes 8 on a chip 16 high.
    const qreal radius = std::min(cornerRadius(), shape.height() / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The pen is centred on the path, so moving it in by half its width keeps the border within
    // the shape.
    const qreal half = borderWidth / 2;
    path.addRoundedRect(shape.adjusted(half, half, -half, -half), radius, radius);
    if (const auto fill = backgroundColor(palette); fill && fill->alpha() > 0)
        painter->fillPath(path, *fill);
    if (const auto border = borderColor(palette); border && border->alpha() > 0)
        painter->strokePath(path, QPen(*border, borderWidth));
    if (const auto color = textColor(palette)) {
        const QFont font = Appearance::systemFont(fontSize);
        painter->setFont(font);
        painter->setPen(*color);
        const QRectF textRect = shape.adjusted(4, 0, -4, 0);
        const QString shown = QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    painter->restore();
}
