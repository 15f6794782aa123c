/*
 * Imports the field metadata of a screen, meaning one issue type and project with a create flag
 * and an edit flag, and finds the stored fields of such a screen. metaFields() first reduces the
 * JSON to usable entries. parseMetaJSON() then matches them with known or stored fields, creates
 * the missing ones and fills all of them from their entries. While an import is active on the
 * context, its cache lets repeated metadata skip this work, for a whole screen or for single
 * fields. The finders share screenPredicate(), which needs a non-null issue type and project.
 */
#include "Model/CustomField.h"

#include "Model/CustomFieldOption.h"
#include "Model/CustomFieldValue.h"
#include "Model/Issue.h"
#include "Model/IssueImportCache.h"
#include "Model/IssueType.h"
#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"
#include "Model/Project.h"

#include <QMap>
#include <QSet>

#include <algorithm>

using namespace JSONValue;

namespace {

const QLatin1String kKey("key");
const QLatin1String kSchema("schema");
const QLatin1String kSystem("system");
const QLatin1String kCustom("custom");
const QLatin1String kAutoCompleteUrl("autoCompleteUrl");

// "issueType.id == .. AND project.id == .. AND isCreateMeta == .. AND isEditMeta == ..",
// preceded by `prefix` and followed by `suffix`.
Predicate screenPredicate(const QString &prefix, const QVariantList &prefixArguments,
    const IssueType *issueType, const Project *project, bool isCreateMeta, bool isEditMeta,
    const QString &suffix = QString(), const QVariantList &suffixArguments = {})
{
    // Arguments are matched to placeholders by position: those of the prefix, then the four of the
    // screen, then those of the suffix. With the prefix "key == %@ AND " the list starts with the
    // key and holds five values. A prefix must bring its own trailing AND, a suffix its own
    // leading one.
    QVariantList arguments = prefixArguments;
    arguments << QVariant::fromValue(issueType->id()) << QVariant::fromValue(project->id()) << isCreateMeta
              << isEditMeta << suffixArguments;
    return Predicate::fromFormat(prefix
            + QStringLiteral(
                "issueType.id == %@ AND project.id == %@ AND isCreateMeta == %@ AND isEditMeta == %@")
            + suffix,
        arguments);
}

// Shared by findAllBySystem() and findAllByRequired(); the other finders ask for no particular
// order.
const QList<SortDescriptor> byName = { SortDescriptor { QStringLiteral("name"), true } };

} // namespace

namespace {

// One usable entry of a metadata object, as sanitize() describes it, without rebuilding
// the JSON: copying an object into another one copies its whole tree, which the reading
// of every issue's metadata would otherwise pay for each field.
struct MetaField
{
    QString key;       // the entry's name in the metadata
    QJsonObject entry; // as sent
    QJsonObject schema;
    // Of the schema, with "system" (and "type") set for the agile fields.
    QString type, custom, customId, items, system;
    QString autoCompleteUrl;
    bool marked = false; // an agile field: system, type and picker address were set
};

// The usable entries by field key.
QMap<QString, MetaField> metaFields(const QJsonObject &metaFieldDictionary)
{
    QMap<QString, MetaField> result;
    for (auto it = metaFieldDictionary.constBegin(); it != metaFieldDictionary.constEnd(); ++it) {
        // Entries that are not objects, or that have no schema object, are dropped silently; one
        // malformed field does not stop the rest from being read.
        if (!it.value().isObject())
            continue;
        MetaField field;
        field.key = it.key();
        field.entry = it.value().toObject();
        // The entry's own "key" takes precedence over its name in the metadata. An entry "summary"
        // without a "key" is filed under "summary"; one whose "key" is the number 5 is dropped,
        // with no return to the name. If two entries give the same key, the one visited later
        // replaces the earlier.
        const QJsonValue fieldKey = field.entry.contains(kKey) ? field.entry.value(kKey) : QJsonValue(it.key());
        if (!fieldKey.isString())
            continue;
        const QJsonValue schema = field.entry.value(kSchema);
        if (!schema.isObject())
            continue;
        field.schema = schema.toObject();
        field.type = string(field.schema.value(QLatin1String("type")));
        field.custom = string(field.schema.value(kCustom));
        field.customId = string(field.schema.value(QLatin1String("customId")));
        field.items = string(field.schema.value(QLatin1String("items")));
        field.system = string(field.schema.value(kSystem));
        field.autoCompleteUrl = string(field.entry.value(kAutoCompleteUrl));
        // Sprint and epic fields are recognised by the custom type in their schema. Both get a
        // system name and a picker address of their own, replacing whatever was sent. The sprint
        // field keeps the type from its schema.
        if (field.custom == CustomField::Key::Greenhopper::sprint()) {
            field.system = QStringLiteral("sprint");
            field.autoCompleteUrl = QStringLiteral("/rest/greenhopper/1.0/sprint/picker?includeFutureSprints=true"
                                                   "&includeHistoricSprints=false&projectId=");
            field.marked = true;
        }
        if (field.custom == CustomField::Key::Greenhopper::epic()) {
            field.system = QStringLiteral("epic");
            // Unlike the sprint field, an epic field also has its type replaced, so it is handled
            // as a plain text value.
            field.type = QStringLiteral("string");
            field.autoCompleteUrl
                = QStringLiteral("/rest/greenhopper/1.0/epics?hideDone=true&maxResults=1000&searchQuery=");
            field.marked = true;
        }
        result.insert(fieldKey.toString(), field);
    }
    return result;
}

} // namespace

