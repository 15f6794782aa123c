#pragma once

#include <QObject>

// A window under a sheet (a window-modal alert or dialog) takes no keys, yet a click on it
// can make it the active window: the keys typed then (Return, Escape, text) went nowhere
// while the sheet waited. When such a window becomes active, the sheet over it is activated
// in its place. One filter on the application does it for every window.
class SheetKeepsTheKeys final : public QObject
{
public:
    // Installs the filter on the application, once; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
