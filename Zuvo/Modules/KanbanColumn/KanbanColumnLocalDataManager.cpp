/*
 * Answers two questions from the store alone, sending no request: which issue is being created in
 * a column, and which transition takes an issue to a status. The pending issue is fetched from the
 * stack's main context, so without a stack both context getters give null and no pending issue is
 * found. The transition lookup needs no context: it walks the issue's own relationship. Every
 * failure ends in null, with no error to tell the cases apart.
 */
#include "Modules/KanbanColumn/KanbanColumnLocalDataManager.h"

#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueTransition.h"
#include "Model/Status.h"
#include "Persistence/ManagedObjectContext.h"

KanbanColumnLocalDataManager::KanbanColumnLocalDataManager(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<CoreDataStackService> stack)
    : m_jiraAPIClient(std::move(jiraAPIClient))
    , m_stack(std::move(stack))
{ }

ManagedObjectContext *KanbanColumnLocalDataManager::mainManagedObjectContext() const
{
    return m_stack ? m_stack->mainManagedObjectContext() : nullptr;
}

ManagedObjectContext *KanbanColumnLocalDataManager::workerManagedObjectContext() const
{
    return m_stack ? m_stack->workerManagedObjectContext() : nullptr;
}

Issue *KanbanColumnLocalDataManager::pendingIssue(Column *column)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context || !column)
        return nullptr;
    // The request names no sort order, so callers can't count on which of several pending issues
    // comes back.
    FetchRequest request(Issue::entityName());
    request.setPredicate(
        Predicate::fromFormat(QStringLiteral("self.isBeingCreated == true && ANY self.columns = %@"),
            { QVariant::fromValue<ManagedObject *>(column) }));
    request.setFetchLimit(1);
    const auto found = context->fetch<Issue>(request);
    if (!found || found.value().isEmpty())
        return nullptr;
    return found.value().first();
}

IssueTransition *KanbanColumnLocalDataManager::transition(Issue *issue, Status *status)
{
    if (!issue || !status)
        return nullptr;
    // In the order the transitions were read, so that the first match is always the same.
    const auto transitions
        = issue->valueForKey(QStringLiteral("transitions")).value<QList<ManagedObject *>>();
    for (ManagedObject *object : transitions) {
        auto *transition = static_cast<IssueTransition *>(object);
        // Statuses are matched by id, not by pointer, so the two may be different objects. A
        // transition without a target status is passed over.
        if (transition->toStatus() && transition->toStatus()->id() == status->id())
            return transition;
    }
    return nullptr;
}
