#include "Operations/FetchBoardProjectsOperation.h"

#include "Model/Board.h"
#include "Model/Project.h"
#include "Operations/ImportReaders.h"

std::shared_ptr<FetchBoardProjectsOperation> FetchBoardProjectsOperation::create(
    MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient, qint64 boardId,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<FetchBoardProjectsOperation>(new FetchBoardProjectsOperation(
        syncOperation, jiraAPIClient, boardId, workerContext, std::move(completion)));
}

void FetchBoardProjectsOperation::requestPage(qint64 startAt, JiraAPIClientProtocol::Completion block)
{
    client().boardProjects(boardId(), startAt, std::move(block));
}

std::optional<ZuvoDataKitError> FetchBoardProjectsOperation::importPage(
    const QJsonArray &values, QList<ManagedObject *> &imported)
{
    for (const QJsonValue &value : values) {
        auto project = ImportReaders::detailedProject(value.toObject(), context());
        if (!project)
            return project.error();
        for (Project *p : project.value())
            imported.append(p);
    }
    return std::nullopt;
}

QSet<ManagedObject *> FetchBoardProjectsOperation::linkedObjects(Board *board) const
{
    QSet<ManagedObject *> objects;
    for (auto *object : board->projects())
        objects.insert(object);
    return objects;
}

void FetchBoardProjectsOperation::link(Board *board, const QList<ManagedObject *> &objects)
{
    for (ManagedObject *object : objects)
        board->addToProjects(static_cast<Project *>(object));
}

void FetchBoardProjectsOperation::unlink(Board *board, const QSet<ManagedObject *> &objects)
{
    for (ManagedObject *object : objects)
        board->removeFromProjects(static_cast<Project *>(object));
}
