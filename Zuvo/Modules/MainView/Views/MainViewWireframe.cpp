/*
 * Assembles the central view: its view controller, the four child modules, the presenter, the
 * interactor and the two data managers, then links them and returns the presenter. The children
 * and the remote data manager share one API client, and the children's images come from one loader
 * that exists only if the client has a session. The order matters in two places: the client is
 * moved away at its last use, and the links are made before the caller gets the presenter.
 */
#include "Modules/MainView/Views/MainViewWireframe.h"

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/Backlog/BacklogPresenter.h"
#include "Modules/Backlog/Views/BacklogWireframe.h"
#include "Modules/IssueList/IssueListPresenter.h"
#include "Modules/IssueList/Views/IssueListWireframe.h"
#include "Modules/Kanban/KanbanPresenter.h"
#include "Modules/Kanban/Views/KanbanWireframe.h"
#include "Modules/MainView/MainViewInteractor.h"
#include "Modules/MainView/MainViewLocalDataManager.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/MainViewRemoteDataManager.h"
#include "Modules/MainView/Views/MainViewViewController.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenter.h"
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellWireframe.h"
#include "Modules/Search/SearchPresenter.h"
#include "Modules/Search/Views/SearchWireframe.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Services/NetworkReachabilityMonitor.h"
#include "UI/ImageLoader.h"

std::shared_ptr<MainViewPresenter> MainViewWireframe::createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
{
    // The module's own monitor; without the platform's reachability information nothing
    // is held back.
    return createModule(std::move(jiraAPIClient), NetworkReachabilityMonitor::create());
}

std::shared_ptr<MainViewPresenter> MainViewWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<ReachabilityProvider> reachability)
{
    auto *viewController = new MainViewViewController;
    // The cards' icons and avatars come through the client's own session, signed as its
    // requests are; they live as long as the central view.
    ImageLoader *images = nullptr;
    // Without a client or a session the loader stays null, and the child modules below are created
    // without image loading.
    if (jiraAPIClient && jiraAPIClient->urlSession())
        images = new ImageLoader(jiraAPIClient->urlSession(), jiraAPIClient->accountManager(), viewController);
    auto kanban = KanbanWireframe::createModule(jiraAPIClient, images);
    // The backlog, the issue list and the search each get an IssueCardImageLoader of their own,
    // all on top of the one shared ImageLoader.
    auto backlog = BacklogWireframe::createModule(jiraAPIClient,
        images ? new IssueCardImageLoader(images, viewController) : nullptr, nullptr,
        NewIssueTableCellWireframe::createModule(jiraAPIClient, false, nullptr, images));
    auto issueList = IssueListWireframe::createModule(
        jiraAPIClient, images ? new IssueCardImageLoader(images, viewController) : nullptr);
    auto search = SearchWireframe::createModule(
        jiraAPIClient, images ? new IssueCardImageLoader(images, viewController) : nullptr);
    auto presenter = std::make_shared<MainViewPresenter>();
    auto interactor = std::make_shared<MainViewInteractor>();
    auto localDataManager = std::make_shared<MainViewLocalDataManager>();
    // The client is moved only here, after the child modules have taken their copies; moved
    // earlier, it would reach them as null. The reachability provider is copied, because it is
    // still needed below.
    auto remoteDataManager = std::make_shared<MainViewRemoteDataManager>(std::move(jiraAPIClient), reachability);
    // Monitoring starts here for a provider passed in by the caller too, not just for the module's
    // own.
    if (reachability)
        reachability->startMonitoring();

    presenter->setKanbanPresenter(kanban);
    presenter->setBacklogPresenter(backlog);
    presenter->setSearchPresenter(search);
    presenter->setIssueListPresenter(issueList);

    // The view controller holds the presenter weakly, so this link does not keep it alive; once
    // the presenter is gone, the first show event reports to nobody.
    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController, true);
    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    return presenter;
}
