#pragma once

#include "Modules/KanbanColumn/KanbanColumnProtocols.h"

#include <memory>

// Reads the store for a board column: the issue being created in the column, and an
// issue's transition to a status. The contexts are the stack's.
class KanbanColumnLocalDataManager final : public KanbanColumnLocalDataManagerInputProtocol
{
public:
    explicit KanbanColumnLocalDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        std::shared_ptr<CoreDataStackService> stack = std::make_shared<CoreDataStackService>());

    void setLocalRequestHandler(const std::weak_ptr<KanbanColumnLocalDataManagerOutputProtocol> &handler)
    {
        m_localRequestHandler = handler;
    }

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;

    // The first issue of the main context that is being created and belongs to the
    // column; none also when the fetch fails.
    Issue *pendingIssue(Column *column) override;
    IssueTransition *transition(Issue *issue, Status *status) override;

private:
    std::weak_ptr<KanbanColumnLocalDataManagerOutputProtocol> m_localRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::shared_ptr<CoreDataStackService> m_stack;
};
