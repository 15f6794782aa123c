/*
 * Declares the source of the issue list's contexts, which may wrap another stack.
 */
#pragma once

#include "Modules/IssueList/IssueListProtocols.h"

class IssueListLocalDataManager final : public IssueListLocalDataManagerInputProtocol
{
public:
    explicit IssueListLocalDataManager(std::shared_ptr<CoreDataStackService> stack = nullptr);
    ~IssueListLocalDataManager() override;

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;

private:
    /* Shared with whoever passed it in; null means that CoreDataStackService's own contexts are
       used. */
    std::shared_ptr<CoreDataStackService> m_stack;
};
