#pragma once

#include <QList>

class ContainerWindowControllerProtocol;
class MainWindowControllerProtocol;
class QWidget;

// Which windows the application has, by the protocols their controllers adopt.
namespace KeyWindow {

// The active window of the application, if any.
QWidget *keyWindow();
MainWindowControllerProtocol *mainWindowController(const QWidget *window);
ContainerWindowControllerProtocol *containerWindowController(const QWidget *window);
// The key window's main window controller, if it is a main window.
MainWindowControllerProtocol *keyMainWindowController();
// Every main window of the application, in the application's window order.
QList<MainWindowControllerProtocol *> mainWindowControllers();

} // namespace KeyWindow
