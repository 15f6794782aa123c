/*
 * Reads values from managed objects through dotted key paths and defines one ordering for the
 * values found. valueForKeyPath() splits the path and lets resolveKeyPath() walk it object by
 * object, where crossing a to-many turns the result into a flat list. isCollectionKeyPath()
 * foretells that list shape from the entity descriptions alone, so the two must follow the same
 * rules. compareValues() ranks by kind first and then hands over to the comparison for that kind.
 */
#include "Persistence/KeyPath.h"

#include "Persistence/KeyPathValue.h"
#include "Persistence/ManagedObject.h"
#include "Persistence/PredicateNode.h"

#include <QDateTime>

using PredicateTree::ValueKind;

namespace {

const QString countKey = QStringLiteral("@count");

// The index may lie one past the end; testing it against the last position first keeps the element
// access in range. In "items.@count" it holds for 1, but a "@count" with more after it is an
// ordinary key.
bool isCountAt(const QStringList &components, int i)
{
    return i == components.size() - 1 && components[i] == countKey;
}

// A null pointer becomes an empty QVariant, not one that holds a null object.
QVariant objectValue(ManagedObject *object)
{
    return object ? QVariant::fromValue(object) : QVariant();
}

// Anything but a double or float counts as integral, so this makes sense only for values already
// known to be numbers.
bool isIntegral(const QVariant &v)
{
    const int t = v.typeId();
    return t != QMetaType::Double && t != QMetaType::Float;
}

int sign(qint64 x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

int compareNumbers(const QVariant &a, const QVariant &b)
{
    // Two integers are compared as 64-bit values because a double can't tell 9007199254740993 from
    // 9007199254740992. One floating operand moves both to double.
    if (isIntegral(a) && isIntegral(b)) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Groups objects by entity name before looking at their ids. Both pointers are read once they
// differ, so neither may be null then.
int compareObjects(const ManagedObject *a, const ManagedObject *b)
{
    if (a == b)
        return 0;
    const ObjectId x = a->objectID();
    const ObjectId y = b->objectID();
    if (x.entity != y.entity) {
        const QString nx = x.entity ? x.entity->name : QString();
        const QString ny = y.entity ? y.entity->name : QString();
        return compareStringsByCodePoint(nx, ny);
    }
    // Stored objects first (by row id), then the unsaved ones in the order they were made.
    if (x.isTemporary() != y.isTemporary())
        return x.isTemporary() ? 1 : -1;
    if (x.rowId != y.rowId)
        return x.rowId < y.rowId ? -1 : 1;
    if (x.temporaryId != y.temporaryId)
        return x.temporaryId < y.temporaryId ? -1 : 1;
    return 0;
}

// A value that can't be normalized compares as an empty list.
QVariantList asList(const QVariant &v)
{
    bool ok = false;
    const QVariant n = PredicateTree::normalizedConstant(v, &ok);
    return ok ? n.toList() : QVariantList();
}

} // namespace

// "self.name" gives just "name", and "self" alone gives an empty list, which resolveKeyPath()
// answers with the object itself. An empty path gives one empty component, not an empty list.
QStringList splitKeyPath(const QString &keyPath)
{
    QStringList components = keyPath.split(QLatin1Char('.'));
    if (!components.isEmpty() && components.first().compare(QLatin1String("self"), Qt::CaseInsensitive) == 0)
        components.removeFirst();
    return components;
}

bool isCollectionKeyPath(const EntityDescription &entity, const QStringList &components, int from)
{
    const EntityDescription *e = &entity;
    for (int i = from; i < components.size(); ++i) {
        const auto *rel = e->relationship(components[i]);
        if (!rel)
            return false;
        // The first to-many settles it: "items.name" is a list and "items.@count" a single number,
        // while "items.parts.@count" is a list again, with one count per item.
        if (rel->toMany)
            return !isCountAt(components, i + 1);
        e = rel->destination;
        if (!e)
            return false;
    }
    return false;
}

KeyPathValue resolveKeyPath(const ManagedObject *object, const QStringList &components, int from)
{
    KeyPathValue result;
    if (!object)
        return result;
    if (from >= components.size()) {
        result.single = objectValue(const_cast<ManagedObject *>(object));
        return result;
    }
    const EntityDescription &entity = object->entity();
    const QString &key = components[from];
    if (const auto *attribute = entity.attribute(key)) {
        // A path that goes on past an attribute yields nil, as does an unknown key.
        if (from == components.size() - 1)
            result.single = object->primitiveValue(attribute->index);
        return result;
    }
    const auto *rel = entity.relationship(key);
    if (!rel)
        return result;
    if (!rel->toMany) {
        ManagedObject *next = object->toOne(rel->index);
        if (isCountAt(components, from + 1)) {
            // A to-one counts as 1 when set and 0 when nil, so "@count" has a number here as well.
            result.single = qint64(next ? 1 : 0);
        } else if (from == components.size() - 1) {
            result.single = objectValue(next);
        } else if (next) {
            return resolveKeyPath(next, components, from + 1);
        } else if (rel->destination) {
            // A nil in the middle: nothing is reached, as if the value were nil.
            result.collection = isCollectionKeyPath(*rel->destination, components, from + 1);
        }
        return result;
    }
    if (isCountAt(components, from + 1)) {
        result.single = qint64(object->toManyCount(rel->index));
        return result;
    }
    // Set before the loop so that an empty to-many gives an empty list, not nil.
    result.collection = true;
    const auto members = object->toMany(rel->index);
    for (auto *member : members) {
        KeyPathValue sub = resolveKeyPath(member, components, from + 1);
        // Nested lists are joined: members yielding [a, b] and [c] give [a, b, c]. A member with a
        // single nil still adds its nil, so such lists keep one value per member.
        if (sub.collection)
            result.values.append(sub.values);
        else
            result.values.append(sub.single);
    }
    return result;
}

QVariant valueForKeyPath(const ManagedObject *object, const QString &keyPath)
{
    KeyPathValue value = resolveKeyPath(object, splitKeyPath(keyPath));
    if (value.collection)
        return value.values;
    // Whatever form of nil was stored, callers get an invalid QVariant.
    if (PredicateTree::kindOf(value.single) == ValueKind::Nil)
        return QVariant();
    return value.single;
}

int compareValues(const QVariant &a, const QVariant &b)
{
    const ValueKind ka = PredicateTree::kindOf(a);
    const ValueKind kb = PredicateTree::kindOf(b);
    // Values of different kinds rank by the order of the ValueKind enumerators, so reordering
    // those changes how mixed values sort.
    if (ka != kb)
        return int(ka) < int(kb) ? -1 : 1;
    switch (ka) {
    case ValueKind::Nil:
        return 0;
    case ValueKind::Number:
        return compareNumbers(a, b);
    case ValueKind::String:
        return compareStringsByCodePoint(a.toString(), b.toString());
    case ValueKind::Date:
        return sign(a.toDateTime().toMSecsSinceEpoch() - b.toDateTime().toMSecsSinceEpoch());
    case ValueKind::Object:
        return compareObjects(a.value<ManagedObject *>(), b.value<ManagedObject *>());
    case ValueKind::Blob: {
        // The byte array comparison promises only a sign, hence the reduction to -1, 0 or 1.
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueKind::List: {
        const QVariantList x = asList(a);
        const QVariantList y = asList(b);
        // The first unequal pair decides, and otherwise the shorter list comes first: [1, 2]
        // precedes [1, 2, 0], which precedes [1, 3].
        for (qsizetype i = 0; i < qMin(x.size(), y.size()); ++i) {
            if (const int c = compareValues(x[i], y[i]))
                return c;
        }
        return sign(qint64(x.size()) - qint64(y.size()));
    }
    case ValueKind::Other:
        break;
    }
    return 0;
}

int compareStringsByCodePoint(const QString &a, const QString &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = a.at(i).unicode();
        const int y = b.at(i).unicode();
        if (x == y)
            continue;
        // Surrogates (D800-DFFF) stand for code points above FFFF: move them above E000-FFFF.
        auto rank = [](int u) { return u >= 0xE000 ? u - 0x800 : (u >= 0xD800 ? u + 0x2000 : u); };
        // Shifting E000-FFFF down by 800 makes room for the surrogates at F800-FFFF. FFFD becomes
        // F7FD and D83D becomes F83D, so a character above FFFF sorts after FFFD, which plain
        // UTF-16 order would reverse.
        return rank(x) < rank(y) ? -1 : 1;
    }
    // With no difference in the shared part, the shorter string comes first.
    return sign(qint64(a.size()) - qint64(b.size()));
}
