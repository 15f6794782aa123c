#pragma once

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/Kanban/KanbanProtocols.h"

#include <QPointer>

#include <memory>

class CoreDataStackService;
class ImageLoader;
class KanbanPresenter;

// Builds the board module of a central view: its view controller, presenter, interactor
// and data managers; and, for the presenter, one column module per column.
class KanbanWireframe final : public KanbanWireframeProtocol
{
public:
    // The view controller has no parent until the central view shows it; the presenter
    // holds it while it exists. The images of the cards come through the image loader when
    // one is given; the stack gives the columns the store's contexts (the program's by
    // default).
    static std::shared_ptr<KanbanPresenter> createModule(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        ImageLoader *imageLoader = nullptr, std::shared_ptr<CoreDataStackService> stack = nullptr);

    KanbanColumnModule createColumnModule(Column *column, Board *board,
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        const std::weak_ptr<KanbanColumnPresenterDelegate> &delegate) override;

private:
    std::shared_ptr<CoreDataStackService> m_stack;
    QPointer<IssueCardImageLoader> m_images;
};
