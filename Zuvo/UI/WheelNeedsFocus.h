#pragma once

#include <QObject>

class QWidget;

// The mouse wheel changes a control's value (a pop-up's choice, a spin box's or date's
// number, a slider's position) only while that control has the keyboard focus: over any
// other, the wheel goes on to what holds it (the list or form being scrolled), and it gives
// no control the focus. One filter on the application does it for every window.
class WheelNeedsFocus final : public QObject
{
    Q_OBJECT

public:
    // Installs the filter on the application, once; later calls do nothing. Install it
    // before the first widget is made, so that every control is polished with it.
    static void install();

    // A control whose value the wheel steps.
    static bool isValueControl(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
