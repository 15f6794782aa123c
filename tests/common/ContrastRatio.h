#pragma once

#include <QColor>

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
