/*
 * Turns one page of epics into stored objects and appends them to the caller's list, which stays
 * unchanged when the page cannot be read.
 */
#include "Operations/FetchBoardEpicsOperation.h"

#include "Model/Board.h"
#include "Model/Epic.h"
#include "Operations/ImportReaders.h"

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
