/*
 * Gives the issue list its main and worker contexts, from the stack passed in or, without one,
 * from CoreDataStackService itself.
 */
#include "Modules/IssueList/IssueListLocalDataManager.h"

#include "Services/LogCategories.h"

IssueListLocalDataManager::IssueListLocalDataManager(std::shared_ptr<CoreDataStackService> stack)
    : m_stack(std::move(stack))
{ }

IssueListLocalDataManager::~IssueListLocalDataManager()
{
    traceDeinit("IssueListLocalDataManager");
}

ManagedObjectContext *IssueListLocalDataManager::mainManagedObjectContext() const
{
    // The qualified name calls CoreDataStackService's own implementation directly rather than this
    // override, and the worker context below is chosen the same way.
    return m_stack ? m_stack->mainManagedObjectContext() : CoreDataStackService::mainManagedObjectContext();
}

ManagedObjectContext *IssueListLocalDataManager::workerManagedObjectContext() const
{
    return m_stack ? m_stack->workerManagedObjectContext() : CoreDataStackService::workerManagedObjectContext();
}
