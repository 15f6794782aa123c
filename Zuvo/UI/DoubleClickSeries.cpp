/*
 * Compares event timestamps in milliseconds: a double click began here if the last noted press is
 * no later than it and within the system's double-click interval.
 */
#include "UI/DoubleClickSeries.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

void DoubleClickSeries::notePress(const QMouseEvent *event)
{
    m_lastPress = event->timestamp();
}

bool DoubleClickSeries::beganHere(const QMouseEvent *event) const
{
    if (!m_lastPress || event->timestamp() < *m_lastPress)
        return false;
    const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return event->timestamp() - *m_lastPress <= interval;
}
