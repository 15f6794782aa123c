#include "Operations/FetchBoardSprintsOperation.h"

#include "Model/Board.h"
#include "Model/Sprint.h"
#include "Operations/ImportReaders.h"

std::shared_ptr<FetchBoardSprintsOperation> FetchBoardSprintsOperation::create(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 boardId,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<FetchBoardSprintsOperation>(new FetchBoardSprintsOperation(
        syncOperation, jiraAPIClient, boardId, workerContext, std::move(completion)));
}

void FetchBoardSprintsOperation::requestPage(qint64 startAt, JiraAPIClientProtocol::Completion block)
{
    client().boardSprints(boardId(), startAt, std::move(block));
}

std::optional<ZuvoDataKitError> FetchBoardSprintsOperation::importPage(
    const QJsonArray &values, QList<ManagedObject *> &imported)
{
    auto objects = ImportReaders::sprints(values, context());
    if (!objects)
        return objects.error();
    for (auto *object : objects.value())
        imported.append(object);
    return std::nullopt;
}

QSet<ManagedObject *> FetchBoardSprintsOperation::linkedObjects(Board *board) const
{
    QSet<ManagedObject *> objects;
    for (auto *object : board->sprints())
        objects.insert(object);
    return objects;
}

void FetchBoardSprintsOperation::link(Board *board, const QList<ManagedObject *> &objects)
{
    for (ManagedObject *object : objects)
        board->addToSprints(static_cast<Sprint *>(object));
}

void FetchBoardSprintsOperation::unlink(Board *board, const QSet<ManagedObject *> &objects)
{
    for (ManagedObject *object : objects)
        board->removeFromSprints(static_cast<Sprint *>(object));
}
