#pragma once

#include <memory>

class JiraAPIClientProtocol;

namespace ModuleAssembly {

// Makes the seven parts of a screen module that talks to the site and links them: the
// view controller (with its plain constructor; the presenter deletes it), the presenter,
// the interactor, the local and the remote data manager (the latter with the REST client)
// and the wireframe. Only the returned presenter holds the module; its delegate is the
// caller's to set.
template<class ViewController, class Presenter, class Interactor, class LocalDataManager,
    class RemoteDataManager, class Wireframe>
std::shared_ptr<Presenter> make(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
{
    auto *viewController = new ViewController;
    auto presenter = std::make_shared<Presenter>();
    auto interactor = std::make_shared<Interactor>();
    auto localDataManager = std::make_shared<LocalDataManager>();
    auto remoteDataManager = std::make_shared<RemoteDataManager>(std::move(jiraAPIClient));

    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController);
    presenter->setWireframe(std::make_shared<Wireframe>());
    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    remoteDataManager->setRemoteRequestHandler(interactor);
    localDataManager->setLocalRequestHandler(interactor);
    return presenter;
}

} // namespace ModuleAssembly
