/*
 * Draws the pieces that painted issues share and keeps the costly results. Separate caches hold
 * the wrapped summaries, the mean colours of icons and the shaped pixmaps, each under a key made
 * of what the result depends on, so a changed text, width or image gets a new entry. For an icon
 * on a known background, drawImage() first asks inkColor() and iconPlate() whether a plate has to
 * go beneath it. The caches are shared without a lock, which ties these functions to the GUI
 * thread.
 */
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
        // With 60 characters and 20 to a line, the second line ends at 40, short of 60, so
        // everything from 20 on is elided to the width. Eliding only the line's own part would
        // show no ellipsis, as that part already fits.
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
    // The text goes last, so that line breaks of its own cannot be taken for the separators of the
    // key.
    const QString key = font.key() + QLatin1Char('\n') + QString::number(width) + QLatin1Char('\n') + text;
    if (const QStringList *lines = cache.object(key))
        return *lines;
    const QStringList lines = wrappedSummaryLines(text, font, width);
    // The cache owns this copy and may drop it at a later insert, so callers get the list by
    // value.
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
    return Appearance::withContrast(flagColor(), background, text, minimumContrast);
}

QColor composed(const QColor &top, const QColor &below)
{
    // The weight of the top colour: 0.8 at an alpha of 0.25 over 0.4 gives 0.2 + 0.3 = 0.5. The
    // alpha of below is not read, and the result is opaque.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
        float(top.greenF() * a + below.greenF() * (1 - a)), float(top.blueF() * a + below.blueF() * (1 - a)));
}

qreal contrastRatio(const QColor &a, const QColor &b)
{
    return Appearance::contrastRatio(a, b);
}

void drawFlag(QPainter *painter, const QRectF &frame, const QColor &color)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(frame.left() + 1.5, frame.top() + 0.5), QPointF(frame.left() + 1.5, frame.bottom()));
    // The cloth spans 1 to 8 below the top whatever the frame's height; only the pole follows the
    // height.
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

QColor inkColor(const QImage &image)
{
    static QCache<qint64, QColor> inks(500);
    if (const QColor *known = inks.object(image.cacheKey()))
        return *known;
    // This format keeps the colours without alpha multiplied in; otherwise the weighting below
    // would count alpha twice.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    qreal red = 0, green = 0, blue = 0, cover = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const qreal a = qAlpha(line[x]) / 255.0;
            red += qRed(line[x]) * a;
            green += qGreen(line[x]) * a;
            blue += qBlue(line[x]) * a;
            cover += a;
        }
    }
    // An opaque pixel with red 200 and one of alpha 0.2 with red 80 give (200 + 16) / 1.2 = 180.
    // An image with no cover gives an invalid colour, for which iconPlate() asks no plate.
    const QColor ink = cover > 0 ? QColor(qRound(red / cover), qRound(green / cover), qRound(blue / cover)) : QColor();
    inks.insert(image.cacheKey(), new QColor(ink));
    return ink;
}

std::optional<QColor> iconPlate(const QColor &ink, const QColor &background)
{
    if (!ink.isValid() || Appearance::contrastRatio(ink, background) >= 3)
        return std::nullopt;
    // A mid grey of 128 has a contrast of about 3.9 to white and 4.2 to the dark colour, so it
    // gets the dark plate; a tie goes to the light one.
    const QColor light(Qt::white), dark(30, 30, 32);
    return Appearance::contrastRatio(ink, light) >= Appearance::contrastRatio(ink, dark) ? light : dark;
}

void drawImage(QPainter *painter, const QRectF &frame, const QImage &image, bool loading, const QPalette &palette,
    bool round, const std::optional<QColor> &background)
{
    // An image that cannot come leaves its place empty.
    if (image.isNull() && !loading)
        return;
    if (background && !round && !image.isNull()) {
        if (const std::optional<QColor> plate = iconPlate(inkColor(image), *background)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(*plate);
            // Reaches 1.5 beyond the frame on every side, and is drawn apart from the cached
            // pixmap, whose key does not hold the background.
            painter->drawRoundedRect(frame.adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
            painter->restore();
        }
    }
    // Where the image will show once it has come, or the image, scaled into its round or
    // rounded shape once per image and size: painted for every row, the scaling and the
    // clipping would be most of what a row costs to draw.
    const QColor placeholder = Appearance::color(Appearance::Color::textTertiary, palette);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    // A placeholder is known by its colour, so a change of palette makes a new one; the ratio
    // keeps screens of different density apart.
    const QString key = QStringLiteral("IssueImage:%1:%2:%3x%4:%5")
                            .arg(image.isNull() ? QStringLiteral("placeholder-") + QString::number(placeholder.rgba(), 16)
                                                : QString::number(image.cacheKey()))
                            .arg(round)
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(ratio);
    QPixmap shaped;
    if (!QPixmapCache::find(key, &shaped)) {
        // A frame of 16 by 16 at a ratio of 2 takes 32 by 32 pixels, while the shaping below still
        // counts in the frame's units.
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
        // The painter has to let go of the pixmap before it is put into the cache and drawn.
        shaping.end();
        QPixmapCache::insert(key, shaped);
    }
    painter->drawPixmap(frame.topLeft(), shaped);
}

} // namespace IssueCardPainting
