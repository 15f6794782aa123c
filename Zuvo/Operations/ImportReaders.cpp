#include "ImportReaders.h"

#include "Board.h"
#include "Capability.h"
#include "Column.h"
#include "Epic.h"
#include "FetchRequest.h"
#include "ImportError.h"
#include "JsonReading.h"
#include "ManagedObjectContext.h"
#include "OperationErrors.h"
#include "Permission.h"
#include "Predicate.h"
#include "Project.h"
#include "Status.h"

#include <QHash>
#include <QSet>

namespace ImportReaders {

namespace {
    template<class T>
    Result<QList<T *>, ZuvoDataKitError> fetchAll(
        const QString &entity, const Predicate &predicate, ManagedObjectContext &context)
    {
        FetchRequest request(entity);
        request.setPredicate(predicate);
        auto found = context.fetch<T>(request);
        if (!found)
            return OperationErrors::coreData(found.error().message);
        return found.value();
    }

    QString text(const QJsonObject &object, const char *key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isString() ? value.toString() : QString();
    }

    // An epic's attributes from one element of a board's epic page.
    void updateEpic(Epic *epic, const QJsonObject &element)
    {
        epic->setId(JsonReading::integer(element.value(QStringLiteral("id"))).value_or(0));
        epic->setKey(text(element, "key"));
        epic->setUrl(text(element, "self"));
        epic->setName(text(element, "name"));
        epic->setSummary(text(element, "summary"));
        const QJsonValue done = element.value(QStringLiteral("done"));
        epic->setDone(done.isBool() ? done.toBool() : true);
        if (epic->color().isEmpty())
            epic->setColor(QStringLiteral("color_1"));
        if (epic->name().isEmpty() && element.value(QStringLiteral("name")).isString())
            epic->setName(epic->key());
        const QJsonValue color
            = element.value(QStringLiteral("color")).toObject().value(QStringLiteral("key"));
        if (color.isString())
            epic->setColor(color.toString());
    }
} // namespace

Imported<Project> detailedProject(const QJsonObject &project, ManagedObjectContext &context)
{
    auto parsed = Project::parseDetailedDictionary(project, context);
    if (!parsed)
        return parsed.error();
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

// One fetch for the stored epics the page names; the others are made.
Imported<Epic> epics(const QJsonArray &epics, ManagedObjectContext &context)
{
    QHash<QString, QJsonObject> byKey;
    QStringList order;
    for (const QJsonValue &value : epics) {
        const QJsonObject element = value.toObject();
        const QJsonValue key = element.value(QStringLiteral("key"));
        if (!key.isString())
            continue;
        if (!byKey.contains(key.toString()))
            order.append(key.toString());
        byKey.insert(key.toString(), element);
    }
    if (order.isEmpty())
        return QList<Epic *>();
    QVariantList keys;
    for (const QString &key : std::as_const(order))
        keys.append(key);
    auto stored = fetchAll<Epic>(Epic::entityName(),
        Predicate::fromFormat(QStringLiteral("key IN %@"), QVariantList { QVariant(keys) }), context);
    if (!stored)
        return stored.error();
    QList<Epic *> result = stored.value();
    QSet<QString> known;
    for (const Epic *epic : std::as_const(result))
        known.insert(epic->key());
    for (const QString &key : std::as_const(order)) {
        if (known.contains(key))
            continue;
        Epic *epic = Epic::insertNew(context);
        epic->setKey(key);
        result.append(epic);
        known.insert(key);
    }
    for (Epic *epic : std::as_const(result))
        updateEpic(epic, byKey.value(epic->key()));
    return result;
}

Imported<Column> columns(const QJsonArray &columns, ManagedObjectContext &context)
{
    QList<Column *> result;
    qint64 order = -1;
    for (const QJsonValue &value : columns) {
        ++order;
        const QJsonObject element = value.toObject();
        const auto id = JsonReading::integer(element.value(QStringLiteral("id")));
        if (!id)
            continue;
        auto stored = fetchAll<Column>(
            Column::entityName(), Predicate::fromFormat(QStringLiteral("id == %@"), { *id }), context);
        if (!stored)
            return stored.error();
        Column *column = stored.value().isEmpty() ? nullptr : stored.value().first();
        if (!column) {
            column = Column::insertNew(context);
            column->setId(*id);
            column->setName(text(element, "name"));
            column->setOrder(order);
        }
        const QJsonValue statusIds = element.value(QStringLiteral("statusIds"));
        if (!statusIds.isArray())
            continue;
        QSet<Status *> statuses;
        for (const QJsonValue &statusId : statusIds.toArray()) {
            const auto number = JsonReading::decimalText(statusId);
            if (!number)
                continue;
            auto status = Status::findOrCreate(*number, context);
            if (!status)
                return status.error();
            statuses.insert(status.value());
        }
        column->setStatus(statuses);
        result.append(column);
    }
    return result;
}

Imported<Board> board(const QJsonObject &rapidView, ManagedObjectContext &context)
{
    const auto id = JsonReading::integer(rapidView.value(QStringLiteral("id")));
    if (!id)
        return QList<Board *>();
    auto stored = fetchAll<Board>(
        Board::entityName(), Predicate::fromFormat(QStringLiteral("id == %@"), { *id }), context);
    if (!stored)
        return stored.error();
    if (!stored.value().isEmpty())
        return QList<Board *> { stored.value().first() };
    const QJsonValue name = rapidView.value(QStringLiteral("name"));
    if (!name.isString())
        return QList<Board *>();
    Board *board = Board::insertNew(context);
    board->setId(*id);
    board->setName(name.toString());
    board->setFilterQuery(text(rapidView.value(QStringLiteral("filter")).toObject(), "query"));
    const QJsonObject location = rapidView.value(QStringLiteral("location")).toObject();
    board->setLocationKey(text(location, "locationKey"));
    board->setLocationType(text(location, "type"));
    return QList<Board *> { board };
}

Result<Capability *, ZuvoDataKitError> capability(
    const QString &name, Board *board, ManagedObjectContext &context)
{
    auto stored = fetchAll<Capability>(Capability::entityName(),
        Predicate::fromFormat(QStringLiteral("name == %@ AND board == %@"),
            { name, QVariant::fromValue<ManagedObject *>(board) }),
        context);
    if (!stored)
        return stored.error();
    if (!stored.value().isEmpty())
        return stored.value().first();
    Capability *capability = Capability::insertNew(context);
    capability->setName(name);
    capability->setBoard(board);
    return capability;
}

} // namespace ImportReaders
