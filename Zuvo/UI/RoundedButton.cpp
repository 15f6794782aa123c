/*
 * Paints a push button by hand instead of through the style, picking the fill and title colours by
 * whether it is down.
 */
#include "UI/RoundedButton.h"

#include "UI/Appearance.h"

#include <QPainter>
#include <QPainterPath>

RoundedButton::RoundedButton(QColor customBackgroundColor, QColor backgroundColorHighlighted,
    QColor textColor, QColor textColorHighlighted, QWidget *parent)
    : QPushButton(parent)
    , customBackgroundColor(std::move(customBackgroundColor))
    , backgroundColorHighlighted(std::move(backgroundColorHighlighted))
    , textColor(std::move(textColor))
    , textColorHighlighted(std::move(textColorHighlighted))
{
    setFont(Appearance::systemFont(14));
}

QSize RoundedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The title gets 16 pixels on each side and 7 above and below, since it is drawn centred.
    return QSize(metrics.horizontalAdvance(text()) + 32, metrics.height() + 14);
}

void RoundedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    QPainterPath bezel;
    // The inset of one pixel keeps the smoothed edge inside the widget.
    bezel.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    painter.fillPath(bezel, pressed ? backgroundColorHighlighted : customBackgroundColor);
    QColor title = pressed ? textColorHighlighted : textColor;
    // Being disabled shows in the title alone, at half its alpha; the fill stays as it is.
    if (!isEnabled())
        title.setAlphaF(title.alphaF() * 0.5f);
    painter.setPen(title);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
