#pragma once

#include "Persistence/ManagedObjectContext.h"
#include "Persistence/ObjectRef.h"
#include "Persistence/StoreConnection.h"

#include <QHash>
#include <QSet>

#include <array>
#include <atomic>
#include <optional>
#include <unordered_map>
#include <vector>

// One change of a many-to-many pair, kept until the save writes it as a join row.
struct JoinChange
{
    const RelationshipDescription *owner; // the owning side of the pair
    ManagedObject *source;                // an object of the owning side's entity
    ManagedObject *destination;
    friend bool operator==(const JoinChange &a, const JoinChange &b)
    {
        return a.owner == b.owner && a.source == b.source && a.destination == b.destination;
    }
};
inline size_t qHash(const JoinChange &c, size_t seed = 0)
{
    return qHashMulti(seed, c.owner, c.source, c.destination);
}

// What a save of another context hands to this one (ids only: it crosses threads).
struct MergeChanges
{
    QList<ObjectId> inserted, updated, deleted;
    QHash<ObjectId, QStringList> changedKeys;
};

// The columns one update writes: bit k for key k (the attributes, then the relationships).
struct ColumnMask
{
    quint64 words[2] = {0, 0};
    void set(int key) { words[key / 64] |= quint64(1) << (key % 64); }
    bool test(int key) const { return words[key / 64] & (quint64(1) << (key % 64)); }
    bool none() const { return !words[0] && !words[1]; }
    friend bool operator==(const ColumnMask &a, const ColumnMask &b)
    {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1];
    }
};
struct ColumnMaskHash
{
    size_t operator()(const ColumnMask &m) const { return qHashMulti(0, m.words[0], m.words[1]); }
};

// An update of some columns of one row, which holds only where those columns still have
// the values this context read: "UPDATE t SET a=?,b=? WHERE Z_PK=? AND a IS ? AND b IS ?".
struct UpdateStatement
{
    QString sql;
    CachedStatement statement;
};

// The statements of one entity, made once per connection; their texts are made once per
// process and copied (copyTexts in ManagedObjectContext.cpp copies every text here).
struct EntityStatements
{
    QString columns; // StoreSchema::selectColumns(entity, "t0")
    QString insertSql, selectSql, deleteSql;
    QString existsSql;   // whether a row is there
    QString maxRowIdSql; // the highest row id given so far
    CachedStatement insert, select, remove, exists, maxRowId;
    // By the columns they write; an import sets the same few, so they are few.
    std::unordered_map<ColumnMask, std::unique_ptr<UpdateStatement>, ColumnMaskHash> updates;
    // Many new rows at once, read from memory (StoreRows): SQLite's work per statement is
    // then shared by the rows, and so is a text index's writing out of what the statement
    // added (which a statement of one row pays for every row).
    QString insertRowsSql;
    CachedStatement insertRows;
    struct PerRelationship
    {
        QString loadSql;        // to-many: the members' rows
        QString loadIdsSql;     // ... their row ids only
        QString joinInsertSql;  // many-to-many (either side): add one pair
        QString joinInsertRowsSql; // ... any number of pairs (StoreRows)
        QString joinInsertCheckedSql; // ... when the rows may have gone meanwhile
        QString joinDeleteSql;  // remove one pair
        QString joinExistsSql;  // whether one pair is stored
        QString joinDeleteAllSql; // remove every pair of one object of this side
        QString nullifySql;     // clear the other side's column that points at one row
        CachedStatement load, loadIds, joinInsert, joinInsertRows, joinInsertChecked, joinDelete, joinExists, joinDeleteAll,
            nullify;
    };
    std::vector<std::unique_ptr<PerRelationship>> relationships;
};

// Rows that left the store (merged deletes, batch deletes).
struct DoomedRows
{
    QSet<const EntityDescription *> wholeEntities;
    QHash<const EntityDescription *, QSet<qint64>> rows;
    bool contains(const EntityDescription *e, qint64 rowId) const
    {
        if (wholeEntities.contains(e))
            return true;
        auto it = rows.constFind(e);
        return it != rows.constEnd() && it->contains(rowId);
    }
    bool touches(const EntityDescription *e) const { return wholeEntities.contains(e) || rows.contains(e); }
};

// A fetch's statement text by what it is made of: the predicate's kept SQL (0 for none),
// the model and entity, whether it counts, reads only row ids or orders in memory, and its
// limit.
struct FetchTextKey
{
    quint64 shapeId;
    quint64 model; // ModelDescription::serial()
    int entity;
    int variant;
    int limit;
    friend bool operator==(const FetchTextKey &a, const FetchTextKey &b)
    {
        return a.shapeId == b.shapeId && a.model == b.model && a.entity == b.entity && a.variant == b.variant
            && a.limit == b.limit;
    }
};
inline size_t qHash(const FetchTextKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.shapeId, k.model, k.entity, k.variant, k.limit);
}

