/*
 * Hands JSON from the server to the model class that reads it and passes on the objects or the
 * error. The functions share no state beyond the context each is given, and do not save or roll it
 * back themselves. Most are plain pass-throughs; the project and board readers also turn an
 * unusable element into an empty list, so that a loop over many elements can go on.
 */
#include "Operations/ImportReaders.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Epic.h"
#include "Model/Permission.h"
#include "Model/Project.h"
#include "Operations/JsonReading.h"

namespace ImportReaders {

Imported<Project> detailedProject(const QJsonObject &project, ManagedObjectContext &context)
{
    auto parsed = Project::parseDetailedDictionary(project, context);
    if (!parsed)
        return parsed.error();
    // A parse can succeed and still give no project, so a null pointer is kept out of the list.
    QList<Project *> result;
    if (parsed.value())
        result.append(parsed.value());
    return result;
}

Result<bool, ZuvoDataKitError> createMetaProjects(const QJsonArray &projects, ManagedObjectContext &context)
{
    auto parsed = Project::parseCreateProjectsMetaArray(projects, context);
    if (!parsed)
        return parsed.error();
    return true;
}

Imported<Permission> permissions(const QJsonObject &permissions, ManagedObjectContext &context)
{
    return Permission::parseJSON(permissions, context);
}

Imported<Epic> epics(const QJsonArray &epics, ManagedObjectContext &context)
{
    return Epic::parseJSON(epics, context);
}

Imported<Column> columns(const QJsonArray &columns, ManagedObjectContext &context)
{
    return Column::parse(columns, context);
}

Imported<Board> board(const QJsonObject &rapidView, ManagedObjectContext &context)
{
    const auto id = JsonReading::integer(rapidView.value(QStringLiteral("id")));
    if (!id)
        return QList<Board *>();
    // The lookup comes first so that a view read twice does not make a second board. A board found
    // is returned without taking over values from rapidView.
    auto stored = Board::find(*id, context);
    if (!stored)
        return stored.error();
    if (stored.value())
        return QList<Board *>{stored.value()};
    // A view the reader refuses (no name) is skipped, as one without an id is.
    auto created = Board::create(rapidView, context);
    if (!created) {
        if (created.error().kind() == ZuvoDataKitError::Kind::Parsing)
            return QList<Board *>();
        return created.error();
    }
    return QList<Board *>{created.value()};
}

Result<Capability *, ZuvoDataKitError> capability(Capability::Name name, Board *board, ManagedObjectContext &context)
{
    return Capability::findOrCreate(name, board, context);
}

} // namespace ImportReaders
