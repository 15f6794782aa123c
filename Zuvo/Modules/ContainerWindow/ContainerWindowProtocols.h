#pragma once

// The seams between the parts of the container window module.

#include "Modules/ContainerWindow/ContainerWindowMode.h"

#include <QString>

#include <memory>
#include <optional>

class Containerable;
class JiraAPIClientProtocol;
class QObject;

// The window controller as the container's presenter drives it.
class ContainerWindowWindowProtocol
{
public:
    virtual ~ContainerWindowWindowProtocol() = default;

    // The window's frame is restored from, and kept under, the name.
    virtual void setFrameAutosaveName(const QString &name) = 0;
    // Fills the window with the view controller's view.
    virtual void embedContentView(QObject *viewController) = 0;
    // Keeps the top edge where it is; a missing length keeps the frame's.
    virtual void resizeWindow(std::optional<double> width, std::optional<double> height) = 0;
    virtual void showCloseConfirmation() = 0;
};

// The owner of a container (the main window's wireframe), told when it closes.
class ContainerWindowPresenterDelegate
{
public:
    virtual ~ContainerWindowPresenterDelegate() = default;
    virtual void containerWindowWillClose(QObject *windowController) = 0;
};

class ContainerWindowInteractorOutputProtocol
{
public:
    virtual ~ContainerWindowInteractorOutputProtocol() = default;
};

class ContainerWindowInteractorInputProtocol
{
public:
    virtual ~ContainerWindowInteractorInputProtocol() = default;
};
