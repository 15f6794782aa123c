/*
 * Assembles the preferences module in one pass. The objects are made from the data managers up to
 * the presenter, each constructor taking what was made before it, and the links back are set
 * afterwards, because they need both ends to exist. The caller receives only the controller, which
 * holds the presenter.
 */
#include "Modules/PreferencesWindow/Views/PreferencesWindowWireframe.h"

#include "Modules/PreferencesWindow/PreferencesWindowInteractor.h"
#include "Modules/PreferencesWindow/PreferencesWindowLocalDataManager.h"
#include "Modules/PreferencesWindow/PreferencesWindowPresenter.h"
#include "Modules/PreferencesWindow/PreferencesWindowRemoteDataManager.h"
#include "Modules/PreferencesWindow/Views/PreferencesWindowController.h"

std::unique_ptr<PreferencesWindowController> PreferencesWindowWireframe::createModule(Settings &settings,
                                                                                   const QString &cacheFolder)
{
    auto controller = std::make_unique<PreferencesWindowController>(settings, cacheFolder);
    auto localDataManager = std::make_shared<PreferencesWindowLocalDataManager>();
    auto remoteDataManager = std::make_shared<PreferencesWindowRemoteDataManager>();
    auto interactor = std::make_shared<PreferencesWindowInteractor>(localDataManager, remoteDataManager);
    auto wireframe = std::make_shared<PreferencesWindowWireframe>();
    auto presenter = std::make_shared<PreferencesWindowPresenter>(interactor, wireframe);

    controller->setPresenter(presenter);
    // The presenter gets a plain pointer, as the returned unique_ptr is the controller's owner;
    // moving that pointer out leaves the address unchanged.
    presenter->setWindowController(controller.get());
    interactor->setPresenter(presenter);
    localDataManager->setLocalRequestHandler(interactor);
    remoteDataManager->setRemoteRequestHandler(interactor);
    return controller;
}
