/*
 * Requests the projects, accepts the body only if it is an array of objects, and imports each
 * element into the worker context.
 */
#include "Operations/FetchProjectsOperation.h"

#include "Model/Project.h"
#include "Operations/ImportReaders.h"
#include "Operations/JsonReading.h"

void FetchProjectsOperation::request(JiraAPIClientProtocol::Completion block)
{
    client().projects(std::move(block));
}

std::optional<QJsonArray> FetchProjectsOperation::elements(const QByteArray &body) const
{
    const auto json = JsonReading::array(body);
    if (!json || !JsonReading::isArrayOfObjects(*json))
        return std::nullopt;
    return json;
}

SidebarFetchOperation::Result FetchProjectsOperation::importElements(const QJsonArray &elements)
{
    QList<Project *> projects;
    for (const QJsonValue &element : elements) {
        // The first project that fails ends the import before the save below.
        auto project = ImportReaders::detailedProject(element.toObject(), context());
        if (!project)
            return project.error();
        projects.append(project.value());
    }
    // Ids are collected only after the save succeeds, so a failed save returns its error and no
    // ids.
    if (auto error = saveWorkerContext())
        return *error;
    QList<ObjectId> ids;
    for (Project *project : std::as_const(projects))
        ids.append(project->objectID());
    return ids;
}
