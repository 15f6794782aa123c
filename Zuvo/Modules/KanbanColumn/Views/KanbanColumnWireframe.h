#pragma once

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/KanbanColumn/KanbanColumnProtocols.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowController.h"

#include <QPointer>

#include <memory>

class CoreDataStackService;
class KanbanColumnPresenterDelegate;

// Builds one board column module (view controller, presenter, interactor, data managers
// and its own wireframe) and shows and ends the column's one sheet, the status picker.
class KanbanColumnWireframe final : public KanbanColumnWireframeProtocol
{
public:
    // The stack gives the data managers the store's contexts (the program's by default);
    // the image loader serves the cards' icons and avatars.
    explicit KanbanColumnWireframe(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        std::shared_ptr<CoreDataStackService> stack = nullptr, IssueCardImageLoader *images = nullptr);
    ~KanbanColumnWireframe() override;

    // The module's view controller is not loaded yet and has no parent; the presenter
    // reports to the delegate (the board).
    KanbanColumnModule createModule(Column *column, Board *board,
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        const std::weak_ptr<KanbanColumnPresenterDelegate> &delegate);

    // On the window of the column's view: nothing when the view is in no shown window.
    void presentPickStatus(KanbanColumnViewControllerProtocol *viewController,
        const QList<Status *> &statuses, const QList<Issue *> &issues, int row, Column *fromColumn,
        const std::weak_ptr<PickStatusWindowWireframeDelegate> &delegate) override;
    // Ends the picker when it is up on the window of the column's view.
    void dismissPickStatus(KanbanColumnViewControllerProtocol *viewController) override;

    PickStatusWindowController *pickStatusWindowController() const { return m_pickStatusWindowController; }

private:
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::shared_ptr<CoreDataStackService> m_stack;
    QPointer<IssueCardImageLoader> m_images;
    QPointer<PickStatusWindowController> m_pickStatusWindowController;
};
