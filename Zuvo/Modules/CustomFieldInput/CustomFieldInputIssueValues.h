#pragma once

#include "Model/CustomFieldSystem.h"
#include "Support/ZuvoDataKitError.h"

#include <QString>
#include <QVariant>

class CustomField;
class Issue;

// A field's current value in an issue, as its editor shows it: texts (several values joined
// by ", "), or a date for the date fields. An invalid QVariant is no value.
class CustomFieldInputIssueValues
{
public:
    static QVariant systemFieldValue(CustomFieldSystem system, const Issue *issue);
    // Fails only for a field whose type is unknown.
    static DataKitResult<QVariant> customFieldValue(const CustomField &customField, const Issue *issue);
    static QVariant arrayFieldValue(const CustomField &customField, const Issue *issue);

    // The shortest text that reads back as the same float; a whole number ends in ".0".
    static QString numberText(float number);
};
