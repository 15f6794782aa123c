/*
 * Assembles a container window module and returns its controller. The presenter gets its delegate,
 * interactor and window before the controller takes it over, because the final move empties the
 * local pointer.
 */
#include "Modules/ContainerWindow/Views/ContainerWindowWireframe.h"

#include "Modules/ContainerWindow/ContainerWindowPresenter.h"
#include "Modules/ContainerWindow/Views/ContainerWindowController.h"

namespace {

// The module's interactor carries no behaviour of its own.
class ContainerWindowInteractor final : public ContainerWindowInteractorInputProtocol
{
public:
    explicit ContainerWindowInteractor(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
        : m_jiraAPIClient(std::move(jiraAPIClient))
    { }

private:
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};

} // namespace

ContainerWindowController *ContainerWindowWireframe::createModule(ContainerWindowMode mode,
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, ContainerWindowPresenterDelegate *delegate)
{
    // Made without a QObject parent, so no parent deletes it; that is left to whoever receives it.
    auto *controller = new ContainerWindowController;
    auto presenter = std::make_shared<ContainerWindowPresenter>(mode);
    presenter->setDelegate(delegate);
    presenter->setInteractor(std::make_shared<ContainerWindowInteractor>(std::move(jiraAPIClient)));
    // The controller implements both window interfaces, so one object fills both arguments.
    presenter->setWindowController(controller, controller);
    controller->setPresenter(std::move(presenter));
    return controller;
}
