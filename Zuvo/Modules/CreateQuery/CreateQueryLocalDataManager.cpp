/*
 * Hands out the main and worker contexts of the stack given at construction, or those of
 * CoreDataStackService itself when there is none.
 */
#include "Modules/CreateQuery/CreateQueryLocalDataManager.h"

#include "Services/LogCategories.h"

CreateQueryLocalDataManager::CreateQueryLocalDataManager(std::shared_ptr<CoreDataStackService> stack)
    : m_stack(std::move(stack))
{ }

CreateQueryLocalDataManager::~CreateQueryLocalDataManager()
{
    traceDeinit("CreateQueryLocalDataManager");
}

ManagedObjectContext *CreateQueryLocalDataManager::mainManagedObjectContext() const
{
    // The class name before the call matters: unqualified, it would call this function again
    // without end.
    return m_stack ? m_stack->mainManagedObjectContext() : CoreDataStackService::mainManagedObjectContext();
}

ManagedObjectContext *CreateQueryLocalDataManager::workerManagedObjectContext() const
{
    return m_stack ? m_stack->workerManagedObjectContext() : CoreDataStackService::workerManagedObjectContext();
}
