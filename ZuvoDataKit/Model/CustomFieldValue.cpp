/*
 * Brings an issue's custom field values in line with the "fields" object of its JSON. For each
 * field, parseJSON takes the entry, readValues turns it into plain typed values according to the
 * field's type, and areMadeAs compares these with the stored objects. Only where they differ are
 * the old objects deleted and new ones made through the create overloads. Sprint and epic fields
 * leave this path early: a sprint entry keeps no values, and an epic entry sets the issue's epic
 * instead.
 */
#include "Model/CustomFieldValue.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldValueType.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueImportCache.h"
#include "Model/JSONValue.h"
#include "Model/User.h"
#include "Persistence/ManagedObjectContext.h"

#include <algorithm>
#include <optional>
#include <variant>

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

// One value an entry gives, as CustomFieldValue::create would make it.
struct ValueRead
{
    // The alternative held here decides which create overload runs, and with it the stored
    // valueType.
    std::variant<QString, float, QDateTime, User *> value;

    bool isMadeAs(const CustomFieldValue *made) const
    {
        // Compares every attribute, including those this kind of value leaves unset: a number 3.5
        // matches only an object with null text, a null date and no user. The isNull test is
        // needed because QString treats a null and an empty string as equal.
        auto sameAs = [made](const char *type, const QString &text, float number, const QDateTime &date, User *user) {
            return made->valueType() == QLatin1String(type) && made->stringValue() == text
                && made->stringValue().isNull() == text.isNull() && made->numberValue() == number
                && made->dateValue() == date && made->userValue() == user;
        };
        if (const auto *text = std::get_if<QString>(&value))
            return sameAs("string", *text, 0, {}, nullptr);
        if (const auto *number = std::get_if<float>(&value))
            return sameAs("number", {}, *number, {}, nullptr);
        if (const auto *date = std::get_if<QDateTime>(&value))
            return sameAs("date", {}, 0, *date, nullptr);
        return sameAs("user", {}, 0, {}, std::get<User *>(value));
    }
    CustomFieldValue *make(Issue *issue, ManagedObjectContext &context) const
    {
        return std::visit([&](const auto &v) { return CustomFieldValue::create(v, issue, context); }, value);
    }
};

// Whether the made values are those the entry gives, in any order.
bool areMadeAs(const QList<CustomFieldValue *> &made, const QList<ValueRead> &read)
{
    if (made.size() != read.size())
        return false;
    // Each match is taken out of this copy, so duplicates count: made A, A, B against read A, B, B
    // fails, because the second B finds nothing left.
    QList<const CustomFieldValue *> left(made.cbegin(), made.cend());
    for (const ValueRead &value : read) {
        const auto it = std::find_if(left.begin(), left.end(), [&](const CustomFieldValue *v) { return value.isMadeAs(v); });
        if (it == left.end())
            return false;
        left.erase(it);
    }
    return true;
}

