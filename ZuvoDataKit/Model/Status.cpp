/*
 * Imports workflow statuses into the store: status objects and bare id texts both reach their row
 * through findOrCreate. A status object also brings in its category, as the reader hands the
 * nested object to StatusCategory::parseJSON and links the result. IssueImportCache brackets the
 * attribute writes: readBefore lets a repeated object skip them, noteRead records it after the
 * last one. Store errors end a read, while unusable ids are only logged.
 */
#include "Model/Status.h"

#include "Model/IssueImportCache.h"
#include "Model/JSONValue.h"
#include "Model/JsonKey.h"
#include "Model/ModelFetch.h"
#include "Model/StatusCategory.h"
#include "Support/ZuvoLog.h"

using namespace JSONValue;

namespace {

// The keys read of a status object.
struct StatusKeys
{
    JsonKey id { "id" }, self { "self" }, description { "description" }, iconUrl { "iconUrl" }, name { "name" },
        statusCategory { "statusCategory" };
};
const StatusKeys kStatus;

} // namespace

ImportResult<Status *> Status::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Status>(id, in);
}

ImportResult<Status *> Status::findOrCreate(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::findOrCreateById<Status>(id, context);
}

Status *Status::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<Status>(id, context);
}

ImportResult<Status *> Status::parseJSON(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const auto id = JSONValue::id(kStatus.id.in(dictionary), IdForm::NumberOrDecimalString);
    if (!id) {
        qCInfo(lcImport, "Status: no id found in dictionary");
        // A success holding nullptr, not an error, so the array reader can drop this element and
        // go on.
        return static_cast<Status *>(nullptr);
    }
    auto status = findOrCreate(*id, context);
    if (!status)
        return status;
    Status *s = status.value();
    // A status named without its category (the target of a transition) says nothing of it.
    const QJsonValue categoryValue = kStatus.statusCategory.in(dictionary);
    // These two values separate three cases: an absent key keeps the stored category, a value of
    // another type such as null clears it, and an object sets it.
    const auto categoryObject = object(categoryValue);
    if (IssueImportCache::readBefore(s, dictionary)) {
        // The category is read again all the same: another status may have changed it.
        if (categoryObject) {
            auto parsed = StatusCategory::parseJSON(*categoryObject, context);
            if (!parsed)
                return parsed.error();
        }
        return s;
    }
    s->setUrl(string(kStatus.self.in(dictionary)));
    s->setSummary(string(kStatus.description.in(dictionary)));
    s->setIconUrl(string(kStatus.iconUrl.in(dictionary)));
    s->setName(string(kStatus.name.in(dictionary)));
    if (!categoryValue.isUndefined()) {
        StatusCategory *category = nullptr;
        if (categoryObject) {
            auto parsed = StatusCategory::parseJSON(*categoryObject, context);
            if (!parsed)
                return parsed.error();
            category = parsed.value();
        }
        // Also nullptr when the category object had no usable id, so that case clears the link
        // too.
        s->setCategory(category);
    }
    // Comes last because a category error returns earlier; noting the object before that would let
    // a later read skip a status that was never fully written.
    IssueImportCache::noteRead(s, dictionary);
    return s;
}

ImportResult<QList<Status *>> Status::parseJSON(const QJsonArray &array, ManagedObjectContext &context)
{
    QList<Status *> result;
    for (const QJsonValue &element : array) {
        // toObject() turns an element of another type into an empty object, which has no id and so
        // is left out.
        auto status = parseJSON(element.toObject(), context);
        if (!status)
            return status.error();
        if (status.value())
            result.append(status.value());
    }
    return result;
}

ImportResult<QList<Status *>> Status::parseStatusIds(
    const QStringList &statusIds, ManagedObjectContext &context)
{
    QList<Status *> result;
    for (const QString &text : statusIds) {
        // For "3", "x", "3" the middle text is skipped and the result holds two entries for id 3.
        const auto id = decimalInteger(text);
        if (!id) {
            qCInfo(lcImport, "Stauts: unable to cast to Int");
            continue;
        }
        auto status = findOrCreate(*id, context);
        if (!status)
            return status.error();
        result.append(status.value());
    }
    return result;
}
