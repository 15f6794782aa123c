/*
 * Prepares boards and projects for a fresh synchronisation and counts the stored issues that match
 * an issue list's query. A reset clears lastFullSync first, then the local data, and asks for the
 * save last, so that the save covers all the changes. Failed fetches are not reported to the
 * caller but turned into a default answer.
 */
#include "Modules/MainView/MainViewLocalDataManager.h"

#include "Conversion/Query.h"
#include "Model/Board.h"
#include "Model/Capability.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/IssueTransition.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Operations/StoreQueries.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"
#include "Services/ContextSaveBlocks.h"

MainViewLocalDataManager::MainViewLocalDataManager(std::shared_ptr<CoreDataStackService> stack)
    : m_stack(std::move(stack))
{ }

ManagedObjectContext *MainViewLocalDataManager::mainManagedObjectContext() const
{
    return m_stack->mainManagedObjectContext();
}

ManagedObjectContext *MainViewLocalDataManager::workerManagedObjectContext() const
{
    return m_stack->workerManagedObjectContext();
}

void MainViewLocalDataManager::resetBoard(Board *board)
{
    if (!board)
        return;
    board->setLastFullSync(0);
    // The board's own context: the one its columns and capabilities live in.
    if (ManagedObjectContext *context = board->managedObjectContext()) {
        // The search covers the whole context, not just this board, and runs before anything is
        // deleted here.
        for (IssueTransition *transition : orphanTransitions(*context))
            context->deleteObject(transition);
        // A column or a backlog holding a new-issue row keeps it, and what was typed there:
        // the synchronisation finds such a column again by its id.
        for (Column *column : board->columns()) {
            const auto rows = StoreQueries::issuesBeingCreatedIn(column, *context);
            if (!rows || rows.value().isEmpty())
                context->deleteObject(column);
        }
        for (Capability *capability : board->capabilities())
            context->deleteObject(capability);
        // The backlog is cut down to the rows still being created: of 12 issues with one being
        // typed, that one stays linked. A failed lookup leaves it empty.
        const auto rows = StoreQueries::issuesBeingCreatedInBacklog(board, *context);
        board->setBacklog(rows ? QSet<Issue *>(rows.value().cbegin(), rows.value().cend()) : QSet<Issue *>());
    } else {
        // Without a context there is nothing to search or delete in, so only the links are
        // cleared.
        board->setBacklog({});
    }
    board->setProjects({});
    board->setSprints({});
    saveObjectContextLater(board);
}

void MainViewLocalDataManager::resetProject(Project *project)
{
    if (!project)
        return;
    // Nothing else of the project is touched; its stored data stays until the next
    // synchronisation.
    project->setLastFullSync(0);
    saveObjectContextLater(project);
}

bool MainViewLocalDataManager::hasNoIssues(IssueList *issueList, User *currentUser, ManagedObjectContext &context)
{
    if (!issueList || issueList->query().isEmpty())
        return true;
    const auto predicate = queryPredicate(issueList->query(), currentUser);
    // Conversion can fail, or succeed without yielding a predicate; both have to be ruled out
    // before the double dereference below.
    if (!predicate || !predicate.value())
        return true;
    FetchRequest request(Issue::entityName());
    request.setPredicate(*predicate.value());
    // Counting avoids loading the issues. A failed count gives false, so the list is not taken for
    // empty on the strength of an error.
    const auto count = context.count(request);
    if (!count)
        return false;
    return count.value() == 0;
}

QList<IssueTransition *> MainViewLocalDataManager::orphanTransitions(ManagedObjectContext &context)
{
    FetchRequest request(IssueTransition::entityName());
    request.setPredicate(Predicate::fromFormat(QStringLiteral("issue = nil")));
    const auto found = context.fetch<IssueTransition>(request);
    return found ? found.value() : QList<IssueTransition *>();
}
