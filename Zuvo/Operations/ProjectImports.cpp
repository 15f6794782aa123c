/*
 * Turns the JSON answers for permissions and create metadata into objects of the given context.
 * Both imports check the answer's shape first, then cancellation, and import after that; neither
 * saves, so saving is left to the caller. An empty return can mean success or cancellation. The
 * cancelled flag tells them apart: it is set to true on cancellation and otherwise left as it was,
 * so the caller must start it at false.
 */
#include "Operations/ProjectImports.h"

#include "Model/Permission.h"
#include "Model/Project.h"
#include "Operations/ImportReaders.h"
#include "Operations/JsonReading.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"
#include "Persistence/ManagedObjectContext.h"

namespace ProjectImports {

std::optional<ZuvoDataKitError> answerError(const ClientAnswer &answer)
{
    if (answer.error)
        return answer.error;
    if (!answer.data)
        return OperationErrors::empty();
    return std::nullopt;
}

std::optional<ZuvoDataKitError> replacePermissions(const QByteArray &body, qint64 projectId,
    ManagedObjectContext &context, const std::function<bool()> &isCancelled, bool &cancelled)
{
    const auto json = JsonReading::object(body);
    if (!json || !json->value(QStringLiteral("permissions")).isObject())
        return OperationErrors::serialization();
    const auto project = StoreQueries::project(projectId, context);
    if (!project)
        return OperationErrors::coreData(project.error().message);
    if (!project.value())
        return OperationErrors::custom("MainViewRemoteDataManager_error_no_project");
    if (isCancelled()) {
        cancelled = true;
        return std::nullopt;
    }
    // Read before the old permissions are deleted, so an answer that fails here returns with the
    // project's current ones still in place.
    auto permissions
        = ImportReaders::permissions(json->value(QStringLiteral("permissions")).toObject(), context);
    if (!permissions)
        return permissions.error();
    // A set of its own, so deleting its members cannot disturb the loop that walks it.
    const QSet<Permission *> previous = project.value()->permissions();
    for (Permission *old : previous)
        context.deleteObject(old);
    project.value()->setPermissions(
        QSet<Permission *>(permissions.value().cbegin(), permissions.value().cend()));
    return std::nullopt;
}

std::optional<ZuvoDataKitError> importCreateMeta(const QByteArray &body, ManagedObjectContext &context,
    const std::function<bool()> &isCancelled, bool &cancelled)
{
    const auto json = JsonReading::object(body);
    if (!json || !JsonReading::isArrayOfObjects(json->value(QStringLiteral("projects"))))
        return OperationErrors::serialization();
    // Tested before the empty list, so a cancelled run without projects counts as cancelled, not
    // as an error.
    if (isCancelled()) {
        cancelled = true;
        return std::nullopt;
    }
    const QJsonArray projects = json->value(QStringLiteral("projects")).toArray();
    if (projects.isEmpty())
        return OperationErrors::custom("MainViewRemoteDataManager_error_no_project_create_meta");
    const auto imported = ImportReaders::createMetaProjects(projects, context);
    if (!imported)
        return imported.error();
    return std::nullopt;
}

} // namespace ProjectImports
