#pragma once

#include "Model/CustomFieldValueBase.h"
#include "Model/ImportError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

class CustomField;
class Issue;
class User;

// One value of one custom field on one issue; `valueType` names the attribute that holds it
// ("string", "number", "date" or "user"). An array field has one value per element.
class CustomFieldValue : public CustomFieldValueBase
{
public:
    using CustomFieldValueBase::CustomFieldValueBase;

    // Rebuilds the issue's values of every custom field ("customfield_" keys) that the
    // issue's "fields" mentions, and its epic from the epic link field.
    static ImportResult<void> parseJSON(const QJsonObject &fieldsDictionary,
        const QList<CustomField *> &customFields, Issue *issue, ManagedObjectContext &context);

    // New values of the issue; the caller adds them to their field.
    static CustomFieldValue *create(const QString &stringValue, Issue *issue, ManagedObjectContext &context);
    static CustomFieldValue *create(float numberValue, Issue *issue, ManagedObjectContext &context);
    static CustomFieldValue *create(const QDateTime &dateValue, Issue *issue, ManagedObjectContext &context);
    static CustomFieldValue *create(User *userValue, Issue *issue, ManagedObjectContext &context);
};
