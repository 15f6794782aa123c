#include "Operations/FetchBoardProjectsCreateMetaOperation.h"

#include "Model/Board.h"
#include "Model/Project.h"
#include "Operations/OperationErrors.h"
#include "Operations/ProjectImports.h"
#include "Operations/StoreQueries.h"

std::shared_ptr<FetchBoardProjectsCreateMetaOperation> FetchBoardProjectsCreateMetaOperation::create(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 boardId,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<FetchBoardProjectsCreateMetaOperation>(new FetchBoardProjectsCreateMetaOperation(
        syncOperation, jiraAPIClient, boardId, workerContext, std::move(completion)));
}

FetchBoardProjectsCreateMetaOperation::FetchBoardProjectsCreateMetaOperation(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 boardId,
    ManagedObjectContext *workerContext, Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_boardId(boardId)
{ }

void FetchBoardProjectsCreateMetaOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return;
    auto self = sharedFromThisAs<FetchBoardProjectsCreateMetaOperation>();
    performInWorker([self] { self->requestStep(); });
}

void FetchBoardProjectsCreateMetaOperation::requestStep()
{
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return finish(board.error());
    QList<qint64> ids;
    for (Project *project : board.value()->projects()) {
        if (project->hasPermissionToCreateIssues())
            ids.append(project->id());
    }
    if (ids.isEmpty())
        return finish(std::nullopt);
    auto self = sharedFromThisAs<FetchBoardProjectsCreateMetaOperation>();
    client().createMeta(ids, ClientAnswer::block([self](ClientAnswer answer) {
        if (self->isCancelled())
            return self->finishCancelled();
        self->performInWorker([self, answer] {
            if (auto error = ProjectImports::answerError(answer))
                return self->finish(error);
            bool cancelled = false;
            if (auto error = ProjectImports::importCreateMeta(
                    *answer.data, self->context(), [self] { return self->isCancelled(); }, cancelled)) {
                self->context().rollback();
                return self->finish(error);
            }
            if (cancelled)
                return self->finishCancelled();
            self->finish(self->saveWorkerContext());
        });
    }));
}