// Rebuilds JSON from the usable entries, with the same choice of entries as parseMetaJSON(). An
// ordinary entry changes only in its "key". For the agile fields the schema and the picker address
// are rewritten as well. The schema has to be inserted again after the change, because a nested
// QJsonObject is a copy and not a view into its parent.
QJsonObject CustomField::sanitize(const QJsonObject &metaFieldDictionary)
{
    QJsonObject result;
    const QMap<QString, MetaField> fields = metaFields(metaFieldDictionary);
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        QJsonObject value = it->entry;
        value.insert(kKey, it->key);
        if (it->marked) {
            QJsonObject schema = it->schema;
            schema.insert(kSystem, it->system);
            schema.insert(QLatin1String("type"), it->type);
            value.insert(kSchema, schema);
            value.insert(kAutoCompleteUrl, it->autoCompleteUrl);
        }
        result.insert(it.key(), value);
    }
    return result;
}

ImportResult<QList<CustomField *>> CustomField::parseMetaJSON(const QJsonObject &metaFieldDictionary,
    IssueType *issueType, Project *project, bool isCreateMeta, bool isEditMeta, ManagedObjectContext &context)
{
    // The predicate below reads the ids of both objects, so neither may be null. A missing one
    // gives an empty list and not an error.
    if (!issueType || !project)
        return QList<CustomField *>();
    // An import running on the context knows the fields of the screens it has met; only the
    // keys it does not know are fetched. Issues of one answer mostly repeat one screen's
    // metadata as it stands: then the fields read from it last are the answer.
    IssueImportCache *cache = IssueImportCache::active(context);
    // All four parts identify the screen: the same issue type and project on the create and on the
    // edit screen have separate fields.
    const IssueImportCache::Screen screen { issueType, project, isCreateMeta, isEditMeta };
    if (cache) {
        // A hit ends the reading here: the fields are returned as they are, without a query and
        // without a setter being called.
        if (auto fields = cache->screenReadBefore(screen, metaFieldDictionary))
            return *fields;
    }
    const QMap<QString, MetaField> fields = metaFields(metaFieldDictionary);
    if (fields.isEmpty())
        return QList<CustomField *>();

    QHash<QString, IssueImportCache::KnownField> *known = cache ? &cache->fields(screen) : nullptr;
    auto stored = ModelFetch::knownOrFetched<CustomField>(
        fields.keys(),
        [known](const QString &key) -> std::optional<CustomField *> {
            // A remembered field counts only while it is not deleted and still has the key it was
            // remembered under. Otherwise nullopt hands the key over to the query below, as it
            // does for each key when no import is active.
            CustomField *field = known ? known->value(key).field : nullptr;
            if (field && !field->isDeleted() && field->key() == key)
                return field;
            return std::nullopt;
        },
        [&](const QStringList &unknownKeys) {
            return find(unknownKeys, issueType, project, isCreateMeta, isEditMeta, context);
        });
    if (!stored)
        return stored.error();
    // Taken from the fields that were really found, so whatever key is absent from this set needs
    // a new field.
    QSet<QString> storedKeys;
    for (CustomField *field : std::as_const(stored.value())) {
        if (!field->key().isNull())
            storedKeys.insert(field->key());
    }

    QList<CustomField *> result;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        // Of the keys "a", "b" and "c" with only "b" stored, "a" and "c" are created, in that
        // order since the map is sorted. The result then lists the two new fields before the
        // stored one.
        if (storedKeys.contains(it.key()))
            continue;
        const QString name = string(it->entry.value(QLatin1String("name")));
        result.append(create(it.key(), name, issueType, project, isCreateMeta, isEditMeta, context));
    }
    result.append(stored.value());

    for (CustomField *field : std::as_const(result)) {
        field->setIsEditMeta(isEditMeta);
        field->setIsCreateMeta(isCreateMeta);
        if (field->key().isNull())
            continue;
        const auto found = fields.constFind(field->key());
        if (found == fields.constEnd())
            continue;
        const MetaField &meta = *found;
        // The same entry read for the same field earlier in this import changes nothing,
        // unless the field changed since.
        if (known) {
            const auto seen = known->constFind(field->key());
            if (seen != known->constEnd() && seen->field == field && seen->stamp == field->changeStamp()
                && JSONValue::identical(seen->entry, meta.entry))
                continue;
        }
        const QJsonObject *entry = &meta.entry;
        // A field counts as required only if the entry says so; a missing or unreadable "required"
        // gives false.
        field->setIsRequired(boolOrNumber(entry->value(QLatin1String("required"))).value_or(false));
        field->setName(string(entry->value(QLatin1String("name"))));
        field->setKey(meta.key);

        QString autoCompleteUrl = meta.autoCompleteUrl;
        // The create screen suggests assignees for the project, not for an issue that
        // does not exist yet.
        if (!project->key().isNull() && isCreateMeta && field->key() == QLatin1String("assignee")
            && !autoCompleteUrl.isNull()) {
            // The address loses its empty issue parameter and gains the project: for project
            // "ABC", an ending of "?issueKey=null&username=" becomes "?username=&project=ABC".
            // Only the local copy changes, so the entry in the map stays as sent.
            autoCompleteUrl.remove(QStringLiteral("issueKey=null&"));
            autoCompleteUrl += QStringLiteral("&project=") + project->key();
        }
        field->setAutoCompleteUrl(autoCompleteUrl);

        const auto operations = arrayOfStrings(entry->value(QLatin1String("operations")));
        field->setOperations(operations ? operations->join(QLatin1Char(',')) : QString());
        // An empty list is set as an empty but non-null text, to keep it apart from a missing
        // list, which is set as a null text.
        if (operations && operations->isEmpty())
            field->setOperations(QStringLiteral(""));

        QSet<CustomFieldOption *> options;
        // The options are replaced as a whole. If "allowedValues" is missing, the set stays empty
        // and the field loses the options it had.
        if (const auto allowedValues = arrayOfObjects(entry->value(QLatin1String("allowedValues")))) {
            QJsonArray array;
            for (const QJsonObject &value : *allowedValues)
                array.append(value);
            auto parsed = CustomFieldOption::parseJSON(array, field, nullptr, context);
            // Stops in the middle of the loop: fields already handled keep their new values, this
            // one is only partly filled, and the screen is not noted in the cache.
            if (!parsed)
                return parsed.error();
            options = QSet<CustomFieldOption *>(parsed.value().cbegin(), parsed.value().cend());
        }
        field->setOptions(options);

        field->setType(meta.type);
        field->setCustom(meta.custom);
        field->setCustomId(meta.customId);
        field->setItems(meta.items);
        field->setSystem(meta.system);
        // Must come after the last setter. The stamp then describes the field as this reading left
        // it, and a later difference means that something else has changed it.
        if (known && !field->key().isNull())
            known->insert(field->key(), { field, meta.entry, field->changeStamp() });
    }
    // Noted in the order a second reading finds them: all known, in the store's order.
    if (cache && std::all_of(result.cbegin(), result.cend(), [&fields](const CustomField *field) {
            // A single field whose key is not among the usable entries keeps the whole screen from
            // being noted, and the next reading goes through the fields again.
            return fields.contains(field->key());
        })) {
        // Sorts a copy, so the caller still gets the new fields first, followed by the stored
        // ones.
        QList<CustomField *> inStoreOrder = result;
        std::sort(inStoreOrder.begin(), inStoreOrder.end(), ModelFetch::inStoreOrder);
        cache->noteScreenRead(screen, metaFieldDictionary, inStoreOrder);
    }
    return result;
}