// Rows kept by fetched objects without room of their own (see ManagedObject::m_keptRows),
// one after another in blocks shared by many: one allocation for many rows, written in
// order. A block goes when the last object whose row lies in it makes its values or goes,
// and the context no longer fills it. Objects made together (ManagedObject::makeTogether())
// lie in such blocks too, each holding its block until it goes.
struct alignas(std::max_align_t) KeptRowBlock
{
    int holders = 1; // the objects with a row or themselves in it, and its filler while it fills it
    size_t used = 0;
    size_t size = 0;
    char *rows() { return reinterpret_cast<char *>(this + 1); }
    static KeptRowBlock *make(size_t size);
    static void release(KeptRowBlock *block);
};

// Objects each once, in the order added but for removals (the last one takes the place of
// one removed): the new objects of a context, of which an import makes thousands, added
// and removed without hashing. Each object keeps its place in its list of each kind.
template <int kind>
class PendingObjects
{
public:
    using const_iterator = std::vector<ManagedObject *>::const_iterator;

    bool contains(const ManagedObject *o) const
    {
        const qint32 place = o->m_pendingPlaces[kind];
        return place >= 0 && size_t(place) < m_objects.size() && m_objects[size_t(place)] == o;
    }
    void insert(ManagedObject *o)
    {
        if (contains(o))
            return;
        o->m_pendingPlaces[kind] = qint32(m_objects.size());
        m_objects.push_back(o);
    }
    void remove(ManagedObject *o)
    {
        if (!contains(o))
            return;
        const size_t place = size_t(o->m_pendingPlaces[kind]);
        ManagedObject *last = m_objects.back();
        m_objects[place] = last;
        last->m_pendingPlaces[kind] = qint32(place);
        m_objects.pop_back();
        o->m_pendingPlaces[kind] = -1;
    }
    // The objects' places are left as they are (some may be gone): contains() checks them.
    void clear() { m_objects.clear(); }
    bool isEmpty() const { return m_objects.empty(); }
    qsizetype size() const { return qsizetype(m_objects.size()); }
    const_iterator begin() const { return m_objects.cbegin(); }
    const_iterator end() const { return m_objects.cend(); }
    const_iterator cbegin() const { return m_objects.cbegin(); }
    const_iterator cend() const { return m_objects.cend(); }

private:
    std::vector<ManagedObject *> m_objects;
};

// The objects whose to-one was set to a target while the target's inverse set was not
// loaded, by target and the inverse's index. An import notes many objects of few targets in
// turn (each issue's status, assignee, type...): the lists of the targets noted last are found
// through a few slots before the hash.
class PendingTargets
{
public:
    void note(const ManagedObject *target, int inverseIndex, ManagedObject *o)
    {
        Slot &slot = m_slots[(quintptr(target) >> 4 ^ quintptr(inverseIndex) * 0x9E3779B1u) % slotCount];
        if (slot.target != target || slot.inverse != inverseIndex) {
            const qsizetype before = m_places.size();
            qsizetype &place = m_places[{target, inverseIndex}];
            if (m_places.size() != before) {
                place = qsizetype(m_lists.size());
                m_lists.emplace_back();
            }
            slot = {target, inverseIndex, place};
        }
        m_lists[size_t(slot.list)].append(o);
    }
    // The objects noted for the target, or null.
    const QList<ManagedObject *> *find(const ManagedObject *target, int inverseIndex) const
    {
        const auto place = m_places.constFind({target, inverseIndex});
        return place == m_places.cend() ? nullptr : &m_lists[size_t(*place)];
    }
    void clear()
    {
        m_places.clear();
        m_lists.clear();
        m_slots.fill(Slot {});
    }

private:
    struct Slot
    {
        const ManagedObject *target = nullptr;
        int inverse = -1;
        qsizetype list = -1;
    };
    static constexpr size_t slotCount = 64;
    std::array<Slot, slotCount> m_slots {};
    QHash<QPair<const ManagedObject *, int>, qsizetype> m_places;
    std::vector<QList<ManagedObject *>> m_lists;
};

class ManagedObjectContextPrivate
{
public:
    ManagedObjectContextPrivate(ManagedObjectContext *q, const ModelDescription &model);
    ~ManagedObjectContextPrivate();

    static ManagedObjectContextPrivate &of(ManagedObjectContext &context) { return *context.d; }

    ManagedObjectContext *q;
    const ModelDescription *model;
    StoreConnection store;
    std::vector<std::unique_ptr<EntityStatements>> statements; // by entity index
    QList<ManagedObjectContext *> peers; // contexts that merge this one's saves

