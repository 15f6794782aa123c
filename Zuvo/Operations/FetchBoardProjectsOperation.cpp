/*
 * Reads a page of projects one element at a time and stops at the first that fails; projects
 * appended before it stay in the caller's list.
 */
#include "Operations/FetchBoardProjectsOperation.h"

#include "Model/Board.h"
#include "Model/Project.h"
#include "Operations/ImportReaders.h"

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
