#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

// The contrast ratio of the web's accessibility guidelines, of a colour painted on an opaque one.
inline qreal contrastOn(const QColor &text, const QColor &background)
{
    const qreal a = text.alphaF();
    const QColor seen = QColor::fromRgbF(float(text.redF() * a + background.redF() * (1 - a)),
        float(text.greenF() * a + background.greenF() * (1 - a)), float(text.blueF() * a + background.blueF() * (1 - a)));
    const auto luminance = [](const QColor &c) {
        const auto linear = [](qreal v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const qreal x = luminance(seen), y = luminance(background);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// What a text or icon painted in an area of an image stands out by: the area's most frequent
// colour is taken as its background, and the pixel furthest from it as the ink. Antialiased
// edges only lower it, so a glyph's stem or an icon's body decides.
inline qreal inkContrast(const QImage &image, const QRect &area)
{
    const QRect inside = area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    qreal best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastOn(QColor(it.key()), QColor(background)));
    return best;
}