    std::vector<QHash<qint64, ManagedObject *>> registered; // identity map per entity
    std::vector<ManagedObject *> objects;                    // every object this context owns
    PendingObjects<0> inserted;                              // pending work of the next save
    QSet<ManagedObject *> changed, deleted;
    QHash<JoinChange, bool> joinChanges;                     // true: add the row, false: remove it
    // For reading a to-many with the unsaved changes (addUnsavedMembers) without a walk
    // through all of them: the join changes by the objects they name, and the objects a
    // to-one was set to while the target's inverse set was not loaded, by (target, inverse).
    // Entries may be out of date (a change undone, a pair cancelled): each is checked.
    QHash<const ManagedObject *, QList<JoinChange>> joinChangesByObject;
    PendingTargets pendingToOneTargets;
    std::vector<int> pendingPerEntity;                       // unsaved inserts/changes/deletes by entity
    // The same inserted and changed objects by entity, for fetches.
    std::vector<PendingObjects<1>> insertedByEntity;
    std::vector<QSet<ManagedObject *>> changedByEntity;
    QHash<QPair<const EntityDescription *, qint64>, bool> verifiedRows; // during a save: rows that exist
    std::vector<qint64> saveTargets; // during a save: the to-one targets of one updated row
    // addLinkedRowsStatements()'s statements for this context's model, made at its first save.
    std::optional<QList<ManagedObjectContext::LinkedRowsStatement>> linkedRowsStatements;



    ObjectsDidChangeNotification pending;
    QHash<const ManagedObject *, ColumnMask> postedKeys; // the keys notePosted() put in pending
    bool postScheduled = false;

    // Keeping only the objects in use (see ManagedObjectContext::keepsOnlyObjectsInUse()).
    bool keepsOnlyInUse = false;
    bool indexesDeferred = false; // deferRelationshipIndexes() until buildDeferredIndexes()
    int blockDepth = 0; // blocks of the context running now (nested ones included)
    std::atomic<qint64> busyNanoseconds{0}; // wall time in the outermost blocks, read from any thread
    std::shared_ptr<ObjectPins> pins = std::make_shared<ObjectPins>();
    void runBlock(const std::function<void()> &block);
    void releaseUnused();
    int trackingSuspended = 0; // merges and refreshes change values without tracking

    // Objects and rows.
    ManagedObject *create(const EntityDescription &entity);
    // A new object's attribute values by entity: 0 or false for scalars, null for the others.
    const std::vector<QVariant> &newValues(const EntityDescription &entity);
    std::vector<std::vector<QVariant>> newObjectValues;
    ManagedObject *objectForRow(const EntityDescription &entity, qint64 rowId); // registered or a fault
    // Fills (or makes) the object of the row the statement stands on; columns as
    // StoreSchema::selectColumns() from firstColumn. Keeps local unsaved values.
    ManagedObject *materialize(const EntityDescription &entity, sqlite3_stmt *s, int firstColumn);
    // A new object of the row, filled from it and not registered yet (materialize() does,
    // a fetch after its last row).
    ManagedObject *makeFromRow(const EntityDescription &entity, sqlite3_stmt *s, int firstColumn, qint64 rowId);
    void fillFromRow(ManagedObject *o, sqlite3_stmt *s, int firstColumn, bool keepChanged);
    // The block that fetched rows are kept in now (one hold is the context's), and the
    // keeping of o's row in it (false when it does not fit in size bytes).
    KeptRowBlock *keptRows = nullptr;
    bool keepInBlock(ManagedObject *o, sqlite3_stmt *s, int firstColumn, size_t size);
    // The keeping of a row longer than size bytes (its slots) in the block all the same;
    // false when it is not longer.
    bool keepLongRow(ManagedObject *o, sqlite3_stmt *s, int firstColumn, size_t size);
    // The same before the object is made: the row's place (null when it does not fit), with
    // a hold on its block, which block is set to, for makeFromKeptRow().
    char *keepInBlock(const EntityDescription &entity, sqlite3_stmt *s, int firstColumn, size_t size,
                      KeptRowBlock *&block);
    // Gives o the row kept so as its values and to-ones, with the hold on its block.
    static void adoptKeptRow(ManagedObject *o, char *row, KeptRowBlock *block);
    // A new object of a row kept so, as makeFromRow() would make it (not registered yet).
    ManagedObject *makeFromKeptRow(const EntityDescription &entity, qint64 rowId, char *row, KeptRowBlock *block);
    bool fireFault(ManagedObject *o);
    // Reads a to-many's members; asFaults reads their row ids only (for a change of the
    // set, which needs to know who is in it, not their values).
    void loadToMany(ManagedObject *o, int relationshipIndex, bool asFaults = false);
    // The same for each of many objects of one entity, a few hundred per statement.
    void loadToManyOfEach(const QList<ManagedObject *> &objects, int relationshipIndex, bool asFaults);
    // Makes the members read from the store, with this context's unsaved changes on top, the
    // read set of o's to-many.
    void setReadMembers(ManagedObject *o, int relationshipIndex, QList<ManagedObject *> members);
    void warnUnread(const EntityDescription &entity, const RelationshipDescription &relationship);
    void addUnsavedMembers(ManagedObject *o, const RelationshipDescription &r, QList<ManagedObject *> &members);
    // Whether m is a member of o's to-many r, unsaved changes included, without reading the
    // set when it is not loaded: a large set (a field's values, a label's issues) is
    // answered from the member's side or by one look-up of the pair.
    bool isMember(ManagedObject *o, int relationshipIndex, ManagedObject *m);
    void notePendingTarget(ManagedObject *target, int inverseIndex, ManagedObject *o);
    void registerObject(ManagedObject *o);
    void unregisterObject(ManagedObject *o);