// Reads the values of one entry; a stored user is looked up, never created.
ImportResult<QList<ValueRead>> readValues(const QJsonValue &entry, const CustomField *field, ManagedObjectContext &context)
{
    QList<ValueRead> made;
    const auto type = field->typeToEnum();
    // An unknown type gives an empty list and no error, and parseJSON then deletes the values the
    // field had on the issue.
    if (!type)
        return made;
    auto findUser = [&](const QJsonValue &value) -> ImportResult<User *> {
        const auto key = userKeyOf(value);
        // A null user means there was nobody to look up and is skipped by the callers; an error
        // means the lookup itself failed and ends the read.
        if (!key)
            return static_cast<User *>(nullptr);
        return IssueImportCache::findUser(*key, context);
    };
    switch (type->value()) {
    case CustomFieldValueType::any:
        break;
    case CustomFieldValueType::string:
        // A JSON null is no string, so a cleared text field gives no value.
        if (entry.isString())
            made.append(ValueRead{string(entry)});
        break;
    case CustomFieldValueType::number:
        if (const auto number = float32(entry))
            made.append(ValueRead{*number});
        break;
    case CustomFieldValueType::date:
        if (const auto day = date(entry))
            made.append(ValueRead{*day});
        break;
    case CustomFieldValueType::datetime:
        if (const auto instant = dateTime(entry))
            made.append(ValueRead{*instant});
        break;
    case CustomFieldValueType::option:
        if (const auto option = object(entry)) {
            if (const auto text = optionalString(option->value(kValue)))
                made.append(ValueRead{*text});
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
        // Without a child object the parent's text stands alone. With one, "Europe" and "France"
        // give "Europe - France", the form CustomFieldOption::create builds; a child lacking a
        // text value gives nothing, not even the parent.
        if (!child) {
            made.append(ValueRead{*parentText});
            break;
        }
        if (const auto childText = optionalString(child->value(kValue)))
            made.append(ValueRead{*parentText + QStringLiteral(" - ") + *childText});
        break;
    }
    case CustomFieldValueType::user: {
        auto user = findUser(entry);
        if (!user)
            return user.error();
        if (user.value())
            made.append(ValueRead{user.value()});
        break;
    }
    case CustomFieldValueType::array: {
        const auto items = field->itemToEnum();
        // The elements are read by the field's item type; without one, the array gives no values.
        if (!items || !entry.isArray())
            break;
        const QJsonArray array = entry.toArray();
        switch (items->value()) {
        case CustomFieldValueType::option:
            if (const auto options = arrayOfObjects(entry)) {
                for (const QJsonObject &option : *options) {
                    // An option without a text value is skipped and the others are kept, unlike
                    // the numbers below.
                    if (const auto text = optionalString(option.value(kValue)))
                        made.append(ValueRead{*text});
                }
            }
            break;
        case CustomFieldValueType::string:
            if (const auto texts = arrayOfStrings(entry)) {
                for (const QString &text : *texts)
                    made.append(ValueRead{text});
            }
            break;
        case CustomFieldValueType::number: {
            // Collected apart first, so that [1, "x", 3] returns a list that is still empty
            // instead of one holding the 1.
            QList<float> numbers;
            for (const QJsonValue &element : array) {
                const auto number = float32(element);
                if (!number)
                    return made; // one element of another kind: the entry makes nothing
                numbers.append(*number);
            }
            for (float number : std::as_const(numbers))
                made.append(ValueRead{number});
            break;
        }
        case CustomFieldValueType::user:
            if (const auto users = arrayOfObjects(entry)) {
                for (const QJsonObject &element : *users) {
                    // One failed lookup discards the users found so far, so the caller never sees
                    // a partial list as complete.
                    auto user = findUser(element);
                    if (!user)
                        return user.error();
                    if (user.value())
                        made.append(ValueRead{user.value()});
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

// Stops at the first error. Changes made for earlier fields stay in the context; nothing here
// rolls them back.
ImportResult<void> CustomFieldValue::parseJSON(const QJsonObject &fieldsDictionary,
    const QList<CustomField *> &customFields, Issue *issue, ManagedObjectContext &context)
{
    // The issue's values, taken once for its fields (as CustomField::values takes them) and
    // again only after a field's values changed.
    std::optional<QSet<CustomFieldValue *>> issueValues;
    auto valuesOf = [&](const CustomField *field) {
        if (!issueValues)
            issueValues = issue->customFieldValues();
        QList<CustomFieldValue *> values;
        for (CustomFieldValue *value : std::as_const(*issueValues)) {
            if (value->customField() == field && !value->isDeleted())
                values.append(value);
        }
        return values;
    };
    for (CustomField *field : customFields) {
        const QString key = field->key();
        if (key.isNull() || !key.contains(QLatin1String("customfield_")))
            continue;
        // An absent key leaves the field's values alone, whereas a JSON null goes on and, for a
        // text field, clears them.
        const QJsonValue entry = IssueImportCache::fieldValue(fieldsDictionary, key, context);
        if (entry.isUndefined()) // no such key
            continue;

        // A separate list, so the loop that deletes does not walk a set that changes under it.
        const QList<CustomFieldValue *> previous = valuesOf(field);
        auto removePrevious = [&] {
            // The snapshot holds pointers to the objects about to be deleted, so the next field
            // must take a new one. With nothing to delete it stays valid.
            if (!previous.isEmpty())
                issueValues.reset();
            for (CustomFieldValue *value : previous) {
                field->removeFromValues(value);
                context.deleteObject(value);
            }
        };

        const QString system = field->system();
        if (system == QLatin1String("sprint")) {
            removePrevious();
            continue;
        }
        if (system == QLatin1String("epic")) {
            removePrevious();
            Epic *epic = nullptr;
            // Any entry that is not a string, such as null, leaves the pointer null and so unlinks
            // the issue from its epic.
            if (entry.isString()) {
                auto found = Epic::find(string(entry), context);
                if (!found)
                    return found.error();
                epic = found.value();
            }
            issue->setEpic(epic);
            continue;
        }

        // Read before anything is removed, so a failed user lookup leaves this field's stored
        // values in place.
        auto read = readValues(entry, field, context);
        if (!read)
            return read.error();
        // Equal values stay as they are: a sync that reads them again changes nothing.
        if (areMadeAs(previous, read.value()))
            continue;
        removePrevious();
        // Needed even after removePrevious, which keeps the snapshot when the field had no values;
        // the ones added below would be missing from it.
        issueValues.reset();
        for (const ValueRead &value : std::as_const(read.value()))
            field->addToValues(value.make(issue, context));
    }
    return {};
}

// Like the other overloads, sets one value attribute and leaves the rest as insertNew gives them,
// which isMadeAs relies on. The type name must equal the one isMadeAs compares, or unchanged
// values would be rebuilt on each sync.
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

// Serves both the date and the datetime field types, so the stored type does not tell them apart.
CustomFieldValue *CustomFieldValue::create(
    const QDateTime &dateValue, Issue *issue, ManagedObjectContext &context)
{
    CustomFieldValue *value = CustomFieldValue::insertNew(context);
    value->setDateValue(dateValue);
    value->setValueType(QStringLiteral("date"));
    value->setIssue(issue);
    return value;
}

// The pointer is stored unchecked; readValues passes on only users that were found.
CustomFieldValue *CustomFieldValue::create(User *userValue, Issue *issue, ManagedObjectContext &context)
{
    CustomFieldValue *value = CustomFieldValue::insertNew(context);
    value->setUserValue(userValue);
    value->setValueType(QStringLiteral("user"));
    value->setIssue(issue);
    return value;
}
