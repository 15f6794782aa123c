/*
 * Decides in memory whether an object meets a predicate. evaluate() walks the tree from its root:
 * AND and OR stop at the first child that settles them, and a comparison resolves its key path on
 * the object and hands what it finds to matchesValue(). That picks the rule for the operator,
 * using equalValues() for ==, != and IN and orderOf() for the ordering ones. Values are sorted by
 * kindOf() first, so values of unlike kinds are not converted to each other. Nothing is kept
 * between calls, and the answers must stay those of the compiled SQL.
 */
#include "Persistence/Predicate.h"

#include "Persistence/KeyPathValue.h"
#include "Persistence/ManagedObject.h"
#include "Persistence/PredicateFolding.h"
#include "Persistence/PredicateNode.h"

#include <QDateTime>

namespace PredicateTree {

namespace {

// Both pointers must be non-null, which holds here because kindOf() gives Object just for non-null
// ones. A temporary id is not taken as proof of the same row, so two objects with temporary ids
// match by pointer alone.
bool sameObject(const ManagedObject *a, const ManagedObject *b)
{
    if (a == b)
        return true;
    // The same stored row seen through another context.
    const ObjectId x = a->objectID();
    return !x.isTemporary() && x == b->objectID();
}

// The sign of the result tells how left stands to right. The kind is read from left alone, so the
// caller must have checked that both are of one kind. Objects, blobs and lists have no order and
// set *comparable to false; the 0 returned then does not mean equal.
int orderOf(const QVariant &left, const QVariant &right, int options, bool *comparable)
{
    *comparable = true;
    const ValueKind kind = kindOf(left);
    if (kind == ValueKind::String) {
        return compareStringsByCodePoint(foldPredicateText(left.toString(), options),
                                         foldPredicateText(right.toString(), options));
    }
    if (kind == ValueKind::Number || kind == ValueKind::Date)
        return compareValues(left, right);
    *comparable = false;
    return 0;
}

} // namespace

bool equalValues(const QVariant &left, const QVariant &right, int options)
{
    const ValueKind kr = kindOf(right);
    const ValueKind kl = kindOf(left);
    if (kr == ValueKind::Nil)
        return kl == ValueKind::Nil;
    if (kl != kr)
        return false;
    switch (kl) {
    case ValueKind::Number:
    case ValueKind::Date:
        return compareValues(left, right) == 0;
    case ValueKind::String:
        if (options == 0)
            return left.toString() == right.toString();
        return foldPredicateText(left.toString(), options) == foldPredicateText(right.toString(), options);
    case ValueKind::Object:
        return sameObject(left.value<ManagedObject *>(), right.value<ManagedObject *>());
    case ValueKind::Blob:
        return left.toByteArray() == right.toByteArray();
    default:
        return false;
    }
}

bool matchesValue(const QVariant &left, Operator op, int options, const QVariant &right)
{
    switch (op) {
    case Operator::Equal:
        return equalValues(left, right, options);
    case Operator::NotEqual:
        return !equalValues(left, right, options);
    case Operator::In: {
        // A nil on the left is in no list, even one that holds nil, and nil items are passed over
        // below.
        if (kindOf(left) == ValueKind::Nil)
            return false;
        const QVariantList items = right.toList();
        for (const auto &item : items) {
            if (kindOf(item) != ValueKind::Nil && equalValues(left, item, options))
                return true;
        }
        return false;
    }
    case Operator::Less:
    case Operator::LessEqual:
    case Operator::Greater:
    case Operator::GreaterEqual: {
        const ValueKind kl = kindOf(left);
        if (kl == ValueKind::Nil || kl != kindOf(right))
            return false;
        bool comparable = false;
        const int c = orderOf(left, right, options, &comparable);
        if (!comparable)
            return false;
        switch (op) {
        case Operator::Less: return c < 0;
        case Operator::LessEqual: return c <= 0;
        case Operator::Greater: return c > 0;
        default: return c >= 0;
        }
    }
    case Operator::Contains:
    case Operator::BeginsWith:
    case Operator::EndsWith: {
        if (kindOf(left) != ValueKind::String || kindOf(right) != ValueKind::String)
            return false;
        const QString haystack = foldPredicateText(left.toString(), options);
        const QString needle = foldPredicateText(right.toString(), options);
        if (op == Operator::Contains)
            return haystack.contains(needle);
        if (op == Operator::BeginsWith)
            return haystack.startsWith(needle);
        return haystack.endsWith(needle);
    }
    }
    return false;
}

namespace {

bool evaluateNode(const Node &node, const ManagedObject *object)
{
    switch (node.kind) {
    case Kind::True:
        return true;
    case Kind::False:
        return false;
    case Kind::And:
        for (const auto &child : node.children) {
            if (!evaluateNode(*child, object))
                return false;
        }
        return true;
    case Kind::Or:
        for (const auto &child : node.children) {
            if (evaluateNode(*child, object))
                return true;
        }
        return false;
    case Kind::Not:
        return !evaluateNode(*node.children.first(), object);
    case Kind::Comparison: {
        const KeyPathValue value = resolveKeyPath(object, node.keyPath);
        if (!value.collection)
            return matchesValue(value.single, node.op, node.options, node.value);
        // One matching item is enough, whether or not the node is marked ANY. An empty collection
        // gives false for every operator, != included: with no items, "items.x != 3" is false
        // while "NOT items.x == 3" is true.
        for (const auto &item : value.values) {
            if (matchesValue(item, node.op, node.options, node.value))
                return true;
        }
        return false;
    }
    }
    return false;
}

} // namespace
} // namespace PredicateTree

bool Predicate::evaluate(const ManagedObject *object) const
{
    // Without an object the answer is false whatever the tree says, even for the always-true
    // predicate or a NOT.
    if (!object)
        return false;
    return PredicateTree::evaluateNode(*m_node, object);
}
