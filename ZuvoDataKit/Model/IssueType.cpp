/*
 * Reads issue types from three shapes of JSON: the single object of an issue field, an object
 * whose values are issue types, and the array of create metadata, which also brings custom fields.
 * The last two share one reader that looks up the ids as a list and makes the missing types.
 * Create metadata is handled in order: types first, then the choices collected from all of them,
 * then the custom fields.
 */
#include "Model/IssueType.h"

#include "Model/CustomField.h"
#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"
#include "Model/Project.h"

using namespace JSONValue;

ImportResult<IssueType *> IssueType::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<IssueType>(id, in);
}

ImportResult<QList<IssueType *>> IssueType::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<IssueType>(ids, in);
}

ImportResult<QList<IssueType *>> IssueType::findAll(ManagedObjectContext &in)
{
    return ModelFetch::all<IssueType>(in);
}

ImportResult<IssueType *> IssueType::findOrCreate(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::findOrCreateById<IssueType>(id, in);
}

IssueType *IssueType::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<IssueType>(id, context);
}

// Leaves the id alone, since the callers here find or create the object by it. Missing values
// overwrite stored ones: subtask becomes false and the avatar id 0.
void IssueType::parse(const QJsonObject &dictionary)
{
    setName(string(dictionary.value(QLatin1String("name"))));
    setSelfUrl(string(dictionary.value(QLatin1String("self"))));
    setSummary(string(dictionary.value(QLatin1String("description"))));
    setIconUrl(string(dictionary.value(QLatin1String("iconUrl"))));
    setSubtask(boolOrNumber(dictionary.value(QLatin1String("subtask"))).value_or(false));
    setAvatarId(int64(dictionary.value(QLatin1String("avatarId"))).value_or(0));
}

ImportResult<IssueType *> IssueType::parseIssueTypeFieldJSON(
    const QJsonObject &issueTypeDictionary, Project *, ManagedObjectContext &context)
{
    // The number 10001 and the text "10001" name the same type. The call must be qualified: inside
    // its own initializer the plain name id would mean the variable.
    const auto id
        = JSONValue::id(issueTypeDictionary.value(QLatin1String("id")), IdForm::NumberOrDecimalString);
    if (!id)
        return static_cast<IssueType *>(nullptr);
    auto issueType = findOrCreate(*id, context);
    // A failed fetch skips this block and is returned as it is. The object is noted after parsing,
    // so a later identical one can be passed over.
    if (issueType && issueType.value() && !IssueImportCache::readBefore(issueType.value(), issueTypeDictionary)) {
        issueType.value()->parse(issueTypeDictionary);
        IssueImportCache::noteRead(issueType.value(), issueTypeDictionary);
    }
    return issueType;
}

namespace {

ImportResult<QList<IssueType *>> readIssueTypes(
    const QList<QJsonObject> &elements, ManagedObjectContext &context)
{
    return ModelFetch::readCreatingMissing<IssueType>(
        elements, IdForm::NumberOrDecimalString,
        [&](const QList<qint64> &ids) { return IssueType::find(ids, context); },
        [&](qint64 id, const QJsonObject &element) {
            IssueType *issueType = IssueType::create(id, context);
            issueType->parse(element);
            return issueType;
        });
}

} // namespace

ImportResult<QList<IssueType *>> IssueType::parseJSON(
    const QJsonObject &dictionary, ManagedObjectContext &context)
{
    // The keys of the dictionary are not passed on; a type is known by the id inside its own
    // object.
    return readIssueTypes(objectValues(dictionary), context);
}

ImportResult<QList<IssueType *>> IssueType::parseCreateMetaJSON(
    const QJsonArray &issueTypesArray, Project *project, ManagedObjectContext &context)
{
    const QList<QJsonObject> elements = objectsIn(issueTypesArray);
    auto read = readIssueTypes(elements, context);
    if (!read)
        return read;
    const QList<IssueType *> issueTypes = read.value();
    // Ties each type back to its element by id, so the loops below do not depend on the order of
    // the types returned. The id form has to match the one used for reading.
    const ModelFetch::KeyedElements keyed = ModelFetch::keyById(elements, IdForm::NumberOrDecimalString);

    const QLatin1String kFields("fields");
    const QLatin1String kIssueType("issuetype");
    const QLatin1String kAllowedValues("allowedValues");

    // Each issue type's metadata offers only itself as the value of "issuetype"; the create
    // screen needs the project's other issue types there too.
    QJsonArray choices;
    for (IssueType *issueType : issueTypes) {
        const QJsonObject element = keyed.element(issueType->id());
        const auto fields = object(element.value(kFields));
        const auto field = fields ? object(fields->value(kIssueType)) : std::nullopt;
        const auto allowed = field ? arrayOfObjects(field->value(kAllowedValues)) : std::nullopt;
        if (allowed && !allowed->isEmpty())
            choices.append(allowed->first());
    }

    // A second pass is needed because the choices must be complete before the first type is
    // rewritten: types 1 and 2, offering themselves as [1] and [2], both end up with [1, 2].
    for (IssueType *issueType : issueTypes) {
        const QJsonObject element = keyed.element(issueType->id());
        auto fields = object(element.value(kFields));
        // A type without fields stays in the result; it just gets no custom fields here.
        if (!fields)
            continue;
        if (const auto field = object(fields->value(kIssueType))) {
            QJsonObject rewritten = *field;
            rewritten.insert(kAllowedValues, choices);
            // The JSON objects are copies, so the changed field has to be put back into the
            // fields, and before the custom fields are parsed from them.
            fields->insert(kIssueType, rewritten);
        }
        auto customFields = CustomField::parseMetaJSON(*fields, issueType, project, true, false, context);
        if (!customFields)
            return customFields.error();
        // This loop only adds; it detaches no custom field that the type already had.
        for (CustomField *customField : std::as_const(customFields.value()))
            issueType->addToCustomFields(customField);
    }
    return issueTypes;
}
