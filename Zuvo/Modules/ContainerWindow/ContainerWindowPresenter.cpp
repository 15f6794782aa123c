/*
 * Stands between a container window and the child module it hosts. embed names the window's frame,
 * keeps the child and puts its view in place; closing then asks windowShouldClose first and
 * reports through windowWillClose. The window controller is a plain interface pointer, used only
 * while the QPointer to its object is still set.
 */
#include "Modules/ContainerWindow/ContainerWindowPresenter.h"

#include "Services/Containerable.h"
#include "Services/LogCategories.h"

ContainerWindowPresenter::ContainerWindowPresenter(ContainerWindowMode mode)
    : m_mode(mode)
{ }

ContainerWindowPresenter::~ContainerWindowPresenter()
{
    traceDeinit("ContainerWindowPresenter");
}

void ContainerWindowPresenter::setWindowController(ContainerWindowWindowProtocol *controller, QObject *object)
{
    m_windowController = controller;
    m_windowControllerObject = object;
}

void ContainerWindowPresenter::embed(const Child &child)
{
    ContainerWindowWindowProtocol *controller = m_windowControllerObject ? m_windowController : nullptr;
    if (controller)
        controller->setFrameAutosaveName(ContainerWindowModes::frameAutosaveName(m_mode));
    if (!child.adoptsModeProtocol || !child.presenter)
        return;
    // The child is kept even without a window controller, so its unsaved changes still count when
    // closing.
    m_childPresenter = child.presenter;
    if (!controller)
        return;
    if (child.viewController)
        controller->embedContentView(child.viewController);
    controller->resizeWindow(std::nullopt, ContainerWindowModes::startingHeight(m_mode));
}

bool ContainerWindowPresenter::windowShouldClose()
{
    if (!m_childPresenter || !m_childPresenter->hasUnsavedChanges())
        return true;
    if (ContainerWindowWindowProtocol *controller = m_windowControllerObject ? m_windowController : nullptr)
        controller->showCloseConfirmation();
    // The answer is no even when there is no controller to show the question.
    return false;
}

void ContainerWindowPresenter::windowWillClose()
{
    // Told once, however the window closes.
    if (m_closed)
        return;
    // Set before anyone is told, so a close triggered from within these calls returns at once.
    m_closed = true;
    if (m_childPresenter)
        m_childPresenter->containerWillClose();
    if (m_windowControllerObject && m_delegate)
        m_delegate->containerWindowWillClose(m_windowControllerObject);
}
