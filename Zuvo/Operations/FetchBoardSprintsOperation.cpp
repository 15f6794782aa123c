#include "Operations/FetchBoardSprintsOperation.h"

#include "Model/Board.h"
#include "Model/Sprint.h"
#include "Operations/ImportReaders.h"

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
