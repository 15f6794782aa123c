/*
 * Checks the stored project first and asks the server for create metadata only if the project
 * exists and lets the user create issues. The answer comes back through deliverInWorker() to
 * handleAnswer(), which imports and saves it in the worker context. Each early return in
 * runInWorker() finishes the operation itself, as no answer will follow to do so.
 */
#include "Operations/FetchProjectCreateMetaOperation.h"

#include "Model/Project.h"
#include "Operations/CreateMetaFetch.h"
#include "Operations/OperationErrors.h"
#include "Operations/ProjectImports.h"
#include "Operations/StoreQueries.h"

FetchProjectCreateMetaOperation::FetchProjectCreateMetaOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 projectId, ManagedObjectContext *workerContext,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_projectId(projectId)
{ }

void FetchProjectCreateMetaOperation::runInWorker()
{
    const auto project = StoreQueries::project(m_projectId, context());
    if (!project)
        return finish(OperationErrors::coreData(project.error().message));
    if (!project.value())
        return finish(OperationErrors::custom("MainViewRemoteDataManager_error_no_project"));
    // A missing permission ends the operation as a success: nothing is requested or imported.
    if (!project.value()->hasPermissionToCreateIssues())
        return finish(std::nullopt);
    CreateMetaFetch::start(client(), { m_projectId }, deliverInWorker(),
        [this](const ClientAnswer &answer) { handleAnswer(answer); });
}

void FetchProjectCreateMetaOperation::handleAnswer(const ClientAnswer &answer)
{
    const bool saved = saveImportedAnswer(
        answer, [this](const QByteArray &body, const auto &isCancelled, bool &cancelled) {
            return ProjectImports::importCreateMeta(body, context(), isCancelled, cancelled);
        });
    if (saved)
        finish(std::nullopt);
}
