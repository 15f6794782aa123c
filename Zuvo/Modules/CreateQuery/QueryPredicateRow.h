#pragma once

#include "Conversion/QueryProperty.h"

#include <QList>
#include <QString>

#include <variant>

// One row of the query builder's editor, with the rows nested under it: a compound row
// (all, any or none of the rows under it hold) or a simple row (a field, an operator and
// a value). The value is text, a whole number, or a date as seconds since
// 2001-01-01 00:00:00 UTC, as the field's value editor takes it.
struct QueryPredicateRow
{
    enum class Kind { compound, simple };
    enum class CompoundType { andType, orType, notType };

    struct Date
    {
        double seconds = 0;
        bool operator==(const Date &) const = default;
    };
    using Value = std::variant<QString, qint64, Date>;

    Kind kind = Kind::compound;
    CompoundType compoundType = CompoundType::andType;
    QList<QueryPredicateRow> children;

    QString key; // "·status·"
    QueryProperty::Operator op = QueryProperty::Operator::equalTo;
    Value value;

    static QueryPredicateRow compound(CompoundType type, QList<QueryPredicateRow> children = {})
    {
        QueryPredicateRow row;
        row.compoundType = type;
        row.children = std::move(children);
        return row;
    }
    static QueryPredicateRow simple(const QString &key, QueryProperty::Operator op, Value value)
    {
        QueryPredicateRow row;
        row.kind = Kind::simple;
        row.key = key;
        row.op = op;
        row.value = std::move(value);
        return row;
    }

    bool isCompound() const { return kind == Kind::compound; }
    // This row and every row under it.
    int rowCount() const;
    // Whether some simple row stands at or under it.
    bool hasCondition() const;

    bool operator==(const QueryPredicateRow &) const = default;
};
