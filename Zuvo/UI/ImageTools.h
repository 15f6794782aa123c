#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <optional>

// The image operations of icons, thumbnails and avatars.
namespace ImageTools {

// A copy in which every pixel keeps its alpha and takes the colour: transparent pixels stay
// transparent, opaque ones become the colour.
QImage tinted(const QImage &image, const QColor &color);

// The size that covers `target` in both directions at the image's aspect ratio, rounded
// down: 100 x 50 filling 30 x 30 gives 60 x 30. An empty image or target gives an empty size.
QSize fillSize(const QSize &image, const QSize &target);

// The image scaled to fillSize; none for an empty image or target.
std::optional<QImage> resizedToFill(const QImage &image, const QSize &target);

// The image drawn in a circle of `side` points, at twice the pixels (an avatar).
QPixmap roundAvatar(const QImage &image, int side);

} // namespace ImageTools
