/*
 * Makes the objects of the create-issue module and links them by setters, because they refer to
 * each other in both directions and no constructor order could satisfy that. The data managers get
 * the interactor as their handler, and the interactor and the list get the presenter. A wireframe
 * instance then keeps the API client and the image loader for the field editors.
 */
#include "Modules/CreateIssue/Views/CreateIssueWireframe.h"

#include "Modules/CreateIssue/CreateIssueInteractor.h"
#include "Modules/CreateIssue/CreateIssueLocalDataManager.h"
#include "Modules/CreateIssue/CreateIssuePresenter.h"
#include "Modules/CreateIssue/CreateIssueRemoteDataManager.h"
#include "Modules/CreateIssue/Views/CreateIssueViewController.h"
#include "Modules/CustomFieldInput/Views/CustomFieldInputWireframe.h"
#include "Modules/List/Views/ListWireframe.h"
#include "Services/Settings.h"

CreateIssueWireframe::CreateIssueWireframe(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, ImageLoader *images)
    : m_jiraAPIClient(std::move(jiraAPIClient))
    , m_images(images)
{ }

std::shared_ptr<CreateIssuePresenter> CreateIssueWireframe::createModule(
    Issue *issue, std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<CoreDataStackService> stack)
{
    // Made without a parent, so no parent widget deletes it. It holds the presenter only weakly
    // and does not keep it alive.
    auto *viewController = new CreateIssueViewController;
    auto interactor = std::make_shared<CreateIssueInteractor>();
    auto localDataManager = std::make_shared<CreateIssueLocalDataManager>(std::move(stack));
    auto remoteDataManager = std::make_shared<CreateIssueRemoteDataManager>(jiraAPIClient);
    auto wireframe = std::make_shared<CreateIssueWireframe>(jiraAPIClient);

    // The given issue is used as it is; only a null one makes the local data manager create a
    // draft, so that manager must exist by now.
    Issue *draft = issue ? issue : localDataManager->makeDraftIssue();
    auto presenter = std::make_shared<CreateIssuePresenter>(
        draft, [](const QString &key) { return Settings::standard().value(key); });
    viewController->setPresenter(presenter);
    // The same object is passed twice, once as the protocol and once as the QObject.
    presenter->setViewController(viewController, viewController);
    presenter->setWireframe(wireframe);
    presenter->setInteractor(interactor);
    std::shared_ptr<ListPresenterProtocol> list = ListWireframe::createModule(jiraAPIClient);
    list->setDelegate(presenter);
    presenter->setListPresenter(list);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    localDataManager->setLocalRequestHandler(interactor);
    remoteDataManager->setRemoteRequestHandler(interactor);
    return presenter;
}

// A cross cast: it works because the concrete view controller derives from both QWidget and the
// protocol. A null view controller gives null.
QObject *CreateIssueWireframe::viewControllerOf(const CreateIssuePresenter &presenter)
{
    return dynamic_cast<QObject *>(presenter.viewController());
}

DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> CreateIssueWireframe::makeFieldEditor(
    CustomField *customField, Issue *issue)
{
    return CustomFieldInputWireframe::createModule(customField, issue, m_jiraAPIClient, m_images);
}
