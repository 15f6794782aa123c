/*
 * Creates the parts of one pick list and links them: presenter to interactor and wireframe,
 * interactor to the two data managers, and the managers back to the interactor as their request
 * handler. The view controller refers to the presenter weakly, so the caller has to keep the
 * returned pointer.
 */
#include "Modules/List/Views/ListWireframe.h"

#include "Modules/List/ListInteractor.h"
#include "Modules/List/ListLocalDataManager.h"
#include "Modules/List/ListPresenter.h"
#include "Modules/List/ListRemoteDataManager.h"
#include "Modules/List/Views/ListCellView.h"
#include "Modules/List/Views/ListViewController.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "UI/Appearance.h"
#include "UI/ImageLoader.h"

#include <QFontMetricsF>

std::shared_ptr<ListPresenterProtocol> ListWireframe::createModule(
    const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient, ImageLoader *images)
{
    auto *viewController = new ListViewController;
    // A loader of the list's own goes with its view controller.
    if (!images && jiraAPIClient)
        images = new ImageLoader(jiraAPIClient->urlSession(), jiraAPIClient->accountManager(), viewController);
    // This is null when neither a loader nor a client was given.
    viewController->cellView()->setImageLoader(images);
    auto presenter = std::make_shared<ListPresenter>();
    auto interactor = std::make_shared<ListInteractor>();
    auto localDataManager = std::make_shared<ListLocalDataManager>();
    auto remoteDataManager = std::make_shared<ListRemoteDataManager>(jiraAPIClient);
    auto wireframe = std::make_shared<ListWireframe>();

    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController);
    presenter->setWireframe(wireframe);
    presenter->setInteractor(interactor);
    // The metrics are made once, in the cells' font size, and kept in the closure; measuring as a
    // single line keeps a line break in a name from splitting it.
    presenter->setTextMeasure([metrics = QFontMetricsF(Appearance::font(Appearance::FontFace::regular,
                                   ListCellView::fontSize))](const QString &name) {
        return metrics.size(Qt::TextSingleLine, name).width();
    });
    interactor->presenter = presenter;
    interactor->localDataManager = localDataManager;
    interactor->remoteDataManager = remoteDataManager;
    localDataManager->localRequestHandler = interactor;
    remoteDataManager->remoteRequestHandler = interactor;
    return presenter;
}
