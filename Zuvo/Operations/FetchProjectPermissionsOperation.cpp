#include "Operations/FetchProjectPermissionsOperation.h"

#include "Operations/ProjectImports.h"

std::shared_ptr<FetchProjectPermissionsOperation> FetchProjectPermissionsOperation::create(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 projectId,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<FetchProjectPermissionsOperation>(new FetchProjectPermissionsOperation(
        syncOperation, jiraAPIClient, projectId, workerContext, std::move(completion)));
}

FetchProjectPermissionsOperation::FetchProjectPermissionsOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 projectId, ManagedObjectContext *workerContext,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_projectId(projectId)
{ }

void FetchProjectPermissionsOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return;
    auto self = sharedFromThisAs<FetchProjectPermissionsOperation>();
    performInWorker([self] { self->requestStep(); });
}

void FetchProjectPermissionsOperation::requestStep()
{
    auto self = sharedFromThisAs<FetchProjectPermissionsOperation>();
    client().permissions(m_projectId, std::nullopt, ClientAnswer::block([self](ClientAnswer answer) {
        if (self->isCancelled())
            return self->finishCancelled();
        self->performInWorker([self, answer] { self->handleAnswer(answer); });
    }));
}

void FetchProjectPermissionsOperation::handleAnswer(const ClientAnswer &answer)
{
    if (auto error = ProjectImports::answerError(answer))
        return finish(error);
    bool cancelled = false;
    if (auto error = ProjectImports::replacePermissions(
            *answer.data, m_projectId, context(), [this] { return isCancelled(); }, cancelled)) {
        context().rollback();
        return finish(error);
    }
    if (cancelled)
        return finishCancelled();
    finish(saveWorkerContext());
}
