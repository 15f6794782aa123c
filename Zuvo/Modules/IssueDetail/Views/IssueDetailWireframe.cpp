/*
 * Builds the issue detail module by making its parts and then joining them in pairs, since each
 * side needs a pointer to the other. Actions run from the view controller to the presenter, on to
 * the interactor, and from there to the local and remote data managers; answers come back through
 * the request handlers set at the end of createModule. One API client is shared by the remote data
 * manager, both loaders, the pick list, the field editors and the child modules. Parts given in
 * Dependencies replace the defaults.
 */
#include "Modules/IssueDetail/Views/IssueDetailWireframe.h"

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/AddWorklog/Views/AddWorklogWireframe.h"
#include "Modules/IssueDetail/AttachmentDownloader.h"
#include "Modules/IssueDetail/IssueDetailInteractor.h"
#include "Modules/IssueDetail/IssueDetailLocalDataManager.h"
#include "Modules/IssueDetail/IssueDetailPresenter.h"
#include "Modules/IssueDetail/IssueDetailRemoteDataManager.h"
#include "Modules/IssueDetail/Views/IssueDetailFieldEditorAdapter.h"
#include "Modules/IssueDetail/Views/IssueDetailPickListAdapter.h"
#include "Modules/IssueDetail/Views/IssueDetailViewController.h"
#include "Modules/List/Views/ListWireframe.h"
#include "Modules/PullRequests/Views/PullRequestsWireframe.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateWireframe.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Services/NetworkReachabilityMonitor.h"
#include "UI/ImageLoader.h"

std::shared_ptr<IssueDetailPresenter> IssueDetailWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, bool isIssueWindowable)
{
    // A default Dependencies has four null pointers and makeReachability true, so this overload
    // takes the default for each part.
    return createModule(std::move(jiraAPIClient), isIssueWindowable, Dependencies());
}

std::shared_ptr<IssueDetailPresenter> IssueDetailWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, bool isIssueWindowable, Dependencies dependencies)
{
    auto *viewController = new IssueDetailViewController;
    auto presenter = std::make_shared<IssueDetailPresenter>(isIssueWindowable);
    auto interactor = std::make_shared<IssueDetailInteractor>();
    std::shared_ptr<CoreDataStackService> localDataManager = dependencies.localDataManager;
    if (!localDataManager)
        localDataManager = std::make_shared<IssueDetailLocalDataManager>();
    std::shared_ptr<ReachabilityProvider> reachability = dependencies.reachability;
    // A null reachability with makeReachability false leaves the remote data manager without a
    // reachability provider. With the flag true a monitor is made here and started at once;
    // create() may give null, hence the second check.
    if (!reachability && dependencies.makeReachability) {
        reachability = NetworkReachabilityMonitor::create();
        if (reachability)
            (void)reachability->startMonitoring();
    }
    auto remoteDataManager = std::make_shared<IssueDetailRemoteDataManager>(jiraAPIClient, reachability);

    // Images and attachments load through the client's session, signed like its requests.
    auto *images = new ImageLoader(jiraAPIClient ? jiraAPIClient->urlSession() : nullptr,
        jiraAPIClient ? jiraAPIClient->accountManager() : nullptr, viewController);
    // The card loader works on top of the same ImageLoader that the view controller gets.
    auto *cardImages = new IssueCardImageLoader(images, viewController);
    auto *downloader = new AttachmentDownloader(jiraAPIClient ? jiraAPIClient->urlSession() : nullptr, {}, viewController);
    viewController->setImageLoader(images, cardImages);
    viewController->setAttachmentDownloader(downloader);

    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController);
    presenter->setInteractor(interactor);
    std::shared_ptr<IssueDetailPickList> pickList = dependencies.pickList;
    if (!pickList) {
        // The default pick list is wired in both directions: the list module reports to the
        // adapter, and the adapter to the presenter. A pick list from Dependencies is handed over
        // as it is, so its owner must already be set by whoever made it.
        auto list = std::make_shared<IssueDetailPickListAdapter>(ListWireframe::createModule(jiraAPIClient, images));
        list->list()->setDelegate(list);
        list->setOwner(presenter);
        pickList = list;
    }
    presenter->setPickList(pickList);
    presenter->setFieldEditorFactory(dependencies.fieldEditors
            ? dependencies.fieldEditors
            : std::make_shared<IssueDetailFieldEditorAdapter::Factory>(jiraAPIClient, images));
    makeChildModules(jiraAPIClient, presenter);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    // Dependencies may supply a CoreDataStackService of another type. The cast then gives null and
    // no handler is set, since the handler belongs to IssueDetailLocalDataManager.
    if (auto local = std::dynamic_pointer_cast<IssueDetailLocalDataManager>(localDataManager))
        local->setLocalRequestHandler(interactor);
    remoteDataManager->setRemoteRequestHandler(interactor);
    return presenter;
}

void IssueDetailWireframe::makeChildModules(
    const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient, const std::shared_ptr<IssueDetailPresenter> &presenter)
{
    // The popover's dialogs ask the detail for its issue and report back to it; the panel
    // is told of every issue shown.
    const auto addWorklog = AddWorklogWireframe::createModule(jiraAPIClient);
    addWorklog->setDelegate(std::static_pointer_cast<AddWorklogPresenterDelegate>(presenter));
    presenter->setAddWorklogModule({ addWorklog, addWorklog->viewControllerObject(), {} });

    const auto setEstimate = TimeTrackingSetEstimateWireframe::createModule(jiraAPIClient);
    setEstimate->setDelegate(std::static_pointer_cast<TimeTrackingSetEstimatePresenterDelegate>(presenter));
    presenter->setSetEstimateModule({ setEstimate, setEstimate->viewControllerObject(), {} });

    const auto pullRequests = PullRequestsWireframe::createModule(jiraAPIClient);
    // The callback is stored next to the shared pointer to the same panel. The weak pointer keeps
    // the callback from prolonging the panel's life, and a call after the panel has gone does
    // nothing.
    const std::weak_ptr<PullRequestsPresenterProtocol> panel = pullRequests;
    // Showing one issue starts one fetch for each entry of allApplicationTypes. The two dialogs
    // above pass an empty callback in this place.
    presenter->setPullRequestsModule({ pullRequests, pullRequests->viewControllerObject(), [panel](qint64 issueId) {
                                          if (const auto shown = panel.lock())
                                              for (const auto type : DevelopmentStatus::allApplicationTypes)
                                                  shown->fetchPullRequests(issueId, type);
                                      } });
}
