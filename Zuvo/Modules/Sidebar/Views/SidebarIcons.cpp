/*
 * Draws the sidebar's small icons in code instead of loading image files. Each drawing function
 * paints in black on a 16 by 16 grid, and a table maps icon names to these functions. A request
 * goes from icon to tinted to image, which looks up the name, paints the shape at double size and
 * hands it back to be coloured. An unknown name gives a null image, which each step passes on as
 * an empty result.
 */
#include "Modules/Sidebar/Views/SidebarIcons.h"

#include "UI/ImageTools.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Draw = std::function<void(QPainter &)>;

// Round caps and joins let separate strokes meet without notches. The width is in grid units and
// is scaled with the drawing.
QPen line(qreal width = 1.4)
{
    QPen pen(Qt::black, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Three columns of cards; filled once the board has been synchronised.
void board(QPainter &p, bool synced)
{
    p.setPen(line(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The tallest card reaches from 4.5 to 12.5, inside the frame, which ends at 13.5.
    const qreal heights[] = { 6, 8, 4 };
    for (int c = 0; c < 3; ++c) {
        // The cards start at 3.5, 6.9 and 10.3; the last ends at 12.7, short of the frame's right
        // side at 14.5.
        const QRectF card(3.5 + c * 3.4, 4.5, 2.4, heights[c]);
        if (synced) {
            p.drawRoundedRect(card, 0.6, 0.6);
        } else {
            p.setPen(line(0.9));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(card, 0.6, 0.6);
            // Puts back the fill without outline that was set before the loop, so each card starts
            // from the same painter state.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
        }
    }
}

// A briefcase; filled once the project has been synchronised.
void project(QPainter &p, bool synced)
{
    p.setPen(line(1.2));
    p.setBrush(synced ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.8, 1.8);
    // The handle stays an outline in both states; its lower edge at 4.5 lies on the top of the
    // body.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5.5, 2, 5, 2.5), 0.8, 0.8);
    // The line across the body is left out when the body is filled, where black on black would not
    // show.
    if (!synced)
        p.drawLine(QPointF(1.5, 8.5), QPointF(14.5, 8.5));
}

// The outline runs down the left side, along the bottom, up the right side and back over the tab.
// It is not closed: it ends at 3.5, half a unit above its start at 4, and the round caps of the
// 1.2 wide pen cover that gap.
void folder(QPainter &p)
{
    QPainterPath path;
    path.moveTo(1.5, 4);
    path.lineTo(1.5, 13);
    path.quadTo(1.5, 13.5, 2.5, 13.5);
    path.lineTo(13.5, 13.5);
    path.quadTo(14.5, 13.5, 14.5, 12.5);
    path.lineTo(14.5, 5.5);
    path.quadTo(14.5, 4.5, 13.5, 4.5);
    path.lineTo(7.5, 4.5);
    path.lineTo(6, 2.5);
    path.lineTo(2.5, 2.5);
    path.quadTo(1.5, 2.5, 1.5, 3.5);
    p.setPen(line(1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
}

void person(QPainter &p)
{
    p.setPen(line(1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    // Qt measures arc angles in sixteenths of a degree, so 180 * 16 is a half circle. From 0 it
    // runs counter-clockwise, which gives the upper half: shoulders with their top at 9.
    p.drawArc(QRectF(2, 9, 12, 9), 0, 180 * 16);
}

void eye(QPainter &p)
{
    p.setPen(line(1.3));
    p.setBrush(Qt::NoBrush);
    QPainterPath lids;
    lids.moveTo(1, 8);
    // A quadratic curve gets only halfway to its control point here: the lids peak at 4.5 and
    // 11.5, not at 1 and 15.
    lids.quadTo(8, 1, 15, 8);
    lids.quadTo(8, 15, 1, 8);
    p.drawPath(lids);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
}

// A person with a pen beside: what the user reported.
void reporter(QPainter &p)
{
    p.setPen(line(1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 2, 5, 5));
    p.drawArc(QRectF(0.5, 9, 9, 8), 0, 180 * 16);
    // The long stroke is the pen's shaft; the short one crosses at a right angle just beyond its
    // upper end.
    p.drawLine(QPointF(10, 13.5), QPointF(14.5, 9));
    p.drawLine(QPointF(13, 7.5), QPointF(15.5, 10));
}

void clock(QPainter &p)
{
    p.setPen(line(1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(8, 8), QPointF(8, 4.2));
    p.drawLine(QPointF(8, 8), QPointF(10.8, 9.8));
}

// Filled and outlined funnels are two separate icons in the table, drawn from one path. The
// spout's end is slanted, from 13.5 on the right to 12 on the left.
void funnel(QPainter &p, bool filled)
{
    QPainterPath path;
    path.moveTo(1.5, 2.5);
    path.lineTo(14.5, 2.5);
    path.lineTo(9.5, 8.5);
    path.lineTo(9.5, 13.5);
    path.lineTo(6.5, 12);
    path.lineTo(6.5, 8.5);
    path.closeSubpath();
    p.setPen(line(1.2));
    p.setBrush(filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p.drawPath(path);
}

void addFilter(QPainter &p)
{
    p.setPen(line(1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(8, 4.8), QPointF(8, 11.2));
    p.drawLine(QPointF(4.8, 8), QPointF(11.2, 8));
}

void clear(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath disc;
    disc.addEllipse(QRectF(2, 2, 12, 12));
    // This pen draws nothing itself; it only gives the stroker its width, caps and joins.
    QPen pen = line(1.5);
    QPainterPathStroker stroker(pen);
    QPainterPath strokes;
    strokes.moveTo(5.6, 5.6);
    strokes.lineTo(10.4, 10.4);
    strokes.moveTo(10.4, 5.6);
    strokes.lineTo(5.6, 10.4);
    // The cross is cut out of the disc instead of painted on it. Tinting colours the whole shape
    // alike, so a painted cross would vanish, while a hole lets the background through.
    p.drawPath(disc.subtracted(stroker.createStroke(strokes)));
}

// Built once, on the first call. The keys have to match the names that callers such as
// SidebarCellDelegate::iconNameFor return, or the icon stays empty.
const QHash<QString, Draw> &drawings()
{
    static const QHash<QString, Draw> all = {
        { u"board-icon"_s, [](QPainter &p) { board(p, false); } },
        { u"board-icon-synced"_s, [](QPainter &p) { board(p, true); } },
        { u"project-icon"_s, [](QPainter &p) { project(p, false); } },
        { u"project-icon-synced"_s, [](QPainter &p) { project(p, true); } },
        { u"folder-icon"_s, folder },
        { u"assigned-to-me-filter-icon"_s, person },
        { u"watched-issue-filter-icon"_s, eye },
        { u"reporter-is-me-filter-icon"_s, reporter },
        { u"recently-created-icon"_s, clock },
        { u"custom-filter-icon"_s, [](QPainter &p) { funnel(p, true); } },
        { u"filter-icon"_s, [](QPainter &p) { funnel(p, false); } },
        { u"add-filter-icon"_s, addFilter },
        { u"clear-icon"_s, clear },
    };
    return all;
}

} // namespace

namespace SidebarIcons {

QImage image(const QString &name)
{
    const auto found = drawings().constFind(name);
    if (found == drawings().constEnd())
        return {};
    constexpr int side = 32;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it has to be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16 unit grid to 32 pixels: a point at 8 lands on pixel 16.
    painter.scale(side / 16.0, side / 16.0);
    (*found)(painter);
    // Painting has to end before the pixel ratio is set, since the scale above already does the
    // doubling.
    painter.end();
    // With ratio 2 the 32 pixels count as 16 points, so the icon keeps its size and is sharp on
    // dense screens.
    image.setDevicePixelRatio(2);
    return image;
}

QImage tinted(const QString &name, const QColor &color)
{
    const QImage shape = image(name);
    if (shape.isNull())
        return {};
    QImage result = ImageTools::tinted(shape, color);
    // Set again here, so the size does not depend on whether the tinting keeps the ratio.
    result.setDevicePixelRatio(2);
    return result;
}

QIcon icon(const QString &name, const QColor &color)
{
    const QImage picture = tinted(name, color);
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

} // namespace SidebarIcons
