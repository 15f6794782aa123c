// Fetch requests: the saved rows come from SQL, then the context's own unsaved inserts,
// changes and deletes are laid over them in memory, so a fetch sees what the context sees.
#include "Persistence/KeyPath.h"
#include "Persistence/ManagedObjectContext_p.h"
#include "Persistence/Predicate.h"
#include "Persistence/PredicateNode.h"
#include "Persistence/ProcessCaches.h"
#include "Persistence/SqlSchema.h"

#include <QMutex>

#include <sqlite3.h>

#include <algorithm>
#include <bitset>

namespace {

QVariant sortValue(const ManagedObject *o, const QString &keyPath)
{
    return valueForKeyPath(o, keyPath);
}

int compareSortValues(const QVariant &a, const QVariant &b)
{
    return compareValues(a, b);
}

// A sort key must walk to-one relationships and end on an attribute or a to-one.
bool validKeyPath(const EntityDescription &root, const QString &keyPath, bool *simpleAttribute)
{
    const QStringList parts = keyPath.split(QLatin1Char('.'));
    const EntityDescription *e = &root;
    *simpleAttribute = false;
    qsizetype start = (parts.size() > 1 && parts[0] == QLatin1String("self")) ? 1 : 0;
    for (qsizetype i = start; i < parts.size(); ++i) {
        if (!e)
            return false;
        const bool last = i + 1 == parts.size();
        if (const auto *a = e->attribute(parts[i])) {
            Q_UNUSED(a);
            if (!last)
                return false;
            *simpleAttribute = parts.size() == 1;
            return true;
        }
        const auto *r = e->relationship(parts[i]);
        if (!r || r->toMany)
            return false;
        e = r->destination;
    }
    return true;
}

bool byIdentity(const ManagedObject *a, const ManagedObject *b)
{
    // Saved rows by row id, then unsaved ones in the order they were made.
    const ObjectId x = a->objectID(), y = b->objectID();
    if (x.isTemporary() != y.isTemporary())
        return !x.isTemporary();
    if (!x.isTemporary())
        return x.rowId < y.rowId;
    return x.temporaryId < y.temporaryId;
}

// For a predicate "attribute IN list" on an integer attribute with a list of integers only:
// the attribute's index, with the list's values in the set; else -1.
int integerInList(const EntityDescription &e, const PredicateTree::Node &node, QSet<qint64> &values)
{
    using namespace PredicateTree;
    if (node.kind != Kind::Comparison || node.op != Operator::In || node.any || node.options
        || node.keyPath.size() != 1)
        return -1;
    const AttributeDescription *a = e.attribute(node.keyPath.first());
    if (!a || (a->type != AttributeType::Int64 && a->type != AttributeType::Int32))
        return -1;
    const QVariantList items = node.value.toList();
    if (items.size() < 8)
        return -1; // a short list is walked as fast
    values.reserve(items.size());
    for (const auto &item : items) {
        if (item.typeId() != QMetaType::LongLong && item.typeId() != QMetaType::Int)
            return -1;
        values.insert(item.toLongLong());
    }
    return a->index;
}

// At most how many rows a predicate can match by an attribute's list of values ("id IN
// list", alone or in an AND): the length of the shortest such list; 0 when there is none.
// Only a hint where the attribute's values may repeat.
int listedRows(const EntityDescription &e, const PredicateTree::Node &node)
{
    using namespace PredicateTree;
    if (node.kind == Kind::Comparison) {
        if (node.op != Operator::In || node.any || node.keyPath.size() != 1 || !e.attribute(node.keyPath.first()))
            return 0;
        return int(node.value.toList().size());
    }
    if (node.kind != Kind::And)
        return 0;
    int rows = 0;
    for (const NodePtr &child : node.children) {
        const int n = listedRows(e, *child);
        if (n > 0 && (rows == 0 || n < rows))
            rows = n;
    }
    return rows;
}

// Whether the predicate reads only attributes of the object itself (no relationship, no
// SELF): then an object whose unsaved changes are all to relationships matches as its row.
bool readsOwnAttributesOnly(const EntityDescription &e, const PredicateTree::Node &node)
{
    using namespace PredicateTree;
    switch (node.kind) {
    case Kind::True:
    case Kind::False:
        return true;
    case Kind::And:
    case Kind::Or:
    case Kind::Not:
        return std::all_of(node.children.cbegin(), node.children.cend(),
                           [&e](const NodePtr &child) { return readsOwnAttributesOnly(e, *child); });
    case Kind::Comparison:
        return !node.any && node.keyPath.size() == 1 && e.attribute(node.keyPath.first());
    }
    return false;
}

// The statement texts of fetches without sort descriptors, shared by every context.
class FetchTextCache
{
public:
    QString find(const FetchTextKey &key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_texts.value(key);
    }

