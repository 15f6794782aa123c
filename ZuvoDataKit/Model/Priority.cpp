/*
 * Stores issue priorities read from JSON and finds them by id. parseJSON looks for a stored
 * priority first and calls create when there is none, so repeated readings of one id share an
 * object.
 */
#include "Model/Priority.h"

#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"

using namespace JSONValue;

ImportResult<Priority *> Priority::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Priority>(id, in);
}

ImportResult<Priority *> Priority::create(
    const QJsonObject &dictionary, std::optional<qint64> order, ManagedObjectContext &context)
{
    const auto id = JSONValue::id(dictionary.value(QLatin1String("id")), IdForm::DecimalString);
    const auto name = optionalString(dictionary.value(QLatin1String("name")));
    const auto url = optionalString(dictionary.value(QLatin1String("self")));
    // Checked before the insert, so a refused object adds nothing to the context.
    if (!id || !name || !url)
        return ImportError::parsing();
    Priority *priority = ModelFetch::insertWithId<Priority>(*id, context);
    priority->setOrder(order.value_or(0));
    priority->setName(*name);
    priority->setUrl(*url);
    priority->setIconUrl(string(dictionary.value(QLatin1String("iconUrl"))));
    return priority;
}

ImportResult<Priority *> Priority::parseJSON(
    const QJsonObject &priorityDictionary, ManagedObjectContext &context)
{
    const auto id = JSONValue::id(priorityDictionary.value(QLatin1String("id")), IdForm::DecimalString);
    if (!id)
        return static_cast<Priority *>(nullptr);
    auto found = find(*id, context);
    if (!found || found.value())
        return found;
    // No order is passed, so a priority first met here gets order 0.
    auto created = create(priorityDictionary, std::nullopt, context);
    // A refused object becomes nullptr, so an error from this method means that the lookup failed.
    if (!created)
        return static_cast<Priority *>(nullptr);
    return created;
}
