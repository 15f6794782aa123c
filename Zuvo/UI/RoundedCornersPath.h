#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>

// The corners of a rectangle by name; "top" is the edge of the smaller y.
enum class Corner { topLeft, topRight, bottomRight, bottomLeft };

// The outline of the rectangle with the chosen corners rounded (a corner named twice is
// rounded once). A rounded corner is a cubic curve whose control points sit on the corner;
// the path starts at the top left corner point and runs clockwise.
QPainterPath roundedCornersPath(const QRectF &rect, const QList<Corner> &corners, qreal radius);
