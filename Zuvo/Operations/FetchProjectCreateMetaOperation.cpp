#include "Operations/FetchProjectCreateMetaOperation.h"

#include "Model/Project.h"
#include "Operations/OperationErrors.h"
#include "Operations/ProjectImports.h"
#include "Operations/StoreQueries.h"

std::shared_ptr<FetchProjectCreateMetaOperation> FetchProjectCreateMetaOperation::create(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 projectId,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<FetchProjectCreateMetaOperation>(new FetchProjectCreateMetaOperation(
        syncOperation, jiraAPIClient, projectId, workerContext, std::move(completion)));
}

FetchProjectCreateMetaOperation::FetchProjectCreateMetaOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 projectId, ManagedObjectContext *workerContext,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_projectId(projectId)
{ }

void FetchProjectCreateMetaOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return;
    auto self = sharedFromThisAs<FetchProjectCreateMetaOperation>();
    performInWorker([self] { self->requestStep(); });
}

void FetchProjectCreateMetaOperation::requestStep()
{
    const auto project = StoreQueries::project(m_projectId, context());
    if (!project)
        return finish(OperationErrors::coreData(project.error().message));
    if (!project.value())
        return finish(OperationErrors::custom("MainViewRemoteDataManager_error_no_project"));
    if (!project.value()->hasPermissionToCreateIssues())
        return finish(std::nullopt);
    auto self = sharedFromThisAs<FetchProjectCreateMetaOperation>();
    client().createMeta({ m_projectId }, ClientAnswer::block([self](ClientAnswer answer) {
        if (self->isCancelled())
            return self->finishCancelled();
        self->performInWorker([self, answer] { self->handleAnswer(answer); });
    }));
}

void FetchProjectCreateMetaOperation::handleAnswer(const ClientAnswer &answer)
{
    if (auto error = ProjectImports::answerError(answer))
        return finish(error);
    bool cancelled = false;
    if (auto error = ProjectImports::importCreateMeta(
            *answer.data, context(), [this] { return isCancelled(); }, cancelled)) {
        context().rollback();
        return finish(error);
    }
    if (cancelled)
        return finishCancelled();
    finish(saveWorkerContext());
}
