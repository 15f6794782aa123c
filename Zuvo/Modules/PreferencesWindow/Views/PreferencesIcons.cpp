/*
 * Supplies the four tab images. Each function names an icon of the desktop theme and passes a
 * painting routine, which drawn runs only when the theme has no such icon. The routines draw on a
 * 64 x 64 square in the colour they are handed, whatever the pixel size behind it.
 */
#include "Modules/PreferencesWindow/Views/PreferencesIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QtMath>

#include <functional>

namespace PreferencesIcons {

namespace {

constexpr int side = 64; // drawn at 64 and scaled by the toolbar

QIcon drawn(const QString &themeName, const std::function<void(QPainter &, const QColor &)> &draw)
{
    if (QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    QIcon icon;
    // Two pixmaps, 64 and 128 pixels a side. The ratio set before painting lets one routine fill
    // both with the same 0 to 64 coordinates.
    for (const qreal scale : {1.0, 2.0}) {
        QPixmap pixmap(QSize(side, side) * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, QApplication::palette().color(QPalette::WindowText));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen outline(const QColor &color)
{
    QPen pen(color, 4.5);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

} // namespace

QIcon general()
{
    return drawn(QStringLiteral("preferences-system"), [](QPainter &p, const QColor &color) {
        QPainterPath gear;
        const QPointF centre(32, 32);
        const int teeth = 8;
        // Sixteen steps of 22.5 degrees, by turns at radius 27 (tooth) and 21 (gap). For i = 0, a
        // is (59, 32) and b about (56.9, 42.3); the next a lies at the same angle but radius 21,
        // which draws the tooth's side.
        for (int i = 0; i < teeth * 2; ++i) {
            const qreal angle = M_PI * i / teeth;
            const qreal next = M_PI * (i + 1) / teeth;
            const qreal radius = (i % 2 == 0) ? 27 : 21;
            const QPointF a = centre + QPointF(qCos(angle), qSin(angle)) * radius;
            const QPointF b = centre + QPointF(qCos(next), qSin(next)) * radius;
            if (i == 0)
                gear.moveTo(a);
            else
                gear.lineTo(a);
            gear.lineTo(b);
        }
        gear.closeSubpath();
        gear.addEllipse(centre, 8, 8);
        // Odd-even filling leaves the inner circle open as a hole.
        gear.setFillRule(Qt::OddEvenFill);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(gear);
    });
}

QIcon shortcuts()
{
    return drawn(QStringLiteral("preferences-desktop-keyboard-shortcuts"), [](QPainter &p, const QColor &color) {
        p.setPen(outline(color));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(6, 16, 52, 32), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int row = 0; row < 2; ++row) {
            // The last key starts at 12 + 5 * 7.2 = 48 and ends at 53, inside the frame's right
            // edge at 58.
            for (int column = 0; column < 6; ++column)
                p.drawRoundedRect(QRectF(12 + column * 7.2, 21 + row * 8, 5, 5), 1, 1);
        }
        p.drawRoundedRect(QRectF(19, 38, 26, 5), 1.5, 1.5);
    });
}

QIcon notifications()
{
    return drawn(QStringLiteral("preferences-desktop-notification"), [](QPainter &p, const QColor &color) {
        QPainterPath bell;
        // Mirrored about x = 32: 14 pairs with 50, 18 with 46, 24 with 40. closeSubpath draws the
        // straight lower rim.
        bell.moveTo(14, 46);
        bell.cubicTo(18, 40, 18, 34, 18, 28);
        bell.cubicTo(18, 18, 24, 12, 32, 12);
        bell.cubicTo(40, 12, 46, 18, 46, 28);
        bell.cubicTo(46, 34, 46, 40, 50, 46);
        bell.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(bell);
        p.drawEllipse(QPointF(32, 52), 5, 5);
        p.drawEllipse(QPointF(32, 10), 3.5, 3.5);
    });
}

QIcon advanced()
{
    return drawn(QStringLiteral("preferences-other"), [](QPainter &p, const QColor &color) {
        p.setPen(outline(color));
        for (int i = 0; i < 3; ++i) {
            const qreal y = 16 + i * 16;
            p.drawLine(QPointF(10, y), QPointF(54, y));
        }
        // The knobs come after the lines so that they cover them.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const qreal knobs[] = {40, 20, 34};
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(knobs[i], 16 + i * 16), 6, 6);
    });
}

} // namespace PreferencesIcons
