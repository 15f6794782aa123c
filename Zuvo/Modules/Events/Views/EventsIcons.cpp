/*
 * Draws the list's small images as vector paths at run time, so they follow the side, colour and
 * pixel ratio asked for. Both functions make a transparent pixmap in device pixels, set its ratio
 * and then paint in logical units. typeIcon picks its glyph by name through drawType;
 * placeholderAvatar paints a figure inside a round clip.
 */
#include "Modules/Events/Views/EventsIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Each glyph on a 15 by 15 grid.
void drawType(QPainter &painter, const QString &name)
{
    if (name == u"events-assign") {
        painter.drawEllipse(QRectF(4.5, 1.5, 6, 6));
        QPainterPath body;
        body.moveTo(1.5, 14);
        // The curve peaks at y = 10.25, three quarters of the way from 14 to its control points at
        // 9, which leaves it clear of the head ending at 7.5.
        body.cubicTo(1.5, 9, 13.5, 9, 13.5, 14);
        painter.drawPath(body);
    } else if (name == u"events-move") {
        painter.drawLine(QPointF(1.5, 7.5), QPointF(13, 7.5));
        painter.drawLine(QPointF(9, 3.5), QPointF(13, 7.5));
        painter.drawLine(QPointF(9, 11.5), QPointF(13, 7.5));
    } else if (name == u"events-comment") {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(1.5, 2, 12, 8.5), 2.5, 2.5);
        bubble.moveTo(4, 10.5);
        bubble.lineTo(3.5, 13.5);
        bubble.lineTo(7.5, 10.5);
        // simplified joins bubble and tail into one outline; without it the bubble's lower edge
        // would run across the tail's open top.
        painter.drawPath(bubble.simplified());
    } else if (name == u"events-add-file") {
        QPainterPath page;
        page.moveTo(3, 1.5);
        page.lineTo(9, 1.5);
        page.lineTo(12, 4.5);
        page.lineTo(12, 13.5);
        page.lineTo(3, 13.5);
        page.closeSubpath();
        painter.drawPath(page);
        painter.drawLine(QPointF(7.5, 6), QPointF(7.5, 11));
        painter.drawLine(QPointF(5, 8.5), QPointF(10, 8.5));
    } else {
        // A pencil: the edit image, and every type without one of its own.
        QPainterPath pencil;
        pencil.moveTo(2, 13);
        pencil.lineTo(2.8, 10);
        pencil.lineTo(10.5, 2.3);
        pencil.lineTo(12.7, 4.5);
        pencil.lineTo(5, 12.2);
        pencil.closeSubpath();
        painter.drawPath(pencil);
        painter.drawLine(QPointF(9, 3.8), QPointF(11.2, 6));
    }
}

} // namespace

namespace EventsIcons {

QPixmap typeIcon(const QString &name, const QColor &color, int side, qreal devicePixelRatio)
{
    QPixmap pixmap(qRound(side * devicePixelRatio), qRound(side * devicePixelRatio));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Turns the 15 grid into the side asked for, pen included: at a side of 30 a width of 1.3
    // becomes 2.6.
    painter.scale(side / 15.0, side / 15.0);
    painter.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    drawType(painter, name);
    return pixmap;
}

QPixmap placeholderAvatar(const QColor &background, const QColor &figure, int side, qreal devicePixelRatio)
{
    QPixmap pixmap(qRound(side * devicePixelRatio), qRound(side * devicePixelRatio));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, side, side);
    QPainterPath circle;
    circle.addEllipse(bounds);
    painter.setClipPath(circle);
    painter.fillRect(bounds, background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(figure);
    painter.drawEllipse(QRectF(side * 0.33, side * 0.2, side * 0.34, side * 0.34));
    // For a side of 46 this runs from 27.6 down to 55.2; the round clip cuts what lies outside,
    // leaving the shoulders.
    painter.drawEllipse(QRectF(side * 0.15, side * 0.6, side * 0.7, side * 0.6));
    return pixmap;
}

} // namespace EventsIcons
