#include "Operations/FetchBoardPermissionsOperation.h"

#include "Model/Board.h"
#include "Model/Project.h"
#include "Operations/OperationErrors.h"
#include "Operations/ProjectImports.h"
#include "Operations/StoreQueries.h"

std::shared_ptr<FetchBoardPermissionsOperation> FetchBoardPermissionsOperation::create(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 boardId,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<FetchBoardPermissionsOperation>(new FetchBoardPermissionsOperation(
        syncOperation, jiraAPIClient, boardId, workerContext, std::move(completion)));
}

FetchBoardPermissionsOperation::FetchBoardPermissionsOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_boardId(boardId)
{ }

void FetchBoardPermissionsOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return;
    auto self = sharedFromThisAs<FetchBoardPermissionsOperation>();
    performInWorker([self] { self->requestStep(); });
}

void FetchBoardPermissionsOperation::requestStep()
{
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return finish(board.error());
    QList<qint64> ids;
    for (const Project *project : board.value()->projects())
        ids.append(project->id());
    if (ids.isEmpty())
        return finish(OperationErrors::custom("MainViewRemoteDataManager_error_no_project"));
    const qint64 first = ids.takeFirst();
    request(first, ids);
}

void FetchBoardPermissionsOperation::request(qint64 projectId, QList<qint64> remaining)
{
    auto self = sharedFromThisAs<FetchBoardPermissionsOperation>();
    client().permissions(
        projectId, std::nullopt, ClientAnswer::block([self, projectId, remaining](ClientAnswer answer) {
            if (self->isCancelled())
                return self->finishCancelled();
            self->performInWorker(
                [self, answer, projectId, remaining] { self->handleAnswer(answer, projectId, remaining); });
        }));
}

void FetchBoardPermissionsOperation::handleAnswer(
    const ClientAnswer &answer, qint64 projectId, const QList<qint64> &remaining)
{
    if (auto error = ProjectImports::answerError(answer))
        return finish(error);
    bool cancelled = false;
    if (auto error = ProjectImports::replacePermissions(
            *answer.data, projectId, context(), [this] { return isCancelled(); }, cancelled)) {
        context().rollback();
        return finish(error);
    }
    if (cancelled)
        return finishCancelled();
    if (auto error = saveWorkerContext())
        return finish(error);
    if (remaining.isEmpty())
        return finish(std::nullopt);
    QList<qint64> rest = remaining;
    const qint64 next = rest.takeFirst();
    request(next, rest);
}
