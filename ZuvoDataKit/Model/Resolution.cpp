/*
 * Stores issue resolutions and finds them by id. The static parseJSON finds or creates the entity
 * and lets the member parseJSON fill it; the create that takes a dictionary uses the same member
 * on a fresh entity. A missing id is an error from create but a successful nullptr from the static
 * parseJSON.
 */
#include "Model/Resolution.h"

#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"

using namespace JSONValue;

ImportResult<Resolution *> Resolution::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Resolution>(id, in);
}

ImportResult<QList<Resolution *>> Resolution::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<Resolution>(ids, in);
}

ImportResult<Resolution *> Resolution::findOrCreate(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::findOrCreateById<Resolution>(id, in);
}

Resolution *Resolution::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<Resolution>(id, context);
}

ImportResult<Resolution *> Resolution::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const auto id = JSONValue::id(dictionary.value(QLatin1String("id")), IdForm::DecimalString);
    if (!id)
        return ImportError::parsing();
    // Inserted after the id check, with just its id; the next call fills in the other values.
    Resolution *resolution = create(*id, context);
    resolution->parseJSON(dictionary);
    return resolution;
}

ImportResult<Resolution *> Resolution::parseJSON(
    const QJsonObject &resolutionDictionary, ManagedObjectContext &context)
{
    const auto id = JSONValue::id(resolutionDictionary.value(QLatin1String("id")), IdForm::DecimalString);
    if (!id)
        return static_cast<Resolution *>(nullptr);
    auto resolution = findOrCreate(*id, context);
    // The fill is skipped when the fetch failed or when this dictionary was already read into this
    // resolution; the result is returned as it is in each case.
    if (resolution && resolution.value() && !IssueImportCache::readBefore(resolution.value(), resolutionDictionary)) {
        resolution.value()->parseJSON(resolutionDictionary);
        IssueImportCache::noteRead(resolution.value(), resolutionDictionary);
    }
    return resolution;
}

void Resolution::parseJSON(const QJsonObject &dictionary)
{
    setUrl(string(dictionary.value(QLatin1String("self"))));
    setName(string(dictionary.value(QLatin1String("name"))));
    setSummary(string(dictionary.value(QLatin1String("summary"))));
}
