/*
 * Searches for the issues of one project changed after its stored last full synchronisation, then
 * removes leftover drafts with the deletion shared with FetchProjectIssuesOperation. The date is
 * read from the project when query() runs, so without a usable one the operation reports an error
 * and does not fall back to fetching everything. No progress callback is passed to the base class.
 */
#include "Operations/FetchProjectIssuesUpdatedSinceDateOperation.h"

#include "Model/Project.h"
#include "Operations/FetchProjectIssuesOperation.h"
#include "Operations/JqlText.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"

FetchProjectIssuesUpdatedSinceDateOperation::FetchProjectIssuesUpdatedSinceDateOperation(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 projectId,
    ManagedObjectContext *workerContext, Completion completion)
    : SearchFetchOperation(syncOperation, jiraAPIClient, workerContext, {}, std::move(completion))
    , m_projectId(projectId)
{ }

std::variant<QString, ZuvoDataKitError> FetchProjectIssuesUpdatedSinceDateOperation::query()
{
    const auto project = StoreQueries::requiredProject(m_projectId, context());
    if (!project)
        return project.error();
    const auto since = JqlText::sinceDate(project.value()->lastFullSync());
    if (!since)
        return OperationErrors::custom("MainViewRemoteDataManager_error_sync_date");
    return QStringLiteral("project IN (") + JqlText::quoted(project.value()->key())
        + QStringLiteral(") AND updated > '") + *since + QStringLiteral("' ORDER BY Rank ASC");
}

std::optional<ZuvoDataKitError> FetchProjectIssuesUpdatedSinceDateOperation::tidy()
{
    // The shared deletion does not save, so the save has to follow it here.
    if (auto error = FetchProjectIssuesOperation::deleteIssuesBeingCreated(m_projectId, context()))
        return error;
    return saveWorkerContext();
}
