#include "UI/WheelNeedsFocus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

void WheelNeedsFocus::install()
{
    static QPointer<WheelNeedsFocus> installed;
    if (installed || !qApp)
        return;
    installed = new WheelNeedsFocus(qApp);
    qApp->installEventFilter(installed);
}

bool WheelNeedsFocus::isValueControl(const QWidget *widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    // A scroll bar's position is what the wheel is for.
    return qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget);
}

bool WheelNeedsFocus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::Polish)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!isValueControl(widget))
        return false;
    if (type == QEvent::Polish) {
        // The wheel passing over a control must not give it the focus (and with it the wheel).
        if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    const QWidget *focused = QApplication::focusWidget();
    if (focused && (focused == widget || widget->isAncestorOf(focused)))
        return false;
    // Unaccepted, the application hands the wheel on to the widgets around this one.
    event->ignore();
    return true;
}
