/*
 * Creates the parts of the activity module, links them and starts the presenter before returning
 * it. The view controller holds the presenter only weakly, so the caller has to keep the returned
 * pointer.
 */
#include "Modules/Events/Views/EventsWireframe.h"

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/Events/EventsInteractor.h"
#include "Modules/Events/EventsLocalDataManager.h"
#include "Modules/Events/EventsPresenter.h"
#include "Modules/Events/EventsRemoteDataManager.h"
#include "Modules/Events/Views/EventsViewController.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "UI/ImageLoader.h"

std::shared_ptr<EventsPresenter> EventsWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<CoreDataStackService> stack)
{
    ImageLoader *loader = nullptr;
    // Read here, before the client is moved into the remote data manager below. Without a client
    // or a session both loaders stay null, which the view controller accepts.
    if (jiraAPIClient && jiraAPIClient->urlSession())
        loader = new ImageLoader(jiraAPIClient->urlSession(), jiraAPIClient->accountManager());
    auto *images = loader ? new IssueCardImageLoader(loader) : nullptr;
    auto *viewController = new EventsViewController(images);
    // The loaders live as long as the pane.
    if (loader) {
        // Parented only now, because the view controller takes the image loader in its constructor
        // and so has to be created after it.
        loader->setParent(viewController);
        images->setParent(viewController);
    }
    auto presenter = std::make_shared<EventsPresenter>();
    auto interactor = std::make_shared<EventsInteractor>();
    auto localDataManager = std::make_shared<EventsLocalDataManager>(std::move(stack));
    auto remoteDataManager = std::make_shared<EventsRemoteDataManager>(std::move(jiraAPIClient));

    // All links are made before loadViewIfNeeded() below, which calls viewDidLoad() on the
    // presenter at once and would do nothing if the view controller had none.
    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController);
    presenter->setInteractor(interactor);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    // The pane follows the store from the start, also while it is collapsed.
    viewController->loadViewIfNeeded();
    return presenter;
}
