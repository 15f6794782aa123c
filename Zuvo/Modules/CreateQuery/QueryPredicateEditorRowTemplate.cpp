/*
 * Turns a catalogue field into what its editor row offers, with the attribute type deciding
 * between typed input and a list.
 */
#include "Modules/CreateQuery/QueryPredicateEditorRowTemplate.h"

QueryPredicateEditorRowTemplate QueryPredicateEditorRowTemplate::make(
    const QueryProperty &property, std::optional<QString> value)
{
    QueryPredicateEditorRowTemplate row;
    row.m_key = property.key();
    row.m_title = property.title();
    row.m_value = std::move(value);
    row.m_operators = property.operators();
    if (property.hasTypedInput()) {
        // Set for typed fields alone, because hasTypedInput reads nothing else; a list row leaves
        // it empty. A typed field without a type ends the program here, before any row could pass
        // for a list.
        row.m_attributeType = property.attributeType();
        if (!row.m_attributeType)
            qFatal("A field with a typed value has no attribute type");
    } else {
        // A field with nothing to offer still has a value: the true constant.
        row.m_values = property.values().value_or(QStringList());
        if (row.m_values.isEmpty())
            row.m_values.append(QStringLiteral("YES"));
    }
    return row;
}

QList<int> QueryPredicateEditorRowTemplate::operatorTypes() const
{
    QList<int> types;
    for (QueryProperty::Operator op : m_operators)
        types.append(QueryProperty::predicateOperatorType(op));
    return types;
}
