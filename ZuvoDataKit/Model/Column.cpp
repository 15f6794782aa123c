/*
 * Reads the columns of a board configuration, reusing stored columns by id and creating the
 * others, then replaces the statuses each stands for. Nothing here links a column to its board.
 * The find() that takes a status and a board can match only once that link has been set elsewhere.
 */
#include "Model/Column.h"

#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"
#include "Model/Status.h"

using namespace JSONValue;

ImportResult<QList<Column *>> Column::parse(const QJsonArray &columnsArray, ManagedObjectContext &context)
{
    QList<Column *> result;
    for (qsizetype order = 0; order < columnsArray.size(); ++order) {
        // An element that is not an object becomes an empty object, has no id and is skipped by
        // the check below.
        const QJsonObject element = columnsArray.at(order).toObject();
        const auto id = int64(element.value(QLatin1String("id")));
        if (!id)
            continue;
        auto found = find(*id, context);
        if (!found)
            return found.error();
        Column *column = found.value();
        if (!column) {
            auto created = create(element, order, context);
            if (!created)
                return created.error();
            column = created.value();
        }
        const auto statusIds = arrayOfStrings(element.value(QLatin1String("statusIds")));
        // By now a new column has already been inserted. It stays in the context though it is
        // missing from the result, and a stored column keeps the statuses it had.
        if (!statusIds)
            continue;
        auto statuses = Status::parseStatusIds(*statusIds, context);
        // An error ends the whole reading; columns handled before it stay inserted or changed in
        // the context.
        if (!statuses)
            return statuses.error();
        column->setStatus(QSet<Status *>(statuses.value().cbegin(), statuses.value().cend()));
        result.append(column);
    }
    return result;
}

ImportResult<Column *> Column::create(const QJsonObject &dictionary, qint64 order, ManagedObjectContext &context)
{
    const auto id = int64(dictionary.value(QLatin1String("id")));
    if (!id)
        return ImportError::parsing();
    Column *column = insertNew(context);
    column->setId(*id);
    column->setName(string(dictionary.value(QLatin1String("name"))));
    column->setOrder(order);
    return column;
}

ImportResult<Column *> Column::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Column>(id, in);
}

ImportResult<Column *> Column::find(qint64 statusId, qint64 boardId, ManagedObjectContext &in)
{
    // The arguments follow the placeholders, board before status, which is the reverse of the
    // parameter order.
    return ModelFetch::first<Column>(
        in, Predicate::fromFormat(QStringLiteral("self.board.id == %@ AND ANY self.status.id == %@"),
                                  {QVariant::fromValue(boardId), QVariant::fromValue(statusId)}));
}
