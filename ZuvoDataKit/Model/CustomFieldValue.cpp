#include "Model/CustomFieldValue.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldValueType.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueImportCache.h"
#include "Model/JSONValue.h"
#include "Model/User.h"
#include "Persistence/ManagedObjectContext.h"

using namespace JSONValue;

namespace {

const QLatin1String kValue("value");

// "accountId" when it is a text, else "key".
std::optional<QString> userKeyOf(const QJsonValue &value)
{
    const auto user = object(value);
    if (!user)
        return std::nullopt;
    if (auto accountId = optionalString(user->value(QLatin1String("accountId"))))
        return accountId;
    return optionalString(user->value(QLatin1String("key")));
}

// Makes the values of one entry; a stored user is looked up, never created.
ImportResult<QList<CustomFieldValue *>> makeValues(
    const QJsonValue &entry, const CustomField *field, Issue *issue, ManagedObjectContext &context)
{
    QList<CustomFieldValue *> made;
    const auto type = field->typeToEnum();
    if (!type)
        return made;
    auto findUser = [&](const QJsonValue &value) -> ImportResult<User *> {
        const auto key = userKeyOf(value);
        if (!key)
            return static_cast<User *>(nullptr);
        return IssueImportCache::findUser(*key, context);
    };
    switch (type->value()) {
    case CustomFieldValueType::any:
        break;
    case CustomFieldValueType::string:
        if (entry.isString())
            made.append(CustomFieldValue::create(string(entry), issue, context));
        break;
    case CustomFieldValueType::number:
        if (const auto number = float32(entry))
            made.append(CustomFieldValue::create(*number, issue, context));
        break;
    case CustomFieldValueType::date:
        if (const auto day = date(entry))
            made.append(CustomFieldValue::create(*day, issue, context));
        break;
    case CustomFieldValueType::datetime:
        if (const auto instant = dateTime(entry))
            made.append(CustomFieldValue::create(*instant, issue, context));
        break;
    case CustomFieldValueType::option:
        if (const auto option = object(entry)) {
            if (const auto text = optionalString(option->value(kValue)))
                made.append(CustomFieldValue::create(*text, issue, context));
        }
        break;
    case CustomFieldValueType::optionWithChild: {
        const auto option = object(entry);
        if (!option)
            break;
        const auto parentText = optionalString(option->value(kValue));
        if (!parentText)
            break;
        const auto child = object(option->value(QLatin1String("child")));
        if (!child) {
            made.append(CustomFieldValue::create(*parentText, issue, context));
            break;
        }
        if (const auto childText = optionalString(child->value(kValue)))
            made.append(
                CustomFieldValue::create(*parentText + QStringLiteral(" - ") + *childText, issue, context));
        break;
    }
    case CustomFieldValueType::user: {
        auto user = findUser(entry);
        if (!user)
            return user.error();
        if (user.value())
            made.append(CustomFieldValue::create(user.value(), issue, context));
        break;
    }
    case CustomFieldValueType::array: {
        const auto items = field->itemToEnum();
        if (!items || !entry.isArray())
            break;
        const QJsonArray array = entry.toArray();
        switch (items->value()) {
        case CustomFieldValueType::option:
            if (const auto options = arrayOfObjects(entry)) {
                for (const QJsonObject &option : *options) {
                    if (const auto text = optionalString(option.value(kValue)))
                        made.append(CustomFieldValue::create(*text, issue, context));
                }
            }
            break;
        case CustomFieldValueType::string:
            if (const auto texts = arrayOfStrings(entry)) {
                for (const QString &text : *texts)
                    made.append(CustomFieldValue::create(text, issue, context));
            }
            break;
        case CustomFieldValueType::number: {
            QList<float> numbers;
            for (const QJsonValue &element : array) {
                const auto number = float32(element);
                if (!number)
                    return made; // one element of another kind: the entry makes nothing
                numbers.append(*number);
            }
            for (float number : std::as_const(numbers))
                made.append(CustomFieldValue::create(number, issue, context));
            break;
        }
        case CustomFieldValueType::user:
            if (const auto users = arrayOfObjects(entry)) {
                for (const QJsonObject &element : *users) {
                    auto user = findUser(element);
                    if (!user)
                        return user.error();
                    if (user.value())
                        made.append(CustomFieldValue::create(user.value(), issue, context));
                }
            }
            break;
        default:
            break;
        }
        break;
    }
    }
    return made;
}

} // namespace

ImportResult<void> CustomFieldValue::parseJSON(const QJsonObject &fieldsDictionary,
    const QList<CustomField *> &customFields, Issue *issue, ManagedObjectContext &context)
{
    for (CustomField *field : customFields) {
        const QString key = field->key();
        if (key.isNull() || !key.contains(QLatin1String("customfield_")))
            continue;
        if (!fieldsDictionary.contains(key))
            continue;
        const QJsonValue entry = fieldsDictionary.value(key);

        const QList<CustomFieldValue *> previous = field->values(issue);
        for (CustomFieldValue *value : previous) {
            field->removeFromValues(value);
            context.deleteObject(value);
        }

        const QString system = field->system();
        if (system == QLatin1String("sprint"))
            continue;
        if (system == QLatin1String("epic")) {
            Epic *epic = nullptr;
            if (entry.isString()) {
                auto found = Epic::find(string(entry), context);
                if (!found)
                    return found.error();
                epic = found.value();
            }
            issue->setEpic(epic);
            continue;
        }

        auto made = makeValues(entry, field, issue, context);
        if (!made)
            return made.error();
        for (CustomFieldValue *value : std::as_const(made.value()))
            field->addToValues(value);
    }
    return {};
}

CustomFieldValue *CustomFieldValue::create(
    const QString &stringValue, Issue *issue, ManagedObjectContext &context)
{
    CustomFieldValue *value = CustomFieldValue::insertNew(context);
    value->setStringValue(stringValue);
    value->setValueType(QStringLiteral("string"));
    value->setIssue(issue);
    return value;
}

CustomFieldValue *CustomFieldValue::create(float numberValue, Issue *issue, ManagedObjectContext &context)
{
    CustomFieldValue *value = CustomFieldValue::insertNew(context);
    value->setNumberValue(numberValue);
    value->setValueType(QStringLiteral("number"));
    value->setIssue(issue);
    return value;
}

CustomFieldValue *CustomFieldValue::create(
    const QDateTime &dateValue, Issue *issue, ManagedObjectContext &context)
{
    CustomFieldValue *value = CustomFieldValue::insertNew(context);
    value->setDateValue(dateValue);
    value->setValueType(QStringLiteral("date"));
    value->setIssue(issue);
    return value;
}

CustomFieldValue *CustomFieldValue::create(User *userValue, Issue *issue, ManagedObjectContext &context)
{
    CustomFieldValue *value = CustomFieldValue::insertNew(context);
    value->setUserValue(userValue);
    value->setValueType(QStringLiteral("user"));
    value->setIssue(issue);
    return value;
}
