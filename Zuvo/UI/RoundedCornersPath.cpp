/*
 * Traces a rectangle side by side, ending each side either at the corner itself or `radius` short
 * of it, where a curve leads into the next side.
 */
#include "UI/RoundedCornersPath.h"

QPainterPath roundedCornersPath(const QRectF &rect, const QList<Corner> &corners, qreal radius)
{
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height(), r = radius;
    const auto rounded = [&corners](Corner corner) { return corners.contains(corner); };
    QPainterPath path;
    path.moveTo(x, y);
    if (rounded(Corner::topRight)) {
        // For a 100 by 40 rectangle at the origin and radius 5, the line stops at (95, 0) and the
        // curve ends at (100, 5).
        path.lineTo(x + w - r, y);
        path.cubicTo(QPointF(x + w, y), QPointF(x + w, y), QPointF(x + w, y + r));
    } else {
        path.lineTo(x + w, y);
    }
    if (rounded(Corner::bottomRight)) {
        path.lineTo(x + w, y + h - r);
        path.cubicTo(QPointF(x + w, y + h), QPointF(x + w, y + h), QPointF(x + w - r, y + h));
    } else {
        path.lineTo(x + w, y + h);
    }
    if (rounded(Corner::bottomLeft)) {
        path.lineTo(x + r, y + h);
        path.cubicTo(QPointF(x, y + h), QPointF(x, y + h), QPointF(x, y + h - r));
    } else {
        path.lineTo(x, y + h);
    }
    if (rounded(Corner::topLeft)) {
        path.lineTo(x, y + r);
        path.cubicTo(QPointF(x, y), QPointF(x, y), QPointF(x + r, y));
    } else {
        path.lineTo(x, y);
    }
    // After a rounded top left this runs back along the top edge to the start, which adds no area
    // to a fill.
    path.closeSubpath();
    return path;
}