    void insert(const FetchTextKey &key, const QString &text)
    {
        QMutexLocker lock(&m_mutex);
        if (m_texts.size() >= maxTexts)
            m_texts.clear();
        m_texts.insert(key, text);
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_texts.clear();
    }

private:
    static constexpr qsizetype maxTexts = 1024;
    mutable QMutex m_mutex;
    QHash<FetchTextKey, QString> m_texts;
};

FetchTextCache &fetchTexts()
{
    static FetchTextCache cache;
    return cache;
}

bool hasAttributeChanges(int attributes, const std::bitset<128> &changed)
{
    for (int i = 0; i < attributes; ++i)
        if (changed.test(size_t(i)))
            return true;
    return false;
}

} // namespace

void emptyFetchTextCache()
{
    fetchTexts().clear();
}

PersistenceResult<QList<ManagedObject *>>
ManagedObjectContextPrivate::execute(const FetchRequest &request, bool countOnly, int *count)
{
    const EntityDescription *e = model->entity(request.entityName());
    if (!e)
        return PersistenceError::make(PersistenceError::Code::InvalidFetch,
                                      QStringLiteral("No entity named \"%1\"").arg(request.entityName()));
    if (!store.isOpen())
        return PersistenceError::make(PersistenceError::Code::SqlError, QStringLiteral("The store is not loaded"));
    store.trim();

    const auto &sorts = request.sortDescriptors();
    bool pushSort = true;
    for (const auto &sd : sorts) {
        bool simple = false;
        if (!validKeyPath(*e, sd.keyPath, &simple))
            return PersistenceError::make(PersistenceError::Code::InvalidFetch,
                                          QStringLiteral("Cannot sort %1 by \"%2\"").arg(e->name, sd.keyPath));
        pushSort = pushSort && simple;
    }

    // The values are bound straight from the predicate (the request keeps it alive).
    SqlFragment condition;
    bool filtered = false;
    const Predicate &predicate = request.predicate();
    if (!predicate.isAlwaysTrue()) {
        auto fragment = predicate.toSql(*e, true);
        if (!fragment.ok())
            return fragment.error();
        condition = std::move(fragment.value());
        filtered = true;
    }
    const QString &where = condition.sql;
    const quint64 shapeId = condition.shapeId;
    const bool local = pendingPerEntity[size_t(e->index)] > 0;
    const bool faults = request.returnsObjectsAsFaults() && !countOnly;
    // Changed objects are judged on their unsaved values, unless the predicate cannot see
    // their changes: then their rows stand for them.
    const bool ownAttributesOnly = !filtered || readsOwnAttributesOnly(*e, predicate.node());
    const int attributeCount = int(e->attributes.size());
    auto judgedInMemory = [&](const ManagedObject *o) {
        return !ownAttributesOnly || hasAttributeChanges(attributeCount, o->m_changed);
    };

    // "id IN list" over unsaved objects: one look-up in a set per object instead of a walk
    // through the list, with the same answer (integers equal as numbers). A changed object
    // that keeps its stored row is judged on it without making its values (an issue's
    // texts, for every issue an import changed before the fetch).
    int idAttribute = -1;
    QSet<qint64> idSet;
    if (filtered && local)
        idAttribute = integerInList(*e, predicate.node(), idSet);
    auto matches = [&](const ManagedObject *o) {
        if (idAttribute >= 0)
            return idSet.contains(integerRead(o, idAttribute));
        return !filtered || predicate.evaluate(o);
    };

    const int limit = request.fetchLimit();

    const bool countInSql = countOnly && !local;
    const bool sqlLimit = limit > 0 && pushSort && !local && !countOnly;
    // SQLite orders the rows only where it must (a sort it can do, a limit): ordered by row
    // id alone, a fetch through an index would copy every row into a sorter; its objects
    // are put in row id order below instead.
    const bool orderInSql = sqlLimit || (pushSort && !local && !sorts.isEmpty());
    auto makeText = [&]() -> QString {
        // Written into one text grown once, for the statement's text and a few characters
        // more: a store's first fetch makes it.
        const qsizetype rest = e->name.size() + 12 + (filtered ? where.size() + 7 : 0) + 16;
        auto appendRest = [&](QString &text) {
            text += QLatin1String(" FROM ");
            SqlSchema::appendQuoted(text, e->name);
            text += QLatin1String(" t0");
            if (filtered) {
                text += QLatin1String(" WHERE ");
                text += where;
            }
        };
        QString text;
        if (countInSql) {
            text.reserve(21 + rest);
            text += QLatin1String("SELECT count(*)");
            appendRest(text);
            return text;
        }
        // Not sql(*e).columns: a first fetch would make every statement text of the entity
        // (its inserts, updates and relationships) for the one it needs. The columns are
        // those of t0, the one table of the outer query, without the prefix: a shorter text
        // for SQLite to read.
        text += QLatin1String("SELECT ");
        if (countOnly || faults) {
            text += QLatin1String("t0.");
            text += SqlSchema::primaryKey();
        } else {
            StoreSchema::appendSelectColumns(text, *e, QString(), rest);
        }
        appendRest(text);
        if (orderInSql) {
            QString order;
            for (const auto &sd : sorts)
                order += QStringLiteral("t0.") + SqlSchema::quoted(sd.keyPath)
                    + (sd.ascending ? QStringLiteral(" ASC,") : QStringLiteral(" DESC,"));
            text += QStringLiteral(" ORDER BY ") + order + QStringLiteral("t0.") + SqlSchema::primaryKey();
        }
        if (sqlLimit)
            text += QStringLiteral(" LIMIT ") + QString::number(limit);
        return text;
    };
    // The text depends on the predicate only through its SQL, so a kept SQL text (same
    // shape id) gives the same statement text: it is made once in the process, and a
    // context just made (a store just opened) finds it.
    QString text;
    if (sorts.isEmpty() && (!filtered || shapeId != 0)) {
        const FetchTextKey key{filtered ? shapeId : 0, model->serial(), e->index,
                               (countOnly ? 1 : 0) | (local ? 2 : 0) | (faults ? 4 : 0), sqlLimit ? limit : 0};
        text = fetchTexts().find(key);
        if (text.isNull()) {
            text = makeText();
            fetchTexts().insert(key, text);
        }
    } else {
        text = makeText();
    }

    auto failed = [this, e](sqlite3_stmt *s) -> PersistenceError {
        PersistenceError error = store.error(QStringLiteral("Cannot fetch %1 objects").arg(e->name));
        if (s)
            sqlite3_reset(s);
        return error;
    };
    auto bindAll = [&condition](sqlite3_stmt *s) { condition.bind(s); };

    if (countInSql) {
        sqlite3_stmt *s = store.statement(text);
        if (!s)
            return failed(nullptr);
        StatementScope scope(s);
        bindAll(s);
        if (sqlite3_step(s) != SQLITE_ROW)
            return failed(s);
        const qint64 n = sqlite3_column_int64(s, 0);
        *count = int(limit > 0 ? std::min<qint64>(n, limit) : n);
        return QList<ManagedObject *>();
    }

    sqlite3_stmt *s = store.statement(text);
    if (!s)
        return failed(nullptr);
    QList<ManagedObject *> result;
    int counted = 0;
    // Whether the objects of the rows came in ascending row id, the order of byIdentity.
    bool rowsInOrder = true;
    qint64 lastRowId = 0;
    {
        StatementScope scope(s);
        bindAll(s);
        auto &map = registered[size_t(e->index)];
        // Objects made for rows not yet known are registered after the last row, in a map
        // grown once for all of them: the one table of the outer query gives each row once.
        // The rows of an id list are most often all found: then the result and the map are
        // grown once before the first row, and each new object is registered as it is made.
        QList<ManagedObject *> fresh;
        const int listed = filtered && !countOnly ? std::min(listedRows(*e, predicate.node()), 1024) : 0;
        const bool registerAtOnce = listed > 0 && !faults;
        if (listed > 0)
            result.reserve(listed);
        if (registerAtOnce) {
            map.reserve(map.size() + listed);
            // The context's list of its objects too, still growing by doubling.
            const size_t wanted = objects.size() + size_t(listed);
            if (objects.capacity() < wanted)
                objects.reserve(std::max(wanted, 2 * objects.capacity()));
        }
        // Rows of objects not known yet, of an entity whose objects keep their rows in the
        // shared blocks: kept while stepping, their objects made after the last row. The
        // steps then run SQLite's code alone, and the making the object layer's alone, so
        // that neither pushes the other's code out of the processor's cache at every row.
        struct KeptForLater
        {
            qint64 rowId;
            char *row;
            KeptRowBlock *block;
            qsizetype at; // in the result
        };
        std::vector<KeptForLater> later;
        const bool keepFirst = !faults && ManagedObject::slotsNeverInSmallRoom(*e);
        const size_t rowRoom = size_t(attributeCount) * sizeof(QVariant);
        if (keepFirst && listed > 0)
            later.reserve(size_t(listed));
        auto registerFresh = [&] {
            if (fresh.isEmpty())
                return;
            map.reserve(map.size() + fresh.size());
            for (auto *o : std::as_const(fresh))
                map.insert(o->m_rowId, o);
        };
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const qint64 rowId = sqlite3_column_int64(s, 0);
            ManagedObject *known = map.value(rowId);
            if (known) {
                if (known->m_flags & (ManagedObject::Deleted | ManagedObject::Gone))
                    continue;
                if (known->m_changeNoted && judgedInMemory(known))
                    continue; // judged on its unsaved values below
            }
            if (countOnly) {
                ++counted;
                continue;
            }
            rowsInOrder = rowsInOrder && rowId > lastRowId;
            lastRowId = rowId;
            if (faults) {
                result.append(known ? known : objectForRow(*e, rowId));
            } else if (known) {
                if (known->m_flags & ManagedObject::Fault)
                    fillFromRow(known, s, 0, true);
                result.append(known);
            } else {
                KeptRowBlock *block = nullptr;
                if (char *row = keepFirst ? keepInBlock(*e, s, 0, rowRoom, block) : nullptr) {
                    later.push_back({rowId, row, block, result.size()});
                    result.append(nullptr);
                    continue;
                }
                ManagedObject *o = makeFromRow(*e, s, 0, rowId);
                result.append(o);
                if (registerAtOnce)
                    map.insert(rowId, o);
                else
                    fresh.append(o);
            }
        }
        if (rc != SQLITE_DONE) {
            for (const auto &k : later)
                KeptRowBlock::release(k.block);
            registerFresh();
            return failed(s);
        }
        if (!later.empty()) {
            if (!registerAtOnce)
                fresh.reserve(fresh.size() + qsizetype(later.size()));
            // Made one after another: a few allocations for all of them.
            ManagedObject::makeTogether(later.size());
            for (const auto &k : later) {
                ManagedObject *o = makeFromKeptRow(*e, k.rowId, k.row, k.block);
                result[k.at] = o;
                if (registerAtOnce)
                    map.insert(k.rowId, o);
                else
                    fresh.append(o);
            }
            ManagedObject::makeTogether(0);
        }
        registerFresh();
    }
    const qsizetype fromRows = result.size();

    if (local) {
        for (auto *o : std::as_const(changedByEntity[size_t(e->index)])) {
            if (o->m_flags & (ManagedObject::Deleted | ManagedObject::Gone) || !judgedInMemory(o))
                continue;
            if (matches(o)) {
                if (countOnly)
                    ++counted;
                else
                    result.append(o);
            }
        }
        for (auto *o : std::as_const(insertedByEntity[size_t(e->index)])) {
            if (!matches(o))
                continue;
            if (countOnly)
                ++counted;
            else
                result.append(o);
        }
    }

    if (countOnly) {
        *count = limit > 0 ? std::min(counted, limit) : counted;
        return QList<ManagedObject *>();
    }

    const bool inOrder = rowsInOrder && result.size() == fromRows;
    if (!orderInSql && !inOrder && !std::is_sorted(result.cbegin(), result.cend(), byIdentity))
        std::sort(result.begin(), result.end(), byIdentity);
    if (!sorts.isEmpty() && (local || !pushSort)) {
        struct Keyed
        {
            ManagedObject *object;
            QVariantList keys;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(size_t(result.size()));
        for (auto *o : std::as_const(result)) {
            Keyed k{o, {}};
            k.keys.reserve(sorts.size());
            for (const auto &sd : sorts)
                k.keys.append(sortValue(o, sd.keyPath));
            keyed.push_back(std::move(k));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [&sorts](const Keyed &a, const Keyed &b) {
            for (qsizetype i = 0; i < sorts.size(); ++i) {
                const int c = compareSortValues(a.keys[i], b.keys[i]);
                if (c != 0)
                    return sorts[i].ascending ? c < 0 : c > 0;
            }
            return false;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            result[qsizetype(i)] = keyed[i].object;
    }
    if (limit > 0 && result.size() > limit)
        result.resize(limit);
    return result;
}
