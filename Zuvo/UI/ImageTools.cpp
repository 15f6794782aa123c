/*
 * Recolours, scales and rounds images without changing the one passed in. resizedToFill() relies
 * on fillSize() for its measure and for turning away empty sizes, while the other two stand alone.
 */
#include "UI/ImageTools.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ImageTools {

QImage tinted(const QImage &image, const QColor &color)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    // SourceAtop paints only in proportion to the alpha already there and leaves that alpha alone:
    // a pixel at 128 stays at 128.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), color);
    painter.end();
    return copy;
}

QSize fillSize(const QSize &image, const QSize &target)
{
    if (image.isEmpty() || target.isEmpty())
        return {};
    // The larger ratio covers both sides: 300 x 200 into 60 x 60 gives 0.2 and 0.3, so 90 x 60;
    // with 0.2 the height would be only 40. The 1e-9 makes up for rounding error: 49 * (1.0 / 49)
    // falls just below 1 and would be floored to 0.
    const double ratio = std::max(double(target.width()) / image.width(), double(target.height()) / image.height());
    return QSize(int(std::floor(image.width() * ratio + 1e-9)), int(std::floor(image.height() * ratio + 1e-9)));
}

std::optional<QImage> resizedToFill(const QImage &image, const QSize &target)
{
    const QSize size = fillSize(image.size(), target);
    if (size.isEmpty())
        return std::nullopt;
    // The size already has the right proportions. What exceeds the target is not cut off here.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap roundAvatar(const QImage &image, int side)
{
    constexpr int ratio = 2;
    QPixmap pixmap(side * ratio, side * ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(pixmap.rect()));
    painter.setClipPath(circle);
    painter.drawImage(QRectF(pixmap.rect()), image);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace ImageTools
