/*
 * Creates the query builder's objects and links them in one direction: view controller to
 * presenter, presenter to interactor, interactor to its local and remote data managers. The caller
 * receives the presenter.
 */
#include "Modules/CreateQuery/Views/CreateQueryWireframe.h"

#include "Modules/CreateQuery/CreateQueryInteractor.h"
#include "Modules/CreateQuery/CreateQueryLocalDataManager.h"
#include "Modules/CreateQuery/CreateQueryRemoteDataManager.h"
#include "Modules/CreateQuery/Views/CreateQueryViewController.h"
#include "UI/PresenterOwningViewController.h"

std::shared_ptr<CreateQueryPresenter> CreateQueryWireframe::createModule(
    CreateQueryPresenter::Mode mode, std::shared_ptr<CoreDataStackService> stack)
{
    auto *viewController = new CreateQueryViewController;
    auto presenter = makePresenterOwningViewController<CreateQueryPresenter>(viewController, mode);
    auto interactor = std::make_shared<CreateQueryInteractor>();
    auto local = std::make_shared<CreateQueryLocalDataManager>(std::move(stack));
    auto remote = std::make_shared<CreateQueryRemoteDataManager>();

    // The view controller keeps this as a weak_ptr, so the link back to the presenter makes no
    // ownership cycle and does not keep the presenter alive.
    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController);
    presenter->setInteractor(interactor);
    interactor->setLocalDataManager(local);
    interactor->setRemoteDataManager(remote);
    return presenter;
}
