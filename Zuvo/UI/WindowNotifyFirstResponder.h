#pragma once

#include <QMainWindow>

// A window that announces every change of its focus made through makeFirstResponder: it
// posts "Notification.window.makeFirstResponder" with the widget to get the focus (none
// when the focus is cleared), before the change and even when the change does not happen.
class WindowNotifyFirstResponder : public QMainWindow
{
    Q_OBJECT

public:
    using QMainWindow::QMainWindow;

    // True when the widget has the focus afterwards (or, with none, when nothing has it).
    bool makeFirstResponder(QWidget *responder);
};
