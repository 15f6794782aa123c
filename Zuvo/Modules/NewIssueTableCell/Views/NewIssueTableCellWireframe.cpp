/*
 * Assembles the inline new-issue row and later makes the field editors it shows. createModule()
 * builds the parts, links them to one another and returns the presenter, through which the caller
 * reaches the rest. The instance made there keeps the API client and the image loader, because
 * makeFieldEditor() needs both for each editor.
 */
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellWireframe.h"

#include "Modules/CustomFieldInput/Views/CustomFieldInputWireframe.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellInteractor.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellLocalDataManager.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenter.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellRemoteDataManager.h"
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellViewController.h"
#include "Services/Analytics.h"
#include "Services/AnalyticsEvent.h"

NewIssueTableCellWireframe::NewIssueTableCellWireframe(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, ImageLoader *images)
    : m_jiraAPIClient(std::move(jiraAPIClient))
    , m_images(images)
{ }

std::shared_ptr<NewIssueTableCellPresenter> NewIssueTableCellWireframe::createModule(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, bool isCard, std::shared_ptr<CoreDataStackService> stack,
    ImageLoader *images)
{
    auto *viewController = new NewIssueTableCellViewController(
        isCard ? NewIssueTableCellView::Style::card : NewIssueTableCellView::Style::inline_);
    // The callback ignores its string argument, so the same event is tracked whatever it is called
    // with.
    auto presenter = std::make_shared<NewIssueTableCellPresenter>(
        [](const QString &) { Analytics::track(AnalyticsEvent::createNewIssue); });
    auto interactor = std::make_shared<NewIssueTableCellInteractor>();
    auto localDataManager = std::make_shared<NewIssueTableCellLocalDataManager>(std::move(stack));
    auto remoteDataManager = std::make_shared<NewIssueTableCellRemoteDataManager>();
    // The client is moved into the wireframe here, as the stack was into the local data manager
    // above, so neither parameter may be used below this point.
    auto wireframe = std::make_shared<NewIssueTableCellWireframe>(std::move(jiraAPIClient), images);

    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController);
    presenter->setInteractor(interactor);
    presenter->setWireframe(wireframe);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    // Both data managers get only a weak link back to the interactor, so they don't keep it alive.
    // The temporary shared pointer shares the interactor's count, so the weak one stays valid for
    // as long as the interactor lives.
    localDataManager->setLocalRequestHandler(std::weak_ptr<NewIssueTableCellLocalDataManagerOutputProtocol>(
        std::shared_ptr<NewIssueTableCellLocalDataManagerOutputProtocol>(interactor)));
    remoteDataManager->setRemoteRequestHandler(std::weak_ptr<NewIssueTableCellRemoteDataManagerOutputProtocol>(
        std::shared_ptr<NewIssueTableCellRemoteDataManagerOutputProtocol>(interactor)));
    return presenter;
}

DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> NewIssueTableCellWireframe::makeFieldEditor(
    CustomField *customField, Issue *issue)
{
    return CustomFieldInputWireframe::createModule(customField, issue, m_jiraAPIClient, m_images);
}
