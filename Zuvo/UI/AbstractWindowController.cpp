#include "UI/AbstractWindowController.h"

#include <QVariant>

namespace {
const char *const controllerProperty = "zuvoWindowController";
} // namespace

AbstractWindowController::AbstractWindowController(QObject *parent) : QObject(parent) {}

AbstractWindowController::~AbstractWindowController()
{
    delete m_window.data();
}

QMainWindow *AbstractWindowController::window()
{
    if (!m_window && !m_loading) {
        m_loading = true;
        m_window = makeWindow();
        m_loading = false;
        if (!m_window)
            return nullptr;
        m_window->setProperty(controllerProperty, QVariant::fromValue(static_cast<QObject *>(this)));
        windowDidLoad();
    }
    return m_window.data();
}

void AbstractWindowController::showWindow()
{
    QMainWindow *shown = window();
    if (!shown)
        return;
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void AbstractWindowController::close()
{
    if (m_window)
        m_window->close();
}

AbstractWindowController *AbstractWindowController::controllerOf(const QWidget *widget)
{
    // The nearest window up from the widget that has a controller: a main window shown as a
    // tab of a frame answers for itself, the frame for its selected tab.
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        if (auto *controller = qobject_cast<AbstractWindowController *>(up->property(controllerProperty).value<QObject *>()))
            return controller;
        if (up->isWindow())
            break;
    }
    return nullptr;
}
