/*
 * Imports project versions in two steps: read() turns JSON into plain VersionValues without
 * touching the store, and parseJSON() applies such values. The list path looks up the ids together
 * and fills only versions it has to create, so stored ones keep their values. The member
 * parseJSON() is the one that overwrites, whether the version is new or not.
 */
#include "Model/Version.h"

#include "Model/JSONValue.h"
#include "Model/JsonKey.h"
#include "Model/ModelFetch.h"

using namespace JSONValue;

ImportResult<QList<Version *>> Version::parseJSON(
    const QJsonArray &versionsArray, ManagedObjectContext &context)
{
    return parseJSON(read(versionsArray), context);
}

ImportResult<QList<Version *>> Version::parseJSON(const VersionsValues &versions, ManagedObjectContext &context)
{
    // The first callback fetches the stored versions, the second runs for the ids not among them.
    // With 7 and 8 in the list and 8 stored, the result is 8, then a new 7.
    return ModelFetch::readCreatingMissing<Version, VersionValues>(
        versions, [&](const QList<qint64> &ids) { return find(ids, context); },
        [&](qint64 id, const VersionValues &values) {
            Version *version = create(id, context);
            version->parseJSON(values);
            return version;
        });
}

ImportResult<Version *> Version::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    // Checked before the insert, so a dictionary without a usable id adds no row. A numeric id
    // such as 12 is refused; it has to be the text "12".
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

namespace {

// The keys read of a version object.
struct VersionKeys
{
    JsonKey id { "id" }, self { "self" }, name { "name" }, summary { "summary" }, archived { "archived" },
        released { "released" };
};
const VersionKeys kVersion;

} // namespace

VersionValues Version::read(const QJsonObject &dictionary)
{
    VersionValues values;
    values.id = JSONValue::id(kVersion.id.in(dictionary), IdForm::DecimalString);
    values.url = string(kVersion.self.in(dictionary));
    values.name = string(kVersion.name.in(dictionary));
    values.summary = string(kVersion.summary.in(dictionary));
    // Jira's version objects carry "archived" and "released".
    values.archived = boolOrNumber(kVersion.archived.in(dictionary)).value_or(true);
    // value_or() replaces only an absent result, so an explicit false is kept.
    values.released = boolOrNumber(kVersion.released.in(dictionary)).value_or(true);
    return values;
}

VersionsValues Version::read(const QJsonArray &versionsArray)
{
    // The lambda picks the object overload of read() for each element; passing the overloaded name
    // itself would be ambiguous.
    return VersionsValues::readFrom(versionsArray, [](const QJsonObject &element) {
        return read(element);
    });
}

void Version::parseJSON(const QJsonObject &dictionary)
{
    parseJSON(read(dictionary));
}

// Leaves the id alone: it was set at the insert and values.id is not compared with it. The caller
// must pass values that belong to this version.
void Version::parseJSON(const VersionValues &values)
{
    setUrl(values.url);
    setName(values.name);
    setSummary(values.summary);
    setArchived(values.archived);
    setReleased(values.released);
}
