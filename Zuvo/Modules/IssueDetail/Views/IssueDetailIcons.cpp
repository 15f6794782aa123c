/*
 * Paints the issue detail's icons in code, in colours taken from a palette. The name selects a
 * drawing routine, which runs on a canvas prepared by one helper, so all shapes use coordinates
 * from 0 to 16 whatever size is asked for. Nothing is cached: each call paints again, and a
 * finished image keeps its colours, so it must be requested anew when the palette changes.
 */
#include "Modules/IssueDetail/Views/IssueDetailIcons.h"

#include "UI/Appearance.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

using namespace Qt::StringLiterals;

namespace IssueDetailIcons {

namespace {

// Drawn on a 16-unit square at the pixel size asked for.
QPixmap drawn(const QSize &size, const std::function<void(QPainter &)> &draw)
{
    // Two pixels per logical unit keep the strokes sharp on dense screens: a request for 16 by 16
    // paints 32 by 32 pixels.
    constexpr qreal ratio = 2;
    QPixmap pixmap(size * ratio);
    // A new pixmap has undefined content, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16 units onto the pixels: at 32 pixels the factor is 2, so unit 8 falls on pixel 16
    // and a 1.6 pen is 3.2 pixels wide. A size that is not square stretches the drawing.
    painter.scale(pixmap.width() / 16.0, pixmap.height() / 16.0);
    draw(painter);
    painter.end();
    // Set only after painting: a painter opened on a pixmap with ratio 2 would apply that factor
    // too, on top of the scale above, and the drawing would run off the canvas.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QPen pen(const QColor &colour, qreal width)
{
    QPen p(colour, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

} // namespace

// Names are matched exactly, case included, one after the other.
QPixmap pixmap(const QString &name, const QPalette &palette, const QSize &size)
{
    const QColor text = Appearance::color(Appearance::Color::textPrimary, palette);
    const QColor secondary = Appearance::color(Appearance::Color::textSecondary, palette);
    const QColor blue = Appearance::color(Appearance::Color::jiraBlue, palette);
    if (name == u"add-icon"_s)
        return drawn(size, [&](QPainter &p) {
            p.setPen(pen(secondary, 1.6));
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
        });
    if (name == u"arrowdown-icon"_s)
        return drawn(size, [&](QPainter &p) {
            p.setPen(pen(text, 1.6));
            QPainterPath chevron;
            chevron.moveTo(4, 6);
            chevron.lineTo(8, 10);
            chevron.lineTo(12, 6);
            p.drawPath(chevron);
        });
    if (name == u"pull-requests-icon"_s)
        return drawn(size, [&](QPainter &p) {
            p.setPen(pen(secondary, 1.4));
            p.drawEllipse(QPointF(4, 3.5), 1.8, 1.8);
            p.drawEllipse(QPointF(4, 12.5), 1.8, 1.8);
            p.drawEllipse(QPointF(12, 12.5), 1.8, 1.8);
            // Runs from the lower edge of the top circle (3.5 + 1.8 = 5.3) to the upper edge of
            // the bottom one (12.5 - 1.8 = 10.7), so it does not cross either.
            p.drawLine(QPointF(4, 5.3), QPointF(4, 10.7));
            QPainterPath back;
            back.moveTo(12, 10.7);
            back.lineTo(12, 6);
            // Rounds the corner: the control point (12, 3.5) is where the upright and the
            // horizontal would have met.
            back.quadTo(12, 3.5, 9.5, 3.5);
            back.lineTo(7.5, 3.5);
            p.drawPath(back);
        });
    if (name == u"eye-icon-off"_s || name == u"eye-icon-on"_s) {
        // Both states share one drawing; the suffix decides only the colour and the fill.
        const bool on = name.endsWith(u"-on"_s);
        return drawn(size, [&](QPainter &p) {
            p.setPen(pen(on ? blue : secondary, 1.4));
            QPainterPath eye;
            eye.moveTo(1.5, 8);
            // A quadratic curve goes halfway to its control point: the lid peaks at (8 + 1.5) / 2
            // = 4.75, and the lower one mirrors it at 11.25.
            eye.quadTo(8, 1.5, 14.5, 8);
            eye.quadTo(8, 14.5, 1.5, 8);
            p.drawPath(eye);
            // The brush is set after the outline is drawn, so only the pupil is filled; set
            // earlier, it would fill the whole eye.
            if (on)
                p.setBrush(blue);
            p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
        });
    }
    if (name == u"flag-icon-off"_s || name == u"flag-icon-on"_s) {
        const bool on = name.endsWith(u"-on"_s);
        // A fixed red, not a palette colour, so it is the same in every appearance.
        const QColor red(0xE5, 0x49, 0x3A);
        return drawn(size, [&](QPainter &p) {
            p.setPen(pen(on ? red : secondary, 1.4));
            p.drawLine(QPointF(3.5, 2), QPointF(3.5, 14.5));
            QPainterPath flag;
            flag.moveTo(3.5, 2.5);
            flag.lineTo(13, 2.5);
            flag.lineTo(10.5, 5.75);
            flag.lineTo(13, 9);
            // The path stays open at the pole, whose line already draws that edge; filling closes
            // it by itself.
            flag.lineTo(3.5, 9);
            if (on)
                p.setBrush(red);
            p.drawPath(flag);
        });
    }
    if (name == u"link-icon"_s)
        return drawn(size, [&](QPainter &p) {
            p.setPen(pen(secondary, 1.4));
            // The origin moves to the centre first, so the turn is about the centre and not the
            // top left corner. The two links span -7 to 0.5 and -0.5 to 7, overlapping by one
            // unit, and the turn makes them rise to the right.
            p.translate(8, 8);
            p.rotate(-45);
            p.drawRoundedRect(QRectF(-7, -2.5, 7.5, 5), 2.5, 2.5);
            p.drawRoundedRect(QRectF(-0.5, -2.5, 7.5, 5), 2.5, 2.5);
        });
    if (name == u"globe-icon"_s)
        return drawn(size, [&](QPainter &p) {
            p.setPen(pen(secondary, 1.3));
            p.drawEllipse(QPointF(8, 8), 6, 6);
            // The narrow ellipse has the same height as the circle and reads as a meridian.
            p.drawEllipse(QPointF(8, 8), 2.6, 6);
            p.drawLine(QPointF(2, 8), QPointF(14, 8));
        });
    if (name == u"new-window-icon"_s)
        return drawn(size, [&](QPainter &p) {
            p.setPen(pen(secondary, 1.4));
            p.drawRoundedRect(QRectF(2, 4, 10, 10), 1.5, 1.5);
            p.drawLine(QPointF(8, 8), QPointF(14, 2));
            p.drawLine(QPointF(10, 2), QPointF(14, 2));
            p.drawLine(QPointF(14, 2), QPointF(14, 6));
        });
    // The three kinds share the page with its cut corner; the name is tested again inside for the
    // mark on it.
    if (name == u"image-icon"_s || name == u"video-icon"_s || name == u"file-icon"_s)
        return drawn(size, [&](QPainter &p) {
            p.setPen(pen(secondary, 0.8));
            QPainterPath page;
            page.moveTo(4, 2);
            page.lineTo(10, 2);
            page.lineTo(12.5, 4.5);
            page.lineTo(12.5, 14);
            page.lineTo(4, 14);
            page.closeSubpath();
            p.drawPath(page);
            if (name == u"image-icon"_s) {
                p.drawEllipse(QPointF(7, 6.5), 0.9, 0.9);
                QPainterPath hill;
                hill.moveTo(5, 12);
                hill.lineTo(7.5, 9);
                hill.lineTo(9, 10.5);
                hill.lineTo(10, 9.5);
                hill.lineTo(11.5, 12);
                p.drawPath(hill);
            } else if (name == u"video-icon"_s) {
                QPainterPath play;
                play.moveTo(7, 6.5);
                play.lineTo(10.5, 8.5);
                play.lineTo(7, 10.5);
                play.closeSubpath();
                p.drawPath(play);
            } else {
                for (qreal y : { 7.0, 9.0, 11.0 })
                    p.drawLine(QPointF(6, y), QPointF(10.5, y));
            }
        });
    if (name == u"unassigned-icon"_s)
        return drawn(size, [&](QPainter &p) {
            // Without a pen the shapes are plain fills: a disc over the whole square, then head
            // and shoulders on top, so the order of drawing matters.
            p.setPen(Qt::NoPen);
            p.setBrush(Appearance::color(Appearance::Color::border, palette));
            p.drawEllipse(QRectF(0, 0, 16, 16));
            p.setBrush(Appearance::color(Appearance::Color::appWhite, palette));
            p.drawEllipse(QPointF(8, 6.2), 2.6, 2.6);
            QPainterPath body;
            body.moveTo(3.5, 13.5);
            // The shoulders peak at (13.5 + 7.5) / 2 = 10.5, which leaves a gap below the head,
            // whose lower edge is at 8.8.
            body.quadTo(8, 7.5, 12.5, 13.5);
            body.closeSubpath();
            p.drawPath(body);
        });
    return {};
}

QIcon icon(const QString &name, const QPalette &palette)
{
    const QPixmap image = pixmap(name, palette, QSize(16, 16));
    return image.isNull() ? QIcon() : QIcon(image);
}

} // namespace IssueDetailIcons
