#pragma once

#include "Modules/ContainerWindow/ContainerWindowProtocols.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// Hosts one child module in a window of its own: a remembered frame and a starting height
// by mode, the child's view filling the window, a question before closing while the child
// has unsaved changes, and word to the child and the owner when the window closes.
class ContainerWindowPresenter final : public ContainerWindowInteractorOutputProtocol
{
public:
    // Whether a child is of the kind this mode hosts, and its Containerable side and view
    // controller; the wireframe knows the kinds.
    struct Child
    {
        std::shared_ptr<Containerable> presenter;
        QObject *viewController = nullptr;
        // The presenter as the mode's protocol, when it adopts it.
        bool adoptsModeProtocol = false;
    };

    explicit ContainerWindowPresenter(ContainerWindowMode mode);
    ~ContainerWindowPresenter() override;

    ContainerWindowMode mode() const { return m_mode; }
    void setWindowController(ContainerWindowWindowProtocol *controller, QObject *object);
    void setDelegate(ContainerWindowPresenterDelegate *delegate) { m_delegate = delegate; }
    void setInteractor(std::shared_ptr<ContainerWindowInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }

    void embed(const Child &child);
    const std::shared_ptr<Containerable> &childPresenter() const { return m_childPresenter; }

    // Yes without a child or without unsaved changes; otherwise the question is shown and
    // the answer is no.
    bool windowShouldClose();
    void windowWillClose();

private:
    ContainerWindowMode m_mode;
    QPointer<QObject> m_windowControllerObject;
    ContainerWindowWindowProtocol *m_windowController = nullptr;
    ContainerWindowPresenterDelegate *m_delegate = nullptr;
    std::shared_ptr<ContainerWindowInteractorInputProtocol> m_interactor;
    std::shared_ptr<Containerable> m_childPresenter;
    bool m_closed = false;
};
