/*
 * Builds the search for one project's issues and, in tidy(), clears away issues still marked as
 * being created. The project is held by id and looked up in the worker context at each step, so
 * query() fails without it while the deletion takes its absence as nothing to do. The deletion is
 * static and leaves saving to its caller, so another operation can use it with its own context.
 */
#include "Operations/FetchProjectIssuesOperation.h"

#include "Model/Issue.h"
#include "Model/Project.h"
#include "Operations/IssueCreationRegistry.h"
#include "Operations/JqlText.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"

FetchProjectIssuesOperation::FetchProjectIssuesOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 projectId, ManagedObjectContext *workerContext,
    Progress progress, Completion completion)
    : SearchFetchOperation(
        syncOperation, jiraAPIClient, workerContext, std::move(progress), std::move(completion))
    , m_projectId(projectId)
{ }

std::variant<QString, ZuvoDataKitError> FetchProjectIssuesOperation::query()
{
    const auto project = StoreQueries::requiredProject(m_projectId, context());
    if (!project)
        return project.error();
    // Quoted because a project key may equal a JQL reserved word, which JQL accepts only in
    // quotes.
    return QStringLiteral("project IN (") + JqlText::quoted(project.value()->key())
        + QStringLiteral(") ORDER BY updated DESC");
}

std::optional<ZuvoDataKitError> FetchProjectIssuesOperation::tidy()
{
    // The deletions stay pending in the context until the save below; if the deletion reports an
    // error, that save is skipped.
    if (auto error = deleteIssuesBeingCreated(m_projectId, context()))
        return error;
    return saveWorkerContext();
}

std::optional<ZuvoDataKitError> FetchProjectIssuesOperation::deleteIssuesBeingCreated(
    qint64 projectId, ManagedObjectContext &context)
{
    const auto project = StoreQueries::project(projectId, context);
    if (!project)
        return OperationErrors::coreData(project.error().message);
    if (!project.value())
        return std::nullopt;
    // A board column's new-issue row is no leftover: the column brings it back when it loads.
    FetchRequest request(Issue::entityName());
    request.setPredicate(Predicate::fromFormat(QStringLiteral("project == %@ AND isBeingCreated == %@ AND columns.@count == 0"),
        { QVariant::fromValue<ManagedObject *>(project.value()), true }));
    const auto drafts = context.fetch<Issue>(request);
    if (!drafts)
        return OperationErrors::coreData(drafts.error().message);
    // A draft goes only if neither check knows its object id; being registered or being held is
    // each enough to keep it.
    for (Issue *draft : drafts.value()) {
        // Nor one an open create-issue window or inline row holds: its work would be lost.
        if (!IssueCreationRegistry::contains(draft->objectID()) && !IssueCreationRegistry::isHeld(draft->objectID()))
            context.deleteObject(draft);
    }
    return std::nullopt;
}
