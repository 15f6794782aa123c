/*
 * Imports the category objects nested in statuses: the id picks or creates the row, then the texts
 * are overwritten. The import cache keeps an object that was already read for this row from being
 * written twice. Status::parseJSON links whatever comes back, nullptr included.
 */
#include "Model/StatusCategory.h"

#include "Model/JSONValue.h"
#include "Model/JsonKey.h"
#include "Model/ModelFetch.h"
#include "Support/ZuvoLog.h"

using namespace JSONValue;

namespace {

// The keys read of a status category object.
struct CategoryKeys
{
    JsonKey id { "id" }, key { "key" }, colorName { "colorName" }, name { "name" };
};
const CategoryKeys kCategory;

} // namespace

ImportResult<StatusCategory *> StatusCategory::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<StatusCategory>(id, in);
}

ImportResult<StatusCategory *> StatusCategory::findOrCreate(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::findOrCreateById<StatusCategory>(id, context);
}

StatusCategory *StatusCategory::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<StatusCategory>(id, context);
}

ImportResult<StatusCategory *> StatusCategory::parseJSON(
    const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const auto id = JSONValue::id(kCategory.id.in(dictionary), IdForm::NumberOrDecimalString);
    if (!id) {
        qCInfo(lcImport, "StatusCategory dictionary has no id");
        // Not an error: the status being read goes on and ends up without a category.
        return static_cast<StatusCategory *>(nullptr);
    }
    auto category = findOrCreate(*id, context);
    if (!category)
        return category;
    StatusCategory *c = category.value();
    if (IssueImportCache::readBefore(c, dictionary))
        return c;
    // No presence check here, unlike the category link of a status: a key missing from the object
    // still overwrites the stored text.
    c->setKey(string(kCategory.key.in(dictionary)));
    c->setColorName(string(kCategory.colorName.in(dictionary)));
    c->setName(string(kCategory.name.in(dictionary)));
    IssueImportCache::noteRead(c, dictionary);
    return c;
}
