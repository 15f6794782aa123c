#include "Operations/FetchBoardEpicsOperation.h"

#include "Model/Board.h"
#include "Model/Epic.h"
#include "Operations/ImportReaders.h"

std::shared_ptr<FetchBoardEpicsOperation> FetchBoardEpicsOperation::create(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 boardId,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<FetchBoardEpicsOperation>(new FetchBoardEpicsOperation(
        syncOperation, jiraAPIClient, boardId, workerContext, std::move(completion)));
}

void FetchBoardEpicsOperation::requestPage(qint64 startAt, JiraAPIClientProtocol::Completion block)
{
    client().boardEpics(boardId(), startAt, std::move(block));
}

std::optional<ZuvoDataKitError> FetchBoardEpicsOperation::importPage(
    const QJsonArray &values, QList<ManagedObject *> &imported)
{
    auto objects = ImportReaders::epics(values, context());
    if (!objects)
        return objects.error();
    for (auto *object : objects.value())
        imported.append(object);
    return std::nullopt;
}

QSet<ManagedObject *> FetchBoardEpicsOperation::linkedObjects(Board *board) const
{
    QSet<ManagedObject *> objects;
    for (auto *object : board->epics())
        objects.insert(object);
    return objects;
}

void FetchBoardEpicsOperation::link(Board *board, const QList<ManagedObject *> &objects)
{
    for (ManagedObject *object : objects)
        board->addToEpics(static_cast<Epic *>(object));
}

void FetchBoardEpicsOperation::unlink(Board *board, const QSet<ManagedObject *> &objects)
{
    for (ManagedObject *object : objects)
        board->removeFromEpics(static_cast<Epic *>(object));
}
