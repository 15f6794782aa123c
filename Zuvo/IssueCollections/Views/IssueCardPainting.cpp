#include "IssueCollections/Views/IssueCardPainting.h"

#include "UI/Appearance.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace IssueCardPainting {

namespace {

QStringList wrappedSummaryLines(const QString &text, const QFont &font, qreal width)
{
    if (text.isEmpty())
        return { QString() };
    QTextLayout textLayout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textLayout.setTextOption(option);
    QStringList lines;
    textLayout.beginLayout();
    for (int i = 0; i < 2; ++i) {
        QTextLine line = textLayout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (i == 1 && line.textStart() + line.textLength() < text.size()) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
        } else {
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
    }
    textLayout.endLayout();
    return lines;
}

} // namespace

QStringList summaryLines(const QString &text, const QFont &font, qreal width)
{
    // Worked out once per text, font and width: every paint of a row lays it out anew, and
    // the shaping of the text is most of what a layout costs.
    static QCache<QString, QStringList> cache(4000);
    const QString key = font.key() + QLatin1Char('\n') + QString::number(width) + QLatin1Char('\n') + text;
    if (const QStringList *lines = cache.object(key))
        return *lines;
    const QStringList lines = wrappedSummaryLines(text, font, width);
    cache.insert(key, new QStringList(lines));
    return lines;
}

QColor flagColor()
{
    return QColor(229, 73, 58);
}

QColor flagColor(const QColor &background, const QColor &text, qreal minimumContrast)
{
    // A red of the light palette's lightness all but vanishes on a blue selection.
    const QColor red = flagColor();
    for (int percent = 0; percent < 100; percent += 5) {
        const qreal t = percent / 100.0;
        const QColor mixed = QColor::fromRgbF(float(red.redF() * (1 - t) + text.redF() * t),
            float(red.greenF() * (1 - t) + text.greenF() * t), float(red.blueF() * (1 - t) + text.blueF() * t));
        if (contrastRatio(mixed, background) >= minimumContrast)
            return mixed;
    }
    return text;
}

QColor composed(const QColor &top, const QColor &below)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
        float(top.greenF() * a + below.greenF() * (1 - a)), float(top.blueF() * a + below.blueF() * (1 - a)));
}

qreal contrastRatio(const QColor &a, const QColor &b)
{
    // Relative luminance of each colour.
    const auto luminance = [](const QColor &color) {
        const auto linear = [](qreal channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const qreal first = luminance(a);
    const qreal second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

void drawFlag(QPainter *painter, const QRectF &frame, const QColor &color)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(frame.left() + 1.5, frame.top() + 0.5), QPointF(frame.left() + 1.5, frame.bottom()));
    QPainterPath cloth;
    cloth.moveTo(frame.left() + 2, frame.top() + 1);
    cloth.lineTo(frame.right(), frame.top() + 1);
    cloth.lineTo(frame.right() - 2.5, frame.top() + 4.5);
    cloth.lineTo(frame.right(), frame.top() + 8);
    cloth.lineTo(frame.left() + 2, frame.top() + 8);
    cloth.closeSubpath();
    painter->fillPath(cloth, color);
    painter->restore();
}

void drawImage(
    QPainter *painter, const QRectF &frame, const QImage &image, bool loading, const QPalette &palette, bool round)
{
    // An image that cannot come leaves its place empty.
    if (image.isNull() && !loading)
        return;
    // Where the image will show once it has come, or the image, scaled into its round or
    // rounded shape once per image and size: painted for every row, the scaling and the
    // clipping would be most of what a row costs to draw.
    const QColor placeholder = Appearance::color(Appearance::Color::textTertiary, palette);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    const QString key = QStringLiteral("IssueImage:%1:%2:%3x%4:%5")
                            .arg(image.isNull() ? QStringLiteral("placeholder-") + QString::number(placeholder.rgba(), 16)
                                                : QString::number(image.cacheKey()))
                            .arg(round)
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(ratio);
    QPixmap shaped;
    if (!QPixmapCache::find(key, &shaped)) {
        shaped = QPixmap((frame.size() * ratio).toSize());
        shaped.setDevicePixelRatio(ratio);
        shaped.fill(Qt::transparent);
        QPainter shaping(&shaped);
        shaping.setRenderHint(QPainter::Antialiasing);
        shaping.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area(QPointF(0, 0), frame.size());
        QPainterPath shape;
        if (round)
            shape.addEllipse(area);
        else
            shape.addRoundedRect(area, 3, 3);
        if (image.isNull()) {
            shaping.fillPath(shape, placeholder);
        } else {
            shaping.setClipPath(shape);
            shaping.drawImage(area, image);
        }
        shaping.end();
        QPixmapCache::insert(key, shaped);
    }
    painter->drawPixmap(frame.topLeft(), shaped);
}

} // namespace IssueCardPainting
