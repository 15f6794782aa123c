#pragma once

#include "Support/ZuvoLog.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <optional>

// Small helpers over the framework's collections.
namespace Collections {

// The members of a to-many relationship as a typed list, in the set's own order; none when
// any member is not a T.
template <class T, class Base>
std::optional<QList<T *>> toArray(const QSet<Base *> &set)
{
    QList<T *> result;
    result.reserve(set.size());
    for (Base *object : set) {
        T *typed = dynamic_cast<T *>(object);
        if (!typed)
            return std::nullopt;
        result.append(typed);
    }
    return result;
}

// The value as a list of texts: a string list, or a list whose members are all texts; none
// for anything else.
inline std::optional<QStringList> stringList(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    if (value.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant &item : value.toList()) {
        if (item.metaType().id() != QMetaType::QString)
            return std::nullopt;
        strings.append(item.toString());
    }
    return strings;
}

// The elements grouped by key, each group in sequence order.
template <class Sequence, class KeyFunction>
auto groupBy(const Sequence &sequence, KeyFunction key)
{
    using Element = typename Sequence::value_type;
    using Key = std::decay_t<decltype(key(std::declval<const Element &>()))>;
    QHash<Key, QList<Element>> groups;
    for (const Element &element : sequence)
        groups[key(element)].append(element);
    return groups;
}

// Every entry of `right` stored into `left`; for a key in both, the right value wins.
template <class Map>
void merge(Map &left, const Map &right)
{
    for (auto it = right.cbegin(); it != right.cend(); ++it)
        left.insert(it.key(), it.value());
}

// Moves the element at `from` to `to`, where `to` counts in the list after the removal.
// The same index twice, or an index outside the list, logs "invalid indices" and leaves
// the list as it was; the answer says whether it moved.
template <class T>
bool move(QList<T> &list, qsizetype from, qsizetype to)
{
    if (from == to || from < 0 || to < 0 || from >= list.size() || to >= list.size()) {
        qCCritical(lcSupport) << "invalid indices";
        return false;
    }
    list.move(from, to);
    return true;
}

} // namespace Collections
