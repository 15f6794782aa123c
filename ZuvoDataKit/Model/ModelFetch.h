#pragma once

#include "Model/ImportError.h"
#include "Model/IssueImportCache.h"
#include "Model/IssueImportTypes.h"
#include "Model/JSONValue.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"
#include "Persistence/SortDescriptor.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QVariant>

#include <algorithm>
#include <functional>

// The shapes every entity's finders and readers share. A fetch that fails is an error
// (ImportError::Store) that the caller passes on; it is never taken for "nothing found",
// which would make the readers create a second object for a stored one.
namespace ModelFetch {

template<class T>
ImportResult<QList<T *>> all(ManagedObjectContext &context, const Predicate &predicate = Predicate(),
    const QList<SortDescriptor> &sort = {}, int limit = 0)
{
    FetchRequest request = T::fetchRequest();
    if (!predicate.isAlwaysTrue())
        request.setPredicate(predicate);
    if (!sort.isEmpty())
        request.setSortDescriptors(sort);
    if (limit > 0)
        request.setFetchLimit(limit);
    auto fetched = context.template fetch<T>(request);
    if (!fetched)
        return ImportError::store(fetched.error());
    return std::move(fetched).value();
}

// The first object that matches, or nullptr.
template<class T> ImportResult<T *> first(ManagedObjectContext &context, const Predicate &predicate)
{
    auto found = all<T>(context, predicate, {}, 1);
    if (!found)
        return found.error();
    return found.value().isEmpty() ? static_cast<T *>(nullptr) : found.value().first();
}

inline QVariantList idArguments(const QList<qint64> &ids)
{
    QVariantList list;
    list.reserve(ids.size());
    for (qint64 id : ids)
        list.append(QVariant::fromValue(id));
    return list;
}

inline QVariantList textArguments(const QStringList &texts)
{
    QVariantList list;
    list.reserve(texts.size());
    for (const QString &text : texts)
        list.append(text);
    return list;
}

// While an import runs on the context, objects already found or made by id come from its
// cache (see IssueImportCache); the others are fetched and remembered.
template<class T> ImportResult<T *> byId(qint64 id, ManagedObjectContext &context)
{
    IssueImportCache *cache = IssueImportCache::keepingIds<T>(context);
    if (cache) {
        if (auto known = cache->template find<T>(id))
            return *known;
    }
    auto found = first<T>(context, Predicate::fromFormat(QStringLiteral("id == %@"), { QVariant::fromValue(id) }));
    if (cache && found && found.value())
        cache->remember(id, found.value());
    return found;
}

// Saved objects by row, then unsaved ones in the order they were made: the order of a fetch.
inline bool inStoreOrder(const ManagedObject *a, const ManagedObject *b)
{
    const ObjectId x = a->objectID(), y = b->objectID();
    if (x.isTemporary() != y.isTemporary())
        return !x.isTemporary();
    return x.isTemporary() ? x.temporaryId < y.temporaryId : x.rowId < y.rowId;
}

// The objects for keys of which a running import may know some: `known(key)` gives the
// object, nullptr for one known to be absent, or nothing when it does not know; one call of
// `fetch` answers the others. In the store's order, each object once.
template<class T, class Key, class Known, class Fetch>
ImportResult<QList<T *>> knownOrFetched(const QList<Key> &keys, Known known, Fetch fetch)
{
    QList<T *> result;
    QList<Key> unknown;
    for (const Key &key : keys) {
        if (const std::optional<T *> object = known(key)) {
            if (*object)
                result.append(*object);
        } else {
            unknown.append(key);
        }
    }
    if (!unknown.isEmpty()) {
        ImportResult<QList<T *>> found = fetch(unknown);
        if (!found)
            return found.error();
        result.append(found.value());
    }
    std::sort(result.begin(), result.end(), inStoreOrder);
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

// Every object whose id is among the given ones, in the store's order; empty when none.
template<class T> ImportResult<QList<T *>> byIds(const QList<qint64> &ids, ManagedObjectContext &context)
{
    if (ids.isEmpty())
        return QList<T *>();
    auto fetch = [&context](const QList<qint64> &some) {
        return all<T>(context, Predicate::fromFormat(QStringLiteral("id IN %@"), { QVariant(idArguments(some)) }));
    };
    IssueImportCache *cache = IssueImportCache::keepingIds<T>(context);
    if (!cache)
        return fetch(ids);
    return knownOrFetched<T>(
        ids, [cache](qint64 id) { return cache->template find<T>(id); },
        [&fetch, cache](const QList<qint64> &unknown) {
            auto found = fetch(unknown);
            if (found)
                cache->remember(found.value());
            return found;
        });
}

// A new object with only its id set; an import running on the context learns of it.
template<class T> T *insertWithId(qint64 id, ManagedObjectContext &context)
{
    T *object = T::insertNew(context);
    object->setId(id);
    if (IssueImportCache *cache = IssueImportCache::keepingIds<T>(context))
        cache->remember(id, object);
    return object;
}

template<class T> ImportResult<T *> findOrCreateById(qint64 id, ManagedObjectContext &context)
{
    auto found = byId<T>(id, context);
    if (!found)
        return found.error();
    if (found.value())
        return found.value();
    return insertWithId<T>(id, context);
}

// Deletes every object of the entity one by one through the context (so that delete rules
// and the other context's merge apply, unlike a batch delete).
template<class T> ImportResult<void> deleteAll(ManagedObjectContext &context)
{
    auto objects = all<T>(context);
    if (!objects)
        return objects.error();
    for (T *object : std::as_const(objects.value()))
        context.deleteObject(object);
    return {};
}

// Ids in the order added, each with its place: searched from the start while few (the
// few components, versions or attachments of an issue, where that costs less than a hash
// made for each batch), by a hash once there are more (the allowed values of a long
// select list would otherwise take a search of the list for each).
class IdPlaces
{
public:
    const QList<qint64> &ids() const { return m_ids; }
    // The place of the id, or -1.
    qsizetype indexOf(qint64 id) const { return m_places.isEmpty() ? m_ids.indexOf(id) : m_places.value(id, -1); }
    bool contains(qint64 id) const { return indexOf(id) >= 0; }
    void reserve(qsizetype size) { m_ids.reserve(size); }
    // Adds an id not among them.
    void append(qint64 id)
    {
        m_ids.append(id);
        if (!m_places.isEmpty()) {
            m_places.insert(id, m_ids.size() - 1);
        } else if (m_ids.size() > searchedAtMost) {
            m_places.reserve(m_ids.size() * 2);
            for (qsizetype at = 0; at < m_ids.size(); ++at)
                m_places.insert(m_ids.at(at), at);
        }
    }

private:
    static constexpr qsizetype searchedAtMost = 16;
    QList<qint64> m_ids;
    QHash<qint64, qsizetype> m_places; // once there are more than searchedAtMost
};

// The elements of a batch with a usable id, keyed by it; a later element with an id seen
// before replaces the earlier one. `order()` keeps the ids in the order first met.
struct KeyedElements
{
    IdPlaces places;
    QList<QJsonObject> elements; // of the ids of `order()`, at their places

    const QList<qint64> &order() const { return places.ids(); }
    // The element of the id; an empty object for an id not among them.
    QJsonObject element(qint64 id) const
    {
        const qsizetype at = places.indexOf(id);
        return at < 0 ? QJsonObject() : elements.at(at);
    }
};

inline KeyedElements keyById(const QList<QJsonObject> &elements, JSONValue::IdForm form)
{
    KeyedElements keyed;
    keyed.places.reserve(elements.size());
    keyed.elements.reserve(elements.size());
    for (const QJsonObject &element : elements) {
        const auto id = JSONValue::id(element.value(QLatin1String("id")), form);
        if (!id)
            continue;
        if (const qsizetype at = keyed.places.indexOf(*id); at >= 0) {
            keyed.elements[at] = element;
        } else {
            keyed.places.append(*id);
            keyed.elements.append(element);
        }
    }
    return keyed;
}

// The objects of ids (each once): one fetch; stored objects come first and unchanged, then
// a new object for each id not found, made by `create(at)` from what stands at the id's
// place (nullptr when that is refused, which skips it).
template<class T, class Create>
ImportResult<QList<T *>> storedThenCreated(const QList<qint64> &ids,
    const std::function<ImportResult<QList<T *>>(const QList<qint64> &)> &findStored, Create create)
{
    if (ids.isEmpty())
        return QList<T *>();
    auto stored = findStored(ids);
    if (!stored)
        return stored.error();
    QList<T *> result = stored.value();
    IdPlaces found;
    found.reserve(result.size());
    for (T *object : result) {
        if (!found.contains(object->id()))
            found.append(object->id());
    }
    for (qsizetype at = 0; at < ids.size(); ++at) {
        if (found.contains(ids.at(at)))
            continue;
        if (T *object = create(at))
            result.append(object);
    }
    return result;
}

// A batch reader that creates what is missing: the elements keyed by id (keyById), then
// storedThenCreated, a new object made by `create` from its element.
template<class T>
ImportResult<QList<T *>> readCreatingMissing(const QList<QJsonObject> &elements, JSONValue::IdForm form,
    const std::function<ImportResult<QList<T *>>(const QList<qint64> &)> &findStored,
    const std::function<T *(qint64 id, const QJsonObject &element)> &create)
{
    const KeyedElements keyed = keyById(elements, form);
    return storedThenCreated<T>(keyed.order(), findStored,
        [&](qsizetype at) { return create(keyed.order().at(at), keyed.elements.at(at)); });
}

// The same for entries read beforehand (ValuesById, which keys them as keyById does).
template<class T, class Values>
ImportResult<QList<T *>> readCreatingMissing(const ValuesById<Values> &entries,
    const std::function<ImportResult<QList<T *>>(const QList<qint64> &)> &findStored,
    const std::function<T *(qint64 id, const Values &values)> &create)
{
    return storedThenCreated<T>(entries.order, findStored,
        [&](qsizetype at) { return create(entries.order.at(at), entries.values.at(at)); });
}

} // namespace ModelFetch
