/*
 * Turns epic JSON into stored epics identified by their text key, and finds epics by that key. A
 * page is imported in three steps: reduce the array to one element per key, fetch the stored epics
 * in one query, then create the missing ones and fill them all from their elements. A failed fetch
 * is passed up as an error before anything is created.
 */
#include "Model/Epic.h"

#include "Model/IssueImportCache.h"
#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"

using namespace JSONValue;

Epic *Epic::create(const QString &key, ManagedObjectContext &context)
{
    Epic *epic = insertNew(context);
    epic->setKey(key);
    return epic;
}

ImportResult<Epic *> Epic::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const auto key = optionalString(dictionary.value(QLatin1String("key")));
    if (!key)
        return ImportError::parsing();
    Epic *epic = create(*key, context);
    epic->parseJSON(dictionary);
    return epic;
}

ImportResult<QList<Epic *>> Epic::parseJSON(const QJsonArray &epicsArray, ManagedObjectContext &context)
{
    // The list keeps the order of first appearance and the hash the last element: keys A, B, A
    // give the order A, B, with A read from the third element.
    QStringList order;
    QHash<QString, QJsonObject> elements;
    for (const QJsonObject &element : objectsIn(epicsArray)) {
        const auto key = optionalString(element.value(QLatin1String("key")));
        if (!key)
            continue;
        if (!elements.contains(*key))
            order.append(*key);
        elements.insert(*key, element);
    }
    if (order.isEmpty())
        return QList<Epic *>();

    auto stored = find(order, context);
    if (!stored)
        return stored.error();
    QList<Epic *> result = stored.value();
    QSet<QString> found;
    for (const Epic *epic : std::as_const(result))
        found.insert(epic->key());
    for (const QString &key : std::as_const(order)) {
        if (!found.contains(key))
            result.append(create(key, context));
    }
    for (Epic *epic : std::as_const(result))
        epic->parseJSON(elements.value(epic->key()));
    return result;
}

ImportResult<Epic *> Epic::find(const QString &key, ManagedObjectContext &in)
{
    // Every issue of an epic names it: an import running on the context keeps the ones found.
    IssueImportCache *cache = IssueImportCache::active(in);
    // The key is compared again because a cached epic may have had its key changed since; a
    // mismatch falls through to the fetch.
    if (Epic *known = cache ? cache->findByText<Epic>(key) : nullptr; known && known->key() == key)
        return known;
    auto found = ModelFetch::first<Epic>(in, Predicate::fromFormat(QStringLiteral("key == %@"), { key }));
    if (cache && found)
        cache->rememberText(key, found.value());
    return found;
}

ImportResult<QList<Epic *>> Epic::find(const QStringList &keys, ManagedObjectContext &in)
{
    if (keys.isEmpty())
        return QList<Epic *>();
    return ModelFetch::all<Epic>(
        in, Predicate::fromFormat(QStringLiteral("key IN %@"), {QVariant(ModelFetch::textArguments(keys))}));
}

ImportResult<Epic *> Epic::findOrCreate(const QString &key, ManagedObjectContext &in)
{
    auto found = find(key, in);
    // Returns early on an error as well as on a hit; only a successful fetch without an epic goes
    // on to create one.
    if (!found || found.value())
        return found;
    return create(key, in);
}

ImportResult<QList<Epic *>> Epic::findAll(ManagedObjectContext &in)
{
    return ModelFetch::all<Epic>(in);
}

void Epic::parseJSON(const QJsonObject &dictionary)
{
    setId(int64(dictionary.value(QLatin1String("id"))).value_or(0));
    setKey(string(dictionary.value(QLatin1String("key"))));
    setUrl(string(dictionary.value(QLatin1String("self"))));
    setName(string(dictionary.value(QLatin1String("name"))));
    setSummary(string(dictionary.value(QLatin1String("summary"))));
    setDone(boolOrNumber(dictionary.value(QLatin1String("done"))).value_or(true));
    // Runs before "color" is read, so the default goes only to an epic without a colour, and a
    // palette key in the object still replaces it.
    if (color().isNull())
        setColor(QStringLiteral("color_1"));
    // Needs the key set above. A null name stays null; only an empty one is replaced.
    if (!name().isNull() && name().isEmpty())
        setName(key());
    if (const auto colorObject = object(dictionary.value(QLatin1String("color")))) {
        if (const auto colorKey = optionalString(colorObject->value(QLatin1String("key"))))
            setColor(*colorKey);
    }
}
