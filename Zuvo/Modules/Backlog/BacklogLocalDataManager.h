#pragma once

#include "Modules/Backlog/BacklogProtocols.h"

#include <memory>

// The store's side of a backlog: the stack's two contexts, and the issues left being
// created in a board's backlog or a project.
class BacklogLocalDataManager final : public BacklogLocalDataManagerInputProtocol
{
public:
    explicit BacklogLocalDataManager(std::shared_ptr<CoreDataStackService> stack = std::make_shared<CoreDataStackService>());

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;
    QList<Issue *> issuesBeingCreated(Board *board, Project *project) override;

private:
    std::shared_ptr<CoreDataStackService> m_stack;
};
