/*
 * Chooses the board's projects that allow creating issues, has CreateMetaFetch request their
 * metadata and imports the answer in the worker. The choice is made from the stored projects when
 * the run starts, so permissions stored later do not change which projects are asked for.
 */
#include "Operations/FetchBoardProjectsCreateMetaOperation.h"

#include "Model/Board.h"
#include "Model/Project.h"
#include "Operations/CreateMetaFetch.h"
#include "Operations/OperationErrors.h"
#include "Operations/ProjectImports.h"
#include "Operations/StoreQueries.h"

FetchBoardProjectsCreateMetaOperation::FetchBoardProjectsCreateMetaOperation(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 boardId,
    ManagedObjectContext *workerContext, Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_boardId(boardId)
{ }

void FetchBoardProjectsCreateMetaOperation::runInWorker()
{
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return finish(board.error());
    QList<qint64> ids;
    for (Project *project : board.value()->projects()) {
        if (project->hasPermissionToCreateIssues())
            ids.append(project->id());
    }
    // Having no project to create issues in is a normal outcome: the run ends without error and
    // without a request, while a board that cannot be found ends it with one.
    if (ids.isEmpty())
        return finish(std::nullopt);
    CreateMetaFetch::start(client(), ids, deliverInWorker(), [this](const ClientAnswer &answer) {
        const bool saved = saveImportedAnswer(
            answer, [this](const QByteArray &body, const auto &isCancelled, bool &cancelled) {
                return ProjectImports::importCreateMeta(body, context(), isCancelled, cancelled);
            });
        if (saved)
            finish(std::nullopt);
    });
}
