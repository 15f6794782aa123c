/*
 * Wires the objects of one board column together and manages the status picker sheet shown over
 * it. Building creates the parts first, then links them both ways: view controller with presenter,
 * presenter with interactor, interactor with the local and remote data managers. Each built module
 * gets a wireframe of its own, so the picker it tracks belongs to that column alone. Presenting
 * replaces an earlier picker, and dismissing acts only on a picker visible on the column's current
 * window.
 */
#include "Modules/KanbanColumn/Views/KanbanColumnWireframe.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "Modules/KanbanColumn/KanbanColumnInteractor.h"
#include "Modules/KanbanColumn/KanbanColumnLocalDataManager.h"
#include "Modules/KanbanColumn/KanbanColumnPresenter.h"
#include "Modules/KanbanColumn/KanbanColumnRemoteDataManager.h"
#include "Modules/KanbanColumn/Views/KanbanColumnViewController.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenter.h"
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellWireframe.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowController.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowWireframe.h"
#include "Services/Settings.h"
#include "Store/CoreDataStackService.h"

#include <QWidget>

KanbanColumnWireframe::KanbanColumnWireframe(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
    std::shared_ptr<CoreDataStackService> stack, IssueCardImageLoader *images)
    : m_jiraAPIClient(std::move(jiraAPIClient))
    , m_stack(stack ? std::move(stack) : std::make_shared<CoreDataStackService>())
    , m_images(images)
{ }

KanbanColumnWireframe::~KanbanColumnWireframe()
{
    // The picker may already have gone with its parent window; the QPointer is then null and the
    // delete does nothing.
    delete m_pickStatusWindowController.data();
}

// The data managers and the new-issue row use the client passed in here, while the store stack and
// image loader come from this wireframe. The view controller holds the presenter only weakly, so a
// shared pointer to it must outlive this call.
KanbanColumnModule KanbanColumnWireframe::createModule(Column *column, Board *board,
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
    const std::weak_ptr<KanbanColumnPresenterDelegate> &delegate)
{
    auto *viewController = new KanbanColumnViewController;
    // The card settings as the program keeps them, with their registered defaults; a change
    // of them reaches the view controller through the same settings.
    auto presenter = std::make_shared<KanbanColumnPresenter>(
        column, board, [](const QString &key) { return Settings::standard().value(key); });
    auto interactor = std::make_shared<KanbanColumnInteractor>();
    auto localDataManager = std::make_shared<KanbanColumnLocalDataManager>(jiraAPIClient, m_stack);
    auto remoteDataManager = std::make_shared<KanbanColumnRemoteDataManager>(jiraAPIClient);
    // The stack is never null here, so the new wireframe shares it instead of making its own.
    auto wireframe = std::make_shared<KanbanColumnWireframe>(jiraAPIClient, m_stack, m_images);

    viewController->setPresenter(presenter);
    viewController->setImageLoader(m_images);
    presenter->setViewController(viewController, viewController);
    presenter->setWireframe(wireframe);
    presenter->setInteractor(interactor);
    presenter->setDelegate(delegate);
    presenter->setCellViewModelFactory([](Issue *issue, const KanbanColumnPresenter::CardOptions &options) {
        return std::make_shared<IssueCardTableCellViewModel>(
            issue, options.showEpics, options.showLabels, options.showDueDate, options.showPriority);
    });
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    localDataManager->setLocalRequestHandler(interactor);
    remoteDataManager->setRemoteRequestHandler(interactor);
    // The column's inline new-issue row, as a card.
    std::shared_ptr<NewIssueTableCellPresenter> row
        = NewIssueTableCellWireframe::createModule(jiraAPIClient, true, m_stack);
    // The row points back weakly, so it does not keep the column's presenter alive.
    row->setDelegate(std::weak_ptr<NewIssueTableCellPresenterDelegate>(presenter));
    presenter->setNewIssueTableCellPresenter(row);
    viewController->setCanShowNewIssueRow(true);
    return KanbanColumnModule { presenter, viewController };
}

void KanbanColumnWireframe::presentPickStatus(KanbanColumnViewControllerProtocol *viewController,
    const QList<Status *> &statuses, const QList<Issue *> &issues, int row, Column *fromColumn,
    const std::weak_ptr<PickStatusWindowWireframeDelegate> &delegate)
{
    auto *widget = dynamic_cast<QWidget *>(viewController);
    QWidget *window = widget ? widget->window() : nullptr;
    // A view controller without a parent is its own window, so one not yet shown stops here too.
    // An earlier picker is left as it was.
    if (!window || !window->isVisible())
        return;
    delete m_pickStatusWindowController.data();
    m_pickStatusWindowController
        = PickStatusWindowWireframe::createModule(issues, row, statuses, fromColumn, delegate);
    // A sheet on the column's window.
    m_pickStatusWindowController->setParent(window, Qt::Sheet);
    // Must precede showing: Qt ignores a modality change on a visible window until it is hidden
    // and shown again.
    m_pickStatusWindowController->setWindowModality(Qt::WindowModal);
    m_pickStatusWindowController->open();
}

void KanbanColumnWireframe::dismissPickStatus(KanbanColumnViewControllerProtocol *viewController)
{
    auto *widget = dynamic_cast<QWidget *>(viewController);
    QWidget *window = widget ? widget->window() : nullptr;
    PickStatusWindowController *picker = m_pickStatusWindowController;
    // If the column's view has moved to another window since the picker opened, the parent differs
    // and the picker stays up.
    if (!window || !picker || !picker->isVisible() || picker->parentWidget() != window)
        return;
    picker->endSheet();
    // Deletion waits for the event loop, so a call coming from the picker itself can still return
    // into it. The pointer is cleared by hand because it would stay set until then.
    picker->deleteLater();
    m_pickStatusWindowController = nullptr;
}
