/*
 * Draws the toolbar's images in code. icon() takes its colours from the palette and asks glyph()
 * for one pixmap for the off state and one for the on state; glyph() sets up the pen and brush and
 * lets drawGlyph() paint the named shape. The colours are baked into the pixmaps, so a palette
 * change shows only once a new icon is asked for. A name drawGlyph() doesn't know gives a fully
 * transparent image and no error.
 */
#include "Modules/MainWindow/Views/MainWindowIcons.h"

#include "UI/Appearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

// Side of the square the shapes are laid out in, in logical pixels.
constexpr int side = 18;

void drawGlyph(QPainter &painter, const QString &name)
{
    const QRectF box(2.5, 3.5, 13, 11);
    if (name == u"sidebar-icon") {
        painter.drawRoundedRect(box, 2, 2);
        painter.drawLine(QPointF(7, 3.5), QPointF(7, 14.5));
    } else if (name == u"issue-detail-icon") {
        painter.drawRoundedRect(box, 2, 2);
        painter.drawLine(QPointF(11, 3.5), QPointF(11, 14.5));
    } else if (name == u"favourite") {
        QPainterPath star;
        // Ten points 36 degrees apart, alternating between the tips (radius 7) and the notches
        // (radius 3). The start at -90 degrees puts the first tip at the top: i = 0 gives (9,
        // 2.5), i = 1 about (10.8, 7.1).
        for (int i = 0; i < 10; ++i) {
            const qreal radius = i % 2 == 0 ? 7.0 : 3.0;
            const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
            const QPointF point(9 + radius * qCos(angle), 9.5 + radius * qSin(angle));
            i == 0 ? star.moveTo(point) : star.lineTo(point);
        }
        star.closeSubpath();
        painter.drawPath(star);
    } else if (name == u"refresh-icon") {
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock:
        // from 60 to 350 degrees, which leaves a gap at the upper right for the arrow head.
        painter.drawArc(QRectF(3.5, 3.5, 11, 11), 60 * 16, 290 * 16);
        QPainterPath head;
        head.moveTo(12.5, 2);
        head.lineTo(15.5, 5.5);
        head.lineTo(11, 6.5);
        head.closeSubpath();
        painter.setBrush(painter.pen().color());
        painter.drawPath(head);
    } else if (name == u"create-icon") {
        painter.drawRoundedRect(box, 2, 2);
        painter.drawLine(QPointF(9, 6), QPointF(9, 12));
        painter.drawLine(QPointF(6, 9), QPointF(12, 9));
    } else if (name == u"sort-icon") {
        painter.drawLine(QPointF(3, 5), QPointF(15, 5));
        painter.drawLine(QPointF(3, 9), QPointF(12, 9));
        painter.drawLine(QPointF(3, 13), QPointF(9, 13));
    } else if (name == u"bell-icon") {
        QPainterPath bell;
        bell.moveTo(4, 13);
        bell.cubicTo(5.5, 11, 5, 4, 9, 4);
        bell.cubicTo(13, 4, 12.5, 11, 14, 13);
        bell.closeSubpath();
        painter.drawPath(bell);
        painter.drawLine(QPointF(8, 15), QPointF(10, 15));
    }
}

QPixmap glyph(const QString &name, const QColor &color, bool filled)
{
    QPixmap pixmap(side * 2, side * 2);
    // 36 by 36 device pixels at ratio 2 make 18 by 18 logical ones, so the shapes keep their
    // coordinates and stay sharp on dense screens. It has to be set before the painter is opened.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(filled ? QBrush(color) : Qt::NoBrush);
    drawGlyph(painter, name);
    return pixmap;
}

} // namespace

namespace MainWindowIcons {

QIcon icon(const QString &name, const QPalette &palette)
{
    const QColor text = Appearance::color(Appearance::Color::textPrimary, palette);
    const QColor blue = Appearance::color(Appearance::Color::jiraBlue, palette);
    QIcon made;
    // Either name gives the same two-state icon. The filled star has a fixed colour that does not
    // follow the palette.
    if (name == u"favourite-off" || name == u"favourite-on") {
        made.addPixmap(glyph(QStringLiteral("favourite"), text, false), QIcon::Normal, QIcon::Off);
        made.addPixmap(glyph(QStringLiteral("favourite"), QColor(245, 180, 0), true), QIcon::Normal, QIcon::On);
        return made;
    }
    made.addPixmap(glyph(name, text, false), QIcon::Normal, QIcon::Off);
    made.addPixmap(glyph(name, blue, false), QIcon::Normal, QIcon::On);
    return made;
}

} // namespace MainWindowIcons
