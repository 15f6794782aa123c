/*
 * Walks through the board's projects with one permissions request at a time. runInWorker collects
 * the project ids, request asks for one of them, and handleAnswer stores the answer before it
 * calls request for the next. The ids still to do travel as an argument from callback to callback,
 * so no field has to be kept in step.
 */
#include "Operations/FetchBoardPermissionsOperation.h"

#include "Model/Board.h"
#include "Model/Project.h"
#include "Operations/OperationErrors.h"
#include "Operations/ProjectImports.h"
#include "Operations/StoreQueries.h"

FetchBoardPermissionsOperation::FetchBoardPermissionsOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_boardId(boardId)
{ }

void FetchBoardPermissionsOperation::runInWorker()
{
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return finish(board.error());
    QList<qint64> ids;
    for (const Project *project : board.value()->projects())
        ids.append(project->id());
    // A board without projects is an error here; the check also guards takeFirst, which needs a
    // list that is not empty.
    if (ids.isEmpty())
        return finish(OperationErrors::custom("MainViewRemoteDataManager_error_no_project"));
    const qint64 first = ids.takeFirst();
    request(first, ids);
}

void FetchBoardPermissionsOperation::request(qint64 projectId, QList<qint64> remaining)
{
    client().permissions(
        projectId, std::nullopt, answerInWorker([this, projectId, remaining](const ClientAnswer &answer) {
            handleAnswer(answer, projectId, remaining);
        }));
}

void FetchBoardPermissionsOperation::handleAnswer(
    const ClientAnswer &answer, qint64 projectId, const QList<qint64> &remaining)
{
    const bool saved = saveImportedAnswer(
        answer, [this, projectId](const QByteArray &body, const auto &isCancelled, bool &cancelled) {
            return ProjectImports::replacePermissions(body, projectId, context(), isCancelled, cancelled);
        });
    // The chain stops at the first answer that could not be stored: the remaining projects are not
    // asked for.
    if (!saved)
        return;
    if (remaining.isEmpty())
        return finish(std::nullopt);
    // With 7 and 9 remaining, 7 is asked for next and only 9 is passed on.
    QList<qint64> rest = remaining;
    const qint64 next = rest.takeFirst();
    request(next, rest);
}
