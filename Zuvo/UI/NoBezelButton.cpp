/*
 * Paints the icon centred at the screen's pixel ratio, with a dark layer over it while the button
 * is down. The size hint is the icon size alone, as there is no bezel to leave room for.
 */
#include "UI/NoBezelButton.h"

#include "UI/ImageTools.h"

#include <QPainter>

NoBezelButton::NoBezelButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::ArrowCursor);
}

NoBezelButton::NoBezelButton(const QIcon &icon, int side, QWidget *parent) : NoBezelButton(parent)
{
    setIcon(icon);
    setIconSize(QSize(side, side));
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
}

QSize NoBezelButton::sizeHint() const
{
    return iconSize();
}

void NoBezelButton::paintEvent(QPaintEvent *)
{
    if (icon().isNull())
        return;
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    QImage image = icon().pixmap(iconSize(), ratio).toImage();
    if (isDown()) {
        // A darkened copy; the icon itself stays as it is.
        const QImage shade = ImageTools::tinted(image, QColor(0, 0, 0, 77));
        QPainter over(&image);
        over.drawImage(0, 0, shade);
    }
    image.setDevicePixelRatio(ratio);
    // Back to logical units: 32 pixels at ratio 2 draw 16 wide, so a 20 wide button starts them at
    // 2.
    const QSizeF drawn = QSizeF(image.size()) / ratio;
    painter.drawImage(QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn), image);
}
