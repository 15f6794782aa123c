/*
 * Paints the badge over the finished button on each paint event. The text is measured in the badge
 * font, badgeRect() turns that size into a square at the right edge, and the circle, gradient and
 * text all use this square.
 */
#include "UI/BadgeButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

BadgeButton::BadgeButton(QWidget *parent)
    : QPushButton(parent)
{ }

void BadgeButton::setBadgeValue(const QString &value)
{
    m_badgeValue = value;
    update();
}

QRectF BadgeButton::badgeRect(const QRectF &bounds, const QSizeF &textSize, qsizetype length)
{
    // A single character 6 wide and 12 high gives 12 * 1.3 = 15.6, so in a button 100 wide the
    // badge starts at x 84.4.
    const qreal side = std::max(textSize.width(), textSize.height());
    const qreal diameter = side * (length <= 1 ? 1.3 : 1.5);
    return QRectF(bounds.width() - diameter, 0, diameter, diameter);
}

QFont BadgeButton::badgeFont(const QFont &base)
{
    QFont font = base;
    // A fixed pixel size keeps the badge independent of the button's own font size.
    font.setPixelSize(10);
    return font;
}

void BadgeButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (m_badgeValue.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(badgeFont(font()));
    const QFontMetricsF metrics(painter.font());
    const QRectF badge = badgeRect(
        rect(), QSizeF(metrics.horizontalAdvance(m_badgeValue), metrics.height()), m_badgeValue.size());
    QPainterPath circle;
    circle.addEllipse(badge);
    QLinearGradient gradient(
        QPointF(badge.center().x(), badge.top()), QPointF(badge.center().x(), badge.bottom()));
    // Spreads the colours evenly: three land at 0, 0.5 and 1. A single one is put at 0, as the
    // division would be by zero.
    for (int i = 0; i < backgroundColors.size(); ++i)
        gradient.setColorAt(backgroundColors.size() == 1 ? 0 : qreal(i) / (backgroundColors.size() - 1),
            backgroundColors.at(i));
    painter.fillPath(circle, gradient);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, m_badgeValue);
}
