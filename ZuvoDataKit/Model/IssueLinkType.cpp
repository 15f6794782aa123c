/*
 * Finds, makes and deletes the stored kinds of issue links, and fills one from the type object
 * that comes with a link. An object already read into the same type during an import is not read
 * again.
 */
#include "Model/IssueLinkType.h"

#include "Model/IssueImportCache.h"
#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"

using namespace IssueJson;

namespace {

// The keys read of a link type object.
struct LinkTypeKeys
{
    JsonKey id { "id" }, name { "name" }, inward { "inward" }, outward { "outward" };
};
const LinkTypeKeys kLinkType;

} // namespace

void IssueLinkType::parseJSON(const QJsonObject &dictionary, ManagedObjectContext &)
{
    auto id = decimalId(kLinkType.id.in(dictionary));
    if (!id)
        return;
    // Every link of a kind names it with the same object.
    if (IssueImportCache::readBefore(this, dictionary))
        return;
    setId(*id);
    // The texts are set without a check, so a name missing from the object replaces the stored one
    // instead of leaving it.
    setName(text(kLinkType.name.in(dictionary)));
    setInward(text(kLinkType.inward.in(dictionary)));
    setOutward(text(kLinkType.outward.in(dictionary)));
    // Noted only after the values are set, so that readBefore() cannot skip a type that has not
    // been filled.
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
