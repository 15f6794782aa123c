#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The tree behind Predicate. Nodes never change once made; predicates share them.
namespace PredicateTree {

enum class Kind { True, False, And, Or, Not, Comparison };

enum class Operator { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, In, Contains, BeginsWith, EndsWith };

// String comparison options ([c], [d], [cd]).
enum Option { CaseInsensitive = 1, DiacriticInsensitive = 2 };

struct Node
{
    Kind kind = Kind::True;
    QList<std::shared_ptr<const Node>> children; // And, Or (two or more), Not (one)

    // Comparison: <ANY>? keyPath operator[options] value
    bool any = false;
    QStringList keyPath; // empty for SELF; may end in "@count"
    Operator op = Operator::Equal;
    int options = 0;
    // A constant in its normal form (see normalizedConstant): null for nil, bool, qint64,
    // double, QString, QDateTime (UTC), ManagedObject *, or a QVariantList of those.
    QVariant value;
};

using NodePtr = std::shared_ptr<const Node>;

// The kinds values fall into when compared.
enum class ValueKind { Nil, Number, String, Date, Object, Blob, List, Other };

ValueKind kindOf(const QVariant &value);

// Brings an argument or a key-value result into the normal form of Node::value; *ok is
// set false for types a predicate cannot compare.
QVariant normalizedConstant(const QVariant &value, bool *ok);

// One comparison of a single value (what a key path reached) with a node's constant, by
// the rules described on Predicate. The SQL compiler produces the same answers.
bool matchesValue(const QVariant &left, Operator op, int options, const QVariant &right);
bool equalValues(const QVariant &left, const QVariant &right, int options);

} // namespace PredicateTree
