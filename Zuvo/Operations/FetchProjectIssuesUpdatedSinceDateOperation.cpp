#include "Operations/FetchProjectIssuesUpdatedSinceDateOperation.h"

#include "Model/Project.h"
#include "Operations/FetchProjectIssuesOperation.h"
#include "Operations/JqlText.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"

std::shared_ptr<FetchProjectIssuesUpdatedSinceDateOperation>
FetchProjectIssuesUpdatedSinceDateOperation::create(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 projectId, ManagedObjectContext *workerContext,
    Completion completion)
{
    return std::shared_ptr<FetchProjectIssuesUpdatedSinceDateOperation>(
        new FetchProjectIssuesUpdatedSinceDateOperation(
            syncOperation, jiraAPIClient, projectId, workerContext, std::move(completion)));
}

FetchProjectIssuesUpdatedSinceDateOperation::FetchProjectIssuesUpdatedSinceDateOperation(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 projectId,
    ManagedObjectContext *workerContext, Completion completion)
    : SearchFetchOperation(syncOperation, jiraAPIClient, workerContext, {}, std::move(completion))
    , m_projectId(projectId)
{ }

std::variant<QString, ZuvoDataKitError> FetchProjectIssuesUpdatedSinceDateOperation::query()
{
    const auto project = StoreQueries::project(m_projectId, context());
    if (!project)
        return OperationErrors::coreData(project.error().message);
    if (!project.value() || project.value()->key().isEmpty())
        return OperationErrors::custom("MainViewRemoteDataManager_error_no_project");
    const auto since = JqlText::sinceDate(project.value()->lastFullSync());
    if (!since)
        return OperationErrors::custom("MainViewRemoteDataManager_error_sync_date");
    return QStringLiteral("project IN (") + JqlText::quoted(project.value()->key())
        + QStringLiteral(") AND updated > '") + *since + QStringLiteral("' ORDER BY Rank ASC");
}

std::optional<ZuvoDataKitError> FetchProjectIssuesUpdatedSinceDateOperation::tidy()
{
    if (auto error = FetchProjectIssuesOperation::deleteIssuesBeingCreated(m_projectId, context()))
        return error;
    return saveWorkerContext();
}
