/*
 * Turns a JSON list of allowed values into option objects, reusing the stored ones and building
 * the rest. parseJSON hands ModelFetch two callbacks, one that looks options up by id and one that
 * builds an option, and calls itself for the children of each new option. While an import runs on
 * the context, top-level lookups try that import's cache before the store. Nothing here sets an
 * option's field; that is left to the caller.
 */
#include "Model/CustomFieldOption.h"

#include "Model/CustomField.h"
#include "Model/IssueImportCache.h"
#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"

#include <QSet>

using namespace JSONValue;

ImportResult<QList<CustomFieldOption *>> CustomFieldOption::parseJSON(const QJsonArray &allowedValuesArray,
    CustomField *customField, CustomFieldOption *parent, ManagedObjectContext &context)
{
    // Carries an error out of a nested read, because createOne can only return a pointer.
    std::optional<ZuvoDataKitError> failure;
    // An import running on the context knows the options of the fields it has read; the
    // options of an option are looked up in the store.
    IssueImportCache *cache = IssueImportCache::active(context);
    // Stays null without an active import, without a field, or below a parent; lookups then go
    // straight to find().
    QHash<qint64, ManagedObject *> *known = cache && customField && !parent ? &cache->options(customField) : nullptr;
    auto findStored = [&](const QList<qint64> &ids) -> ImportResult<QList<CustomFieldOption *>> {
        auto fetch = [&](const QList<qint64> &some) { return find(some, customField, context); };
        if (!known)
            return fetch(ids);
        return ModelFetch::knownOrFetched<CustomFieldOption>(
            ids,
            [&](qint64 id) -> std::optional<CustomFieldOption *> {
                auto *option = static_cast<CustomFieldOption *>(known->value(id));
                // A cached pointer counts only while it is alive and still has this id and field;
                // otherwise the id is reported as unknown.
                if (option && !option->isDeleted() && option->id() == id && option->customField() == customField)
                    return option;
                return std::nullopt;
            },
            fetch);
    };
    auto createOne = [&](qint64, const QJsonObject &element) -> CustomFieldOption * {
        // After one nested failure no further options are built, since the whole result is dropped
        // below.
        if (failure)
            return nullptr;
        auto created = create(element, parent, context);
        if (!created)
            return nullptr;
        CustomFieldOption *option = created.value();
        if (const auto children = arrayOfObjects(element.value(QLatin1String("children")))) {
            QJsonArray array;
            for (const QJsonObject &child : *children)
                array.append(child);
            // The new option becomes the parent, so prefixes add up over the levels: "A", then "A
            // - B", then "A - B - C".
            auto read = parseJSON(array, customField, option, context);
            if (!read) {
                failure = read.error();
                return nullptr;
            }
            option->setChildren(QSet<CustomFieldOption *>(read.value().cbegin(), read.value().cend()));
        }
        return option;
    };
    auto result = ModelFetch::readCreatingMissing<CustomFieldOption>(
        objectsIn(allowedValuesArray), IdForm::DecimalString, findStored, createOne);
    if (failure)
        return *failure;
    // Caches new and stored options alike, for later reads of the same field. A new one is
    // accepted there only once its customField is set, as findStored compares it.
    if (known && result) {
        for (CustomFieldOption *option : result.value())
            known->insert(option->id(), option);
    }
    return result;
}

ImportResult<QList<CustomFieldOption *>> CustomFieldOption::find(
    const QList<qint64> &ids, const CustomField *customField, ManagedObjectContext &in)
{
    if (ids.isEmpty() || !customField)
        return QList<CustomFieldOption *>();
    return ModelFetch::all<CustomFieldOption>(in,
        Predicate::fromFormat(QStringLiteral("id IN %@ AND customField == %@"),
            { QVariant(ModelFetch::idArguments(ids)),
                QVariant::fromValue<ManagedObject *>(const_cast<CustomField *>(customField)) }));
}

ImportResult<CustomFieldOption *> CustomFieldOption::create(
    const QJsonObject &dictionary, const CustomFieldOption *parent, ManagedObjectContext &context)
{
    // The id is checked before the insert, so a bad one leaves no half-filled object in the
    // context.
    const auto id = JSONValue::id(dictionary.value(QLatin1String("id")), IdForm::DecimalString);
    if (!id)
        return ImportError::parsing();
    CustomFieldOption *option = ModelFetch::insertWithId<CustomFieldOption>(*id, context);
    option->setUrl(string(dictionary.value(QLatin1String("self"))));
    option->setSummary(string(dictionary.value(QLatin1String("description"))));
    option->setIconUrl(string(dictionary.value(QLatin1String("iconUrl"))));
    option->setName(string(dictionary.value(QLatin1String("name"))));
    const QString value = string(dictionary.value(QLatin1String("value")));
    // Both texts must be non-null: parent "Europe" and value "France" give "Europe - France",
    // while a child without a value keeps a null one.
    if (parent && !parent->value().isNull() && !value.isNull())
        option->setValue(parent->value() + QStringLiteral(" - ") + value);
    else
        option->setValue(value);
    option->setSubtask(boolOrNumber(dictionary.value(QLatin1String("subtask"))).value_or(false));
    option->setAvatarId(int64(dictionary.value(QLatin1String("avatarId"))).value_or(0));
    return option;
}
