/*
 * Draws a spinner whose timer advances a step and asks for a repaint; starting and stopping it
 * also show and hide the widget.
 */
#include "UI/ProgressIndicator.h"

#include "UI/Appearance.h"

#include <QPainter>

namespace {
constexpr int spokes = 12;
}

ProgressIndicator::ProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    // Twelve steps of 80 ms make one turn in 960 ms.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
    hide();
}

void ProgressIndicator::startAnimation()
{
    m_timer.start();
    show();
}

void ProgressIndicator::stopAnimation()
{
    m_timer.stop();
    hide();
}

void ProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal radius = std::min(width(), height()) / 2.0;
    const QColor base = Appearance::color(Appearance::Color::textPrimary, palette());
    for (int i = 0; i < spokes; ++i) {
        QColor colour = base;
        // The newest spoke is darkest; the ones behind it fade.
        const int age = (m_step - i + spokes) % spokes;
        // At step 2, spoke 2 has age 0 and alpha 0.85, spoke 1 has age 1 and about 0.78, and spoke
        // 3 has age 11 and about 0.07.
        colour.setAlphaF(float(1.0 - age / qreal(spokes)) * 0.85f);
        painter.setPen(QPen(colour, radius / 4.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        // Turning the painter lets the same upward line serve for the next spoke.
        painter.rotate(360.0 / spokes);
    }
}
