#pragma once

#include "Conversion/QueryProperty.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a simple row of the query builder offers for one field: the field's key (the left
// side of the stored condition) shown as its title, the operators in their order, and on
// the right a value typed in (text, a whole number or a date) or one picked from a list.
// A preset value fills a typed row's field (the search window's rows start with one).
class QueryPredicateEditorRowTemplate
{
public:
    static QueryPredicateEditorRowTemplate make(const QueryProperty &property, std::optional<QString> value = {});

    const QString &key() const { return m_key; }
    const QString &title() const { return m_title; }
    const std::optional<QString> &value() const { return m_value; }
    const QList<QueryProperty::Operator> &operators() const { return m_operators; }
    // The platform's number of each operator, in the same order.
    QList<int> operatorTypes() const;
    bool hasTypedInput() const { return m_attributeType.has_value(); }
    // String, Int64 or Date for a typed row.
    std::optional<AttributeType> attributeType() const { return m_attributeType; }
    // The values a list row offers, in their order.
    const QStringList &values() const { return m_values; }

private:
    QString m_key;
    QString m_title;
    std::optional<QString> m_value;
    QList<QueryProperty::Operator> m_operators;
    std::optional<AttributeType> m_attributeType;
    QStringList m_values;
};
