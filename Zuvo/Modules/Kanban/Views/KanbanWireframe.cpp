/*
 * Creates the parts of the board module and ties them together, then serves as the factory for the
 * modules of its columns. The presenter is what the caller gets back, and requests run from it
 * through the interactor to the two data managers, which answer to the interactor. The stack and
 * the image loader are kept in the wireframe because createColumnModule() passes them on to each
 * column later.
 */
#include "Modules/Kanban/Views/KanbanWireframe.h"

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/Kanban/KanbanInteractor.h"
#include "Modules/Kanban/KanbanPresenter.h"
#include "Modules/Kanban/Views/KanbanViewController.h"
#include "Modules/KanbanColumn/Views/KanbanColumnWireframe.h"

std::shared_ptr<KanbanPresenter> KanbanWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, ImageLoader *imageLoader,
    std::shared_ptr<CoreDataStackService> stack)
{
    auto *viewController = new KanbanViewController;
    auto presenter = std::make_shared<KanbanPresenter>();
    auto interactor = std::make_shared<KanbanInteractor>();
    auto localDataManager = std::make_shared<KanbanLocalDataManager>();
    auto remoteDataManager = std::make_shared<KanbanRemoteDataManager>(std::move(jiraAPIClient));
    auto wireframe = std::make_shared<KanbanWireframe>();
    wireframe->m_stack = std::move(stack);
    // The cards' images live as long as the board's view.
    if (imageLoader)
        wireframe->m_images = new IssueCardImageLoader(imageLoader, viewController);

    // The view controller holds the presenter weakly, so it does not keep the module alive.
    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController);
    presenter->setWireframe(wireframe);
    presenter->setInteractor(interactor);
    interactor->presenter = presenter;
    interactor->localDataManager = localDataManager;
    interactor->remoteDataManager = remoteDataManager;
    localDataManager->localRequestHandler = interactor;
    remoteDataManager->remoteRequestHandler = interactor;
    return presenter;
}

KanbanColumnModule KanbanWireframe::createColumnModule(Column *column, Board *board,
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
    const std::weak_ptr<KanbanColumnPresenterDelegate> &delegate)
{
    // A short-lived column wireframe for each column; the module keeps its own.
    KanbanColumnWireframe columnWireframe(jiraAPIClient, m_stack, m_images);
    // The column wireframe above took its own copy of the client, so this one can be moved. The
    // image loader passed there is null when none was given or the board's view is gone.
    return columnWireframe.createModule(column, board, std::move(jiraAPIClient), delegate);
}