// Both a missing issue type or project and a field that is not stored come back as a successful
// null pointer; an error stands for a failed fetch.
ImportResult<CustomField *> CustomField::find(const QString &key, const IssueType *issueType,
    const Project *project, bool isCreateMeta, bool isEditMeta, ManagedObjectContext &in)
{
    if (!issueType || !project)
        return static_cast<CustomField *>(nullptr);
    return ModelFetch::first<CustomField>(in,
        screenPredicate(
            QStringLiteral("key == %@ AND "), { key }, issueType, project, isCreateMeta, isEditMeta));
}

ImportResult<QList<CustomField *>> CustomField::find(const QStringList &keys, const IssueType *issueType,
    const Project *project, bool isCreateMeta, bool isEditMeta, ManagedObjectContext &in)
{
    // An empty key list is answered without a query.
    if (!issueType || !project || keys.isEmpty())
        return QList<CustomField *>();
    return ModelFetch::all<CustomField>(in,
        screenPredicate(QStringLiteral("key IN %@ AND "), { QVariant(ModelFetch::textArguments(keys)) },
            issueType, project, isCreateMeta, isEditMeta));
}

ImportResult<QList<CustomField *>> CustomField::findAll(const IssueType *issueType, const Project *project,
    bool isCreateMeta, bool isEditMeta, ManagedObjectContext &in)
{
    if (!issueType || !project)
        return QList<CustomField *>();
    return ModelFetch::all<CustomField>(
        in, screenPredicate(QString(), {}, issueType, project, isCreateMeta, isEditMeta));
}

