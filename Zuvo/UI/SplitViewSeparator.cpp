/*
 * Paints a splitter handle as a flat fill and decides whether mouse input reaches the base class,
 * which does the dragging. The three mouse handlers make the same choice from one flag set at
 * construction.
 */
#include "UI/SplitViewSeparator.h"

#include "UI/Appearance.h"

#include <QMouseEvent>
#include <QPainter>

SplitViewSeparator::SplitViewSeparator(Qt::Orientation orientation, QSplitter *parent, bool isFixed)
    : QSplitterHandle(orientation, parent), m_isFixed(isFixed)
{
    // Replaces the resize cursor of the base class, which would promise a drag that does not
    // happen.
    if (isFixed)
        setCursor(Qt::ArrowCursor);
}

QColor SplitViewSeparator::dividerColor(const QPalette &palette)
{
    return Appearance::color(Appearance::Color::border, palette);
}

void SplitViewSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), dividerColor(palette()));
}

void SplitViewSeparator::mousePressEvent(QMouseEvent *event)
{
    // The base class never sees the press, so no drag starts; the ignored event is offered to the
    // parent widget instead.
    if (m_isFixed)
        event->ignore();
    else
        QSplitterHandle::mousePressEvent(event);
}

void SplitViewSeparator::mouseMoveEvent(QMouseEvent *event)
{
    if (m_isFixed)
        event->ignore();
    else
        QSplitterHandle::mouseMoveEvent(event);
}

void SplitViewSeparator::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_isFixed)
        event->ignore();
    else
        QSplitterHandle::mouseReleaseEvent(event);
}
