#pragma once

#include <QtGlobal>

#include <optional>

class QMouseEvent;

// Whether a double click began on the widget that gets it. The first click of a quick double
// click can close the window it lands on (a sheet's button), and the second one then reaches
// the widget below as a double click of its own: that one counts as a single click there.
class DoubleClickSeries
{
public:
    // Each press on the widget, before its own handling.
    void notePress(const QMouseEvent *event);
    // For a double click: true when a press on the widget came just before it.
    bool beganHere(const QMouseEvent *event) const;

private:
    std::optional<quint64> m_lastPress;
};
