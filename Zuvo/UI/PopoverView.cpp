/*
 * Fills the view with a colour looked up at each paint, so after a palette change applyColors has
 * just the parts to recolour.
 */
#include "UI/PopoverView.h"

#include "UI/Appearance.h"

#include <QEvent>
#include <QPainter>

PopoverView::PopoverView(QWidget *parent)
    : QWidget(parent)
{ }

void PopoverView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::color(Appearance::Color::popoverBackground, palette()));
}

void PopoverView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}
