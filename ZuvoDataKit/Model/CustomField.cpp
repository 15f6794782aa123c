#include "CustomField.h"

#include "CustomFieldOption.h"
#include "CustomFieldValue.h"
#include "Issue.h"
#include "IssueType.h"
#include "JSONValue.h"
#include "ModelFetch.h"
#include "Project.h"

#include <QSet>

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
    QVariantList arguments = prefixArguments;
    arguments << QVariant::fromValue(issueType->id()) << QVariant::fromValue(project->id()) << isCreateMeta
              << isEditMeta << suffixArguments;
    return Predicate::fromFormat(prefix
            + QStringLiteral(
                "issueType.id == %@ AND project.id == %@ AND isCreateMeta == %@ AND isEditMeta == %@")
            + suffix,
        arguments);
}

const QList<SortDescriptor> byName = { SortDescriptor { QStringLiteral("name"), true } };

} // namespace

QJsonObject CustomField::sanitize(const QJsonObject &metaFieldDictionary)
{
    QJsonObject result;
    for (auto it = metaFieldDictionary.constBegin(); it != metaFieldDictionary.constEnd(); ++it) {
        if (!it.value().isObject())
            continue;
        QJsonObject value = it.value().toObject();
        const QJsonValue fieldKey = value.contains(kKey) ? value.value(kKey) : QJsonValue(it.key());
        if (!fieldKey.isString())
            continue;
        if (!value.value(kSchema).isObject())
            continue;
        QJsonObject schema = value.value(kSchema).toObject();
        value.insert(kKey, it.key());
        const QJsonValue custom = schema.value(kCustom);
        if (custom.isString() && custom.toString() == Key::Greenhopper::sprint()) {
            schema.insert(kSystem, QStringLiteral("sprint"));
            value.insert(kSchema, schema);
            value.insert(kAutoCompleteUrl,
                QStringLiteral("/rest/greenhopper/1.0/sprint/picker?includeFutureSprints=true"
                               "&includeHistoricSprints=false&projectId="));
        }
        if (custom.isString() && custom.toString() == Key::Greenhopper::epic()) {
            schema.insert(kSystem, QStringLiteral("epic"));
            schema.insert(QLatin1String("type"), QStringLiteral("string"));
            value.insert(kSchema, schema);
            value.insert(kAutoCompleteUrl,
                QStringLiteral("/rest/greenhopper/1.0/epics?hideDone=true&maxResults=1000&searchQuery="));
        }
        result.insert(fieldKey.toString(), value);
    }
    return result;
}

ImportResult<QList<CustomField *>> CustomField::parseMetaJSON(const QJsonObject &metaFieldDictionary,
    IssueType *issueType, Project *project, bool isCreateMeta, bool isEditMeta, ManagedObjectContext &context)
{
    if (!issueType || !project)
        return QList<CustomField *>();
    const QJsonObject fields = sanitize(metaFieldDictionary);
    if (fields.isEmpty())
        return QList<CustomField *>();

    auto stored = find(fields.keys(), issueType, project, isCreateMeta, isEditMeta, context);
    if (!stored)
        return stored.error();
    QSet<QString> storedKeys;
    for (CustomField *field : stored.value()) {
        if (!field->key().isNull())
            storedKeys.insert(field->key());
    }

    QList<CustomField *> result;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (storedKeys.contains(it.key()))
            continue;
        const QString name = string(it.value().toObject().value(QLatin1String("name")));
        result.append(create(it.key(), name, issueType, project, isCreateMeta, isEditMeta, context));
    }
    result.append(stored.value());

    for (CustomField *field : std::as_const(result)) {
        field->setIsEditMeta(isEditMeta);
        field->setIsCreateMeta(isCreateMeta);
        if (field->key().isNull())
            continue;
        const auto entry = object(fields.value(field->key()));
        if (!entry)
            continue;
        field->setIsRequired(boolOrNumber(entry->value(QLatin1String("required"))).value_or(false));
        field->setName(string(entry->value(QLatin1String("name"))));
        field->setKey(string(entry->value(kKey)));

        QString autoCompleteUrl = string(entry->value(kAutoCompleteUrl));
        // The create screen suggests assignees for the project, not for an issue that
        // does not exist yet.
        if (!project->key().isNull() && isCreateMeta && field->key() == QLatin1String("assignee")
            && !autoCompleteUrl.isNull()) {
            autoCompleteUrl.remove(QStringLiteral("issueKey=null&"));
            autoCompleteUrl += QStringLiteral("&project=") + project->key();
        }
        field->setAutoCompleteUrl(autoCompleteUrl);

        const auto operations = arrayOfStrings(entry->value(QLatin1String("operations")));
        field->setOperations(operations ? operations->join(QLatin1Char(',')) : QString());
        if (operations && operations->isEmpty())
            field->setOperations(QStringLiteral(""));

        QSet<CustomFieldOption *> options;
        if (const auto allowedValues = arrayOfObjects(entry->value(QLatin1String("allowedValues")))) {
            QJsonArray array;
            for (const QJsonObject &value : *allowedValues)
                array.append(value);
            auto parsed = CustomFieldOption::parseJSON(array, field, nullptr, context);
            if (!parsed)
                return parsed.error();
            options = QSet<CustomFieldOption *>(parsed.value().cbegin(), parsed.value().cend());
        }
        field->setOptions(options);

        if (const auto schema = object(entry->value(kSchema))) {
            field->setType(string(schema->value(QLatin1String("type"))));
            field->setCustom(string(schema->value(kCustom)));
            field->setCustomId(string(schema->value(QLatin1String("customId"))));
            field->setItems(string(schema->value(QLatin1String("items"))));
            field->setSystem(string(schema->value(kSystem)));
        }
    }
    return result;
}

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
    QList<CustomFieldValue *> result;
    const QSet<CustomFieldValue *> all = values();
    for (CustomFieldValue *value : all) {
        if (value->issue() == issue)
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
    return CustomFieldValueType::fromRawValue(items());
}