    // Change tracking, called before a value changes.
    void willChange(ManagedObject *o, int keyIndex);
    void noteJoin(const RelationshipDescription &r, ManagedObject *a, ManagedObject *b, bool added);
    void noteEntityPending(const EntityDescription &e, int delta);
    void markChangedObject(ManagedObject *o);
    // An attribute (or a to-one) set back to the value this context read: no longer a change.
    void didRevert(ManagedObject *o, int keyIndex);
    // Points one to-one slot of o at the object (the inverse is the caller's part): a
    // change, or none when it points back at the target this context read.
    void pointToOne(ManagedObject *o, int relationshipIndex, ManagedObject *target);
    void clearPendingWork();
    bool rowExists(const EntityDescription &e, qint64 rowId, bool *failed);

    // Notifications.
    void notePosted(ManagedObject *o, int keyIndex); // updated with a key
    void noteInserted(ManagedObject *o);
    void noteDeleted(ManagedObject *o);
    void noteRefreshed(ManagedObject *o, const QStringList &keys);
    void schedulePost();
    void postPendingChanges();

    // Save, merge and forgetting.
    PersistenceResult<void> save();
    // The new objects of a save by entity, in the order of their rows.
    using NewObjects = std::vector<std::pair<const EntityDescription *, QList<ManagedObject *>>>;
    PersistenceResult<void> writeChanges(MergeChanges &changes, NewObjects &insertsByEntity);
    // A pair a save adds to a join table, by its owning side.
    struct AddedPair
    {
        const RelationshipDescription *owner;
        qint64 source, destination;
    };
    PersistenceResult<void> runLinkedRowsStatements(const NewObjects &insertsByEntity,
                                                    const std::vector<AddedPair> &addedPairs);
    class NewRows; // the new objects of an entity as the rows of its insert
    // In a pass over a save's objects, which lie apart in memory: asks memory for the one
    // eight places on and for the links of the one four places on while at is worked on.
    static void prefetchAhead(const QList<ManagedObject *> &objects, qsizetype at);
    // Writes the changed columns of an object that is stored; a conflict when another
    // save changed one of them since this context read it.
    PersistenceResult<void> writeUpdate(ManagedObject *o, StoreValues::BoundTexts &texts);
    UpdateStatement &updateStatement(const EntityDescription &e, const ColumnMask &mask);
    void merge(const MergeChanges &changes);
    void forget(const DoomedRows &doomed);
    void purgeReferences(const DoomedRows &doomed);
    void refreshObjects(const EntityDescription &e, const QList<ManagedObject *> &objects,
                        const QHash<ObjectId, QStringList> &keys);
    QList<ManagedObject *> loadRows(const EntityDescription &e, const QList<qint64> &rowIds);
    EntityStatements &sql(const EntityDescription &e);
    void rollback();
    void reset();
    void clearChangeState(ManagedObject *o);

    // Fetching.
    PersistenceResult<QList<ManagedObject *>> execute(const FetchRequest &request, bool countOnly, int *count);

    qint64 rowIdForSave(const ManagedObject *o) const;
    // The target row to write for a to-one; 0 (NULL) when the target is not stored any
    // more (the other context deleted it meanwhile). Sets failed when the check fails.
    qint64 toOneRowForSave(const ManagedObject *o, int relationshipIndex, bool *failed);
    const QVariant &valueRef(const ManagedObject *o, int attributeIndex) const;
    // valueRef(o, attributeIndex).toLongLong() of an Int64 or Int32 attribute, read from the
    // row the object keeps when it keeps one, without making its other values.
    qint64 integerRead(const ManagedObject *o, int attributeIndex) const;
    // Its attribute values, a fault fired first (as valueRef() does, once for all of them).
    const QVariant *valuesRead(const ManagedObject *o) const;
    static std::atomic<quint64> nextTemporaryId;
};
