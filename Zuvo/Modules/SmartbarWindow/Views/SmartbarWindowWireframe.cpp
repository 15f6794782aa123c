/*
 * Creates the parts of the Smartbar and links them, then hands the window controller to the caller
 * as the sole owner. Requests go from the controller through the presenter and interactor to the
 * data managers, and answers come back through the links set in the other direction.
 */
#include "Modules/SmartbarWindow/Views/SmartbarWindowWireframe.h"

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/SmartbarWindow/SmartbarWindowInteractor.h"
#include "Modules/SmartbarWindow/SmartbarWindowLocalDataManager.h"
#include "Modules/SmartbarWindow/SmartbarWindowPresenter.h"
#include "Modules/SmartbarWindow/SmartbarWindowRemoteDataManager.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowController.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "UI/ImageLoader.h"

std::unique_ptr<SmartbarWindowController> SmartbarWindowWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
{
    auto controller = std::make_unique<SmartbarWindowController>();
    auto presenter = std::make_shared<SmartbarWindowPresenter>();
    auto interactor = std::make_shared<SmartbarWindowInteractor>();
    auto localDataManager = std::make_shared<SmartbarWindowLocalDataManager>();
    // The types' icons come through the client's own session, signed as its requests are.
    if (jiraAPIClient && jiraAPIClient->urlSession()) {
        // Both loaders are children of the controller and are deleted with it. Without a client or
        // a session none is set, and the module is still built.
        auto *images = new ImageLoader(jiraAPIClient->urlSession(), jiraAPIClient->accountManager(), controller.get());
        controller->setImageLoader(new IssueCardImageLoader(images, controller.get()));
    }
    // The client is moved away here, so its session and account manager have to be read before
    // this line.
    auto remoteDataManager = std::make_shared<SmartbarWindowRemoteDataManager>(std::move(jiraAPIClient));

    controller->setPresenter(presenter);
    // The presenter gets a plain pointer, since the controller already holds the presenter by
    // shared pointer.
    presenter->setWindowController(controller.get(), controller.get());
    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    remoteDataManager->setRemoteRequestHandler(interactor);
    return controller;
}
