#pragma once

#include "Model/CustomFieldOptionBase.h"
#include "Model/ImportError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class CustomField;

// An allowed value of a field, possibly with child options (a cascading select list).
// Identified by id within its field; created once and never updated.
class CustomFieldOption : public CustomFieldOptionBase
{
public:
    using CustomFieldOptionBase::CustomFieldOptionBase;

    // Reads an "allowedValues" array ("id" as a decimal string only): the field's stored
    // options first and unchanged, then a new option per unknown id with its children.
    static ImportResult<QList<CustomFieldOption *>> parseJSON(const QJsonArray &allowedValuesArray,
        CustomField *customField, CustomFieldOption *parent, ManagedObjectContext &context);
    // The options of the field with the given ids; empty when none.
    static ImportResult<QList<CustomFieldOption *>> find(
        const QList<qint64> &ids, const CustomField *customField, ManagedObjectContext &in);
    // A new option, linked to neither field nor parent; a child's value is prefixed with its
    // parent's ("Parent - Child").
    static ImportResult<CustomFieldOption *> create(
        const QJsonObject &dictionary, const CustomFieldOption *parent, ManagedObjectContext &context);
};
