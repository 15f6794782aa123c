#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

// A double click as the window system delivers it to a widget: a press and a release, then the
// double click and its release, close together (QTest::mouseDClick sends the double click
// alone, which is what a widget gets when the first click landed elsewhere).
inline void doubleClick(QWidget *widget, QPoint position, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(widget, button, {}, position);
    // Released at once: QTest's own release would move its clock past the double-click interval.
    QMouseEvent release(QEvent::MouseButtonRelease, position, widget->mapToGlobal(position), button, Qt::NoButton, {});
    release.setTimestamp(ulong(QTest::lastMouseTimestamp));
    QApplication::sendEvent(widget, &release);
    QTest::mouseDClick(widget, button, {}, position);
    QTest::mouseRelease(widget, button, {}, position);
}
