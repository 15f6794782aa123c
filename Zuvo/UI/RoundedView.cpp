/*
 * Fills the widget's rectangle, shaped by roundedCornersPath, with one colour; each setter stores
 * its value and asks for a repaint, and the next paint reads the corners, radius and colour
 * together.
 */
#include "UI/RoundedView.h"

#include <QPainter>

RoundedView::RoundedView(QWidget *parent) : QWidget(parent) {}

void RoundedView::setRoundedCorners(const QList<Corner> &corners)
{
    m_roundedCorners = corners;
    update();
}

void RoundedView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void RoundedView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void RoundedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedCornersPath(rect(), m_roundedCorners, m_cornerRadius), m_backgroundColor);
}
