/*
 * Creates the four parts of the notifier, links them to each other and hands back only the
 * presenter. The caller must keep that pointer, since the presenter's own timer refers to it
 * weakly.
 */
#include "Modules/EventsNotifier/EventsNotifierWireframe.h"

#include "Modules/EventsNotifier/EventsNotifierInteractor.h"
#include "Modules/EventsNotifier/EventsNotifierLocalDataManager.h"
#include "Modules/EventsNotifier/EventsNotifierRemoteDataManager.h"

std::shared_ptr<EventsNotifierPresenter> EventsNotifierWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, EventsNotifierPresenter::Services services,
    std::shared_ptr<CoreDataStackService> stack)
{
    auto presenter = std::make_shared<EventsNotifierPresenter>(std::move(services));
    auto interactor = std::make_shared<EventsNotifierInteractor>();
    auto localDataManager = std::make_shared<EventsNotifierLocalDataManager>(std::move(stack));
    auto remoteDataManager = std::make_shared<EventsNotifierRemoteDataManager>(std::move(jiraAPIClient));

    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    localDataManager->setLocalRequestHandler(interactor);
    // The remote data manager keeps this link weakly, so it does not hold the interactor alive.
    remoteDataManager->setRemoteRequestHandler(interactor);
    // No poll has been asked for yet: the caller begins polling with start().
    return presenter;
}
