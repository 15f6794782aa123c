#include "Operations/FetchBoardSprintsOperation.h"

#include "Model/Board.h"
#include "Model/Sprint.h"
#include "Operations/ImportReaders.h"
#include "Operations/StoreQueries.h"

void FetchBoardSprintsOperation::run()
{
    // Whether the board has sprints is known once a full synchronisation has read its board
    // data; until then it is asked.
    performInWorker([this] {
        if (isCancelled())
            return finishCancelled();
        const auto board = StoreQueries::board(boardId(), context());
        if (board && board.value() && board.value()->hasBeenFullySyncedOnce() && !board.value()->isSprintEnabled())
            return finish(std::nullopt);
        PagedBoardFetchOperation::run();
    });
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
