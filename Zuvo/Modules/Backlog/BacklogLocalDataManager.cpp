/*
 * Hands out the two contexts of its stack and, through the main one, fetches the issues still
 * marked as being created; the fetched objects belong to that main context and are to be used
 * where it is.
 */
#include "Modules/Backlog/BacklogLocalDataManager.h"

#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/Project.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"

BacklogLocalDataManager::BacklogLocalDataManager(std::shared_ptr<CoreDataStackService> stack)
    : m_stack(std::move(stack))
{ }

ManagedObjectContext *BacklogLocalDataManager::mainManagedObjectContext() const
{
    return m_stack ? m_stack->mainManagedObjectContext() : nullptr;
}

ManagedObjectContext *BacklogLocalDataManager::workerManagedObjectContext() const
{
    return m_stack ? m_stack->workerManagedObjectContext() : nullptr;
}

QList<Issue *> BacklogLocalDataManager::issuesBeingCreated(Board *board, Project *project)
{
    // Of a project, none that stands in a board column: that is the column's new-issue row,
    // which the column brings back when it loads.
    ManagedObjectContext *context = mainManagedObjectContext();
    // A board wins when both are given. With neither there is nothing to narrow the search by, so
    // the answer is empty, as it is without a stack.
    if (!context || (!board && !project))
        return {};
    FetchRequest request(Issue::entityName());
    request.setPredicate(board ? Predicate::fromFormat(QStringLiteral("isBeingCreated == true AND ANY backlog = %@"),
                                     { QVariant::fromValue<ManagedObject *>(board) })
                               : Predicate::fromFormat(QStringLiteral("isBeingCreated == true AND project == %@ AND columns.@count == 0"),
                                     { QVariant::fromValue<ManagedObject *>(project) }));
    // A failed fetch reads as no leftovers: the caller cannot tell the two apart.
    const auto found = context->fetch<Issue>(request);
    return found ? found.value() : QList<Issue *>();
}
