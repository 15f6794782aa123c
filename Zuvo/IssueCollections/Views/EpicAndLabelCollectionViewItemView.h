#pragma once

#include "IssueCollections/EpicAndLabelColorScheme.h"

#include <QColor>
#include <QPalette>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// One chip drawn on a card: a short text in a rounded shape with a 1-pixel border, in
// the colours its scheme gives for the chip's style. Text longer than the chip is cut at
// its end.
class EpicAndLabelCollectionViewItemView
{
public:
    using ColorScheme = EpicAndLabelColorScheme;
    using Style = EpicAndLabelStyle;

    static constexpr qreal fontSize = 12;
    static constexpr qreal borderWidth = 1;
    // The text keeps 2 from either side of the chip.
    static constexpr qreal textInset = 2;

    const ColorScheme &colorScheme() const { return m_colorScheme; }
    void setColorScheme(const ColorScheme &scheme);
    Style style() const { return m_style; }
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // Takes the colours of the style from the scheme.
    void apply(Style style);

    // The colours applied, for the palette the chip is drawn in; none paints nothing.
    std::optional<QColor> textColor(const QPalette &palette) const;
    std::optional<QColor> backgroundColor(const QPalette &palette) const;
    std::optional<QColor> borderColor(const QPalette &palette) const;
    qreal cornerRadius() const { return m_colorScheme.cornerRadius; }

    void paint(QPainter *painter, const QRectF &frame, const QPalette &palette) const;

    static QColor resolved(const EpicAndLabelColor &color, const QPalette &palette);

private:
    ColorScheme m_colorScheme = ColorScheme::labelScheme();
    Style m_style = Style::normal;
    QString m_text;
    std::optional<EpicAndLabelColor> m_textColor = m_colorScheme.textColor;
    std::optional<EpicAndLabelColor> m_backgroundColor = m_colorScheme.backgroundColor;
    std::optional<EpicAndLabelColor> m_borderColor = m_colorScheme.borderColor;
};
