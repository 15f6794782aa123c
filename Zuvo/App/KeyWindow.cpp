/*
 * Finds a window's controller through AbstractWindowController and casts it to the wanted
 * protocol, so a window with another kind of controller gives null. The key lookups start from
 * Qt's active window and give null when another application is in front, while the full list walks
 * the top-level windows and the main windows nested in them.
 */
#include "App/KeyWindow.h"

#include "Modules/ContainerWindow/Views/ContainerWindowControllerProtocol.h"
#include "Modules/MainWindow/Views/MainWindowControllerProtocol.h"
#include "UI/AbstractWindowController.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace KeyWindow {

QWidget *keyWindow()
{
    return QApplication::activeWindow();
}

MainWindowControllerProtocol *mainWindowController(const QWidget *window)
{
    return dynamic_cast<MainWindowControllerProtocol *>(AbstractWindowController::controllerOf(window));
}

ContainerWindowControllerProtocol *containerWindowController(const QWidget *window)
{
    return dynamic_cast<ContainerWindowControllerProtocol *>(AbstractWindowController::controllerOf(window));
}

MainWindowControllerProtocol *keyMainWindowController()
{
    return mainWindowController(keyWindow());
}

QList<MainWindowControllerProtocol *> mainWindowControllers()
{
    QList<MainWindowControllerProtocol *> controllers;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (MainWindowControllerProtocol *controller = mainWindowController(window)) {
            // A controller may be reached through its top-level window and again through a nested
            // one; the check lists it once, so broadcasts do not reach it twice.
            if (!controllers.contains(controller))
                controllers.append(controller);
        }
        // The main windows shown as tabs of this window.
        for (QMainWindow *tab : window->findChildren<QMainWindow *>()) {
            MainWindowControllerProtocol *controller = mainWindowController(tab);
            if (controller && !controllers.contains(controller))
                controllers.append(controller);
        }
    }
    return controllers;
}

} // namespace KeyWindow
