#include "Model/Version.h"

#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"

using namespace JSONValue;

ImportResult<QList<Version *>> Version::parseJSON(
    const QJsonArray &versionsArray, ManagedObjectContext &context)
{
    return ModelFetch::readCreatingMissing<Version>(
        objectsIn(versionsArray), IdForm::DecimalString,
        [&](const QList<qint64> &ids) { return find(ids, context); },
        [&](qint64 id, const QJsonObject &element) {
            Version *version = create(id, context);
            version->parseJSON(element);
            return version;
        });
}

ImportResult<Version *> Version::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const auto id = JSONValue::id(dictionary.value(QLatin1String("id")), IdForm::DecimalString);
    if (!id)
        return ImportError::parsing();
    Version *version = create(*id, context);
    version->parseJSON(dictionary);
    return version;
}

Version *Version::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<Version>(id, context);
}

ImportResult<Version *> Version::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Version>(id, in);
}

ImportResult<QList<Version *>> Version::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<Version>(ids, in);
}

ImportResult<Version *> Version::findOrCreate(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::findOrCreateById<Version>(id, in);
}

ImportResult<QList<Version *>> Version::findAll(ManagedObjectContext &in)
{
    return ModelFetch::all<Version>(in);
}

void Version::parseJSON(const QJsonObject &dictionary)
{
    setUrl(string(dictionary.value(QLatin1String("self"))));
    setName(string(dictionary.value(QLatin1String("name"))));
    setSummary(string(dictionary.value(QLatin1String("summary"))));
    // Jira's version objects carry "archived" and "released".
    setArchived(boolOrNumber(dictionary.value(QLatin1String("archived"))).value_or(true));
    setReleased(boolOrNumber(dictionary.value(QLatin1String("released"))).value_or(true));
}
