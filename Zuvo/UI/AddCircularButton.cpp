/*
 * Paints a round button from palette colours, with the icon as a tinted image inside the circle.
 */
#include "UI/AddCircularButton.h"

#include "UI/ImageTools.h"

#include <QPainter>

#include <algorithm>

AddCircularButton::AddCircularButton(QWidget *parent) : QAbstractButton(parent) {}

QRectF AddCircularButton::circleRect(const QRectF &frame)
{
    // A frame of 40 by 24 gives a side of 24 and, after the inset, a circle 22 wide at the left
    // edge. The inset leaves room for the outline.
    const qreal side = std::min(frame.width(), frame.height());
    return QRectF(frame.topLeft(), QSizeF(side, side)).adjusted(1, 1, -1, -1);
}

void AddCircularButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleRect(rect());
    const QColor label = palette().color(QPalette::WindowText);
    painter.setPen(QPen(label, 1));
    painter.setBrush(isDown() ? QBrush(label) : QBrush(Qt::NoBrush));
    painter.drawEllipse(circle);
    if (icon().isNull())
        return;
    // At the default 24 by 24 size this is 16 by 16, starting at (4, 4).
    const QRectF imageRect = circle.adjusted(3, 3, -3, -3);
    const qreal ratio = devicePixelRatioF();
    // Asked for in device pixels: 16 by 16 at a ratio of 2 requests 32 by 32, which keeps the icon
    // sharp.
    QImage image = icon().pixmap(imageRect.size().toSize(), ratio).toImage();
    const QColor tint = palette().color(isDown() ? QPalette::Button : QPalette::ButtonText);
    image = ImageTools::tinted(image, tint);
    image.setDevicePixelRatio(ratio);
    painter.drawImage(imageRect, image);
}