ImportResult<QList<CustomField *>> CustomField::findAllBySystem(const IssueType *issueType,
    const Project *project, bool isCreateMeta, bool isEditMeta, bool system, ManagedObjectContext &in)
{
    if (!issueType || !project)
        return QList<CustomField *>();
    // Tests whether a system name is present, not which one. As the import gives sprint and epic
    // fields a system name, they are listed with the system fields although they are custom ones.
    const QString suffix
        = system ? QStringLiteral(" AND system != nil") : QStringLiteral(" AND system == nil");
    return ModelFetch::all<CustomField>(
        in, screenPredicate(QString(), {}, issueType, project, isCreateMeta, isEditMeta, suffix), byName);
}

ImportResult<QList<CustomField *>> CustomField::findAllByRequired(const IssueType *issueType,
    const Project *project, bool isCreateMeta, bool isEditMeta, bool isRequired, ManagedObjectContext &in)
{
    if (!issueType || !project)
        return QList<CustomField *>();
    return ModelFetch::all<CustomField>(in,
        screenPredicate(QString(), {}, issueType, project, isCreateMeta, isEditMeta,
            QStringLiteral(" AND isRequired == %@"), { isRequired }),
        byName);
}

// Inserts without a lookup, so the caller has to know that the screen has no such field yet. It
// sets only what identifies the field, plus its name; parseMetaJSON() fills in the rest from the
// entry.
CustomField *CustomField::create(const QString &key, const QString &name, IssueType *issueType,
    Project *project, bool isCreateMeta, bool isEditMeta, ManagedObjectContext &context)
{
    CustomField *field = CustomField::insertNew(context);
    field->setKey(key);
    field->setName(name);
    field->setIsCreateMeta(isCreateMeta);
    field->setIsEditMeta(isEditMeta);
    field->setProject(project);
    field->setIssueType(issueType);
    return field;
}

QList<CustomFieldValue *> CustomField::values(const Issue *issue) const
{
    // From the issue's side: an issue has a few values, a field one for every issue.
    QList<CustomFieldValue *> result;
    if (!issue)
        return result;
    const QSet<CustomFieldValue *> all = issue->customFieldValues();
    for (CustomFieldValue *value : all) {
        // A deleted value can still be present in the issue's relation, so it is filtered out
        // here.
        if (value->customField() == this && !value->isDeleted())
            result.append(value);
    }
    return result;
}

std::optional<CustomFieldSystem> CustomField::systemToEnum() const
{
    return CustomFieldSystem::fromRawValue(system());
}

std::optional<CustomFieldValueType> CustomField::typeToEnum() const
{
    return CustomFieldValueType::fromRawValue(type());
}

std::optional<CustomFieldValueType> CustomField::itemToEnum() const
{
    // For a field that holds a list, this is the type of its elements; it is read with the same
    // set of value types as the type of the field itself.
    return CustomFieldValueType::fromRawValue(items());
}
