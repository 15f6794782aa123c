/*
 * Creates the parts of one quick-filter bar, connects them and returns the presenter. The view
 * controller keeps only a weak pointer to that presenter, so its actions have an effect only while
 * something else holds it.
 */
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarWireframe.h"

#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarInteractor.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarLocalDataManager.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenter.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarRemoteDataManager.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarViewController.h"
#include "UI/PresenterOwningViewController.h"

std::shared_ptr<QuickFiltersTitlebarPresenter> QuickFiltersTitlebarWireframe::createModule(
    std::shared_ptr<CoreDataStackService> stack)
{
    auto *viewController = new QuickFiltersTitlebarViewController;
    auto presenter = makePresenterOwningViewController<QuickFiltersTitlebarPresenter>(viewController);
    auto interactor = std::make_shared<QuickFiltersTitlebarInteractor>();
    // The stack is moved on, null or not, and must not be used below this line.
    auto local = std::make_shared<QuickFiltersTitlebarLocalDataManager>(std::move(stack));
    auto remote = std::make_shared<QuickFiltersTitlebarRemoteDataManager>();

    // Until this call the view controller's presenter() gives null, and its controls' signals go
    // nowhere.
    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController);
    presenter->setInteractor(interactor);
    interactor->setLocalDataManager(local);
    interactor->setRemoteDataManager(remote);
    return presenter;
}
