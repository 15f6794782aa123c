/*
 * Draws each icon in code with QPainter, so colours come from the palette passed in and are fixed
 * at that moment: after a palette change the icon must be asked for again. Every function hands
 * its strokes to drawn(), which supplies the canvas and its scale. Only suggestionsArrow() keeps
 * its results, in a table shared by all callers.
 */
#include "UI/Icons.h"

#include "UI/Appearance.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// Drawn at twice the size, on a 16-unit square.
QIcon drawn(const std::function<void(QPainter &)> &draw)
{
    // The scale is 32 / 16 = 2, so the point (8, 8) lands on pixel (16, 16), the centre.
    constexpr int side = 32;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 16.0, side / 16.0);
    draw(painter);
    painter.end();
    // Set only after painting: a painter opened on a pixmap of ratio 2 would scale by 2 itself,
    // and the shapes would come out twice too large.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

QPen pen(const QPalette &palette, qreal width)
{
    QPen p(Appearance::color(Appearance::Color::textSecondary, palette), width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

} // namespace

namespace Icons {

QIcon search(const QPalette &palette)
{
    return drawn([&](QPainter &painter) {
        painter.setPen(pen(palette, 1.6));
        painter.drawEllipse(QRectF(2, 2, 9, 9));
        // The circle's centre is 6.5 and its radius 4.5, so its rim lies at about 9.68 on the
        // diagonal; starting at 9.6 joins the handle to it without a gap.
        painter.drawLine(QPointF(9.6, 9.6), QPointF(14, 14));
    });
}

QIcon suggestionsArrow(const QPalette &palette)
{
    // Drawn once per colour: every field editor has one, and an issue's details dozens.
    static QHash<QRgb, QIcon> drawnInColour;
    // The key includes alpha, and a new palette colour simply adds another entry.
    const QRgb colour = Appearance::color(Appearance::Color::textSecondary, palette).rgba();
    if (const auto found = drawnInColour.constFind(colour); found != drawnInColour.cend())
        return *found;
    const QIcon icon = drawn([&](QPainter &painter) {
        painter.setPen(pen(palette, 1.8));
        QPainterPath chevron;
        chevron.moveTo(3.5, 6);
        chevron.lineTo(8, 10.5);
        chevron.lineTo(12.5, 6);
        painter.drawPath(chevron);
    });
    drawnInColour.insert(colour, icon);
    return icon;
}

QIcon clearTime(const QPalette &palette)
{
    return drawn([&](QPainter &painter) {
        // Without a pen the disc keeps to its 14 units; the cross gets its own pen afterwards and
        // is drawn on top.
        painter.setPen(Qt::NoPen);
        // Dim, yet a control's icon that stands out at 3 to 1 on the field.
        painter.setBrush(Appearance::color(Appearance::Color::textSecondary, palette));
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        QPen cross(Appearance::color(Appearance::Color::appWhite, palette), 1.6);
        cross.setCapStyle(Qt::RoundCap);
        painter.setPen(cross);
        painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    });
}

QIcon add(const QPalette &palette)
{
    return drawn([&](QPainter &painter) {
        painter.setPen(pen(palette, 1.8));
        painter.drawLine(QPointF(8, 3), QPointF(8, 13));
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
    });
}

} // namespace Icons
