#include "Model/IssueLinkType.h"

#include "Model/IssueImportCache.h"
#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"

using namespace IssueJson;

void IssueLinkType::parseJSON(const QJsonObject &dictionary, ManagedObjectContext &)
{
    auto id = decimalId(dictionary.value(QLatin1String("id")));
    if (!id)
        return;
    // Every link of a kind names it with the same object.
    if (IssueImportCache::readBefore(this, dictionary))
        return;
    setId(*id);
    setName(text(dictionary.value(QLatin1String("name"))));
    setInward(text(dictionary.value(QLatin1String("inward"))));
    setOutward(text(dictionary.value(QLatin1String("outward"))));
    IssueImportCache::noteRead(this, dictionary);
}

ImportResult<IssueLinkType *> IssueLinkType::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<IssueLinkType>(id, in);
}

ImportResult<IssueLinkType *> IssueLinkType::findOrCreate(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::findOrCreateById<IssueLinkType>(id, in);
}

IssueLinkType *IssueLinkType::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<IssueLinkType>(id, context);
}

void IssueLinkType::deleteAll(ManagedObjectContext &context)
{
    auto all = ModelFetch::all<IssueLinkType>(context);
    if (!all)
        return;
    for (IssueLinkType *type : all.value())
        context.deleteObject(type);
}
