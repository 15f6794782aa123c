#pragma once

#include "Persistence/EntityDescription.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <bitset>
#include <memory>
#include <new>

class ManagedObjectContext;
class ManagedObjectContextPrivate;
struct KeptRowBlock;

// Identifies a row of the store across contexts. Temporary (not yet saved) ids have
// rowId 0 and a per-process serial; after a save every id is permanent.
struct ObjectId
{
    const EntityDescription *entity = nullptr;
    qint64 rowId = 0;        // Z_PK once saved
    quint64 temporaryId = 0; // non-zero while the object is only inserted

    bool isNull() const { return entity == nullptr; }
    bool isTemporary() const { return rowId == 0; }
    friend bool operator==(const ObjectId &a, const ObjectId &b)
    {
        return a.entity == b.entity && a.rowId == b.rowId && a.temporaryId == b.temporaryId;
    }
};
size_t qHash(const ObjectId &id, size_t seed = 0);

// One object of the store, owned by one context (the context keeps it alive until it
// is reset or destroyed). The entity classes derive from this through their generated
// base; generic code (predicates, sorting, item models) uses the key-value access.
//
// Value forms of valueForKey()/primitiveValue(): qint64 for int64, int for int32,
// double, float, bool, QString, QDateTime (UTC) and QByteArray for transformable.
// An unset scalar reads 0/false; an unset string, date or blob reads a null QVariant.
// A to-one reads QVariant::fromValue<ManagedObject *>(object or nullptr); a to-many
// reads QVariant::fromValue(QList<ManagedObject *>).
//
// Objects are used on their context's thread only. An object read from the store
// through a relationship starts as a fault: its values are read on first access.
class ManagedObject
{
public:
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    // An object made after ManagedObject::makeWithSlotRoom() gets the block of its value and
    // relationship slots in the same allocation, right after itself.
    // An object made after ManagedObject::makeTogether() lies in a block shared with the
    // others made with it, which goes with the last of them.
    static void *operator new(std::size_t size);
    static void operator delete(ManagedObject *object, std::destroying_delete_t);
    static void operator delete(void *pointer); // for a constructor that throws

    const EntityDescription &entity() const { return *m_entity; }
    ManagedObjectContext *managedObjectContext() const { return m_context; }
    ObjectId objectID() const;

    bool isInserted() const; // inserted and not yet saved
    bool isUpdated() const;  // has unsaved changes to stored values
    bool isDeleted() const;  // deleted in its context (saved or not), or gone from the store
    bool isFault() const;    // values not read from the store yet
    bool hasChanges() const;

    // Names of the attributes and relationships changed since the last save.
    QStringList changedKeys() const;

    // Moves on with every change of the object's attribute values or to-one relationships
    // (not with the members of its to-many ones), saved or not, and whenever its values are
    // read from the store again: two equal readings tell that none of them changed between.
    quint32 changeStamp() const { return m_changeStamp; }

    // Key-value access by name. Unknown keys read a null QVariant and are ignored on set.
    QVariant valueForKey(const QString &key) const;
    void setValueForKey(const QString &key, const QVariant &value);

    // Fast access by index (the generated accessors use these).
    QVariant primitiveValue(int attributeIndex) const;
    void setPrimitiveValue(int attributeIndex, const QVariant &value);

    ManagedObject *toOne(int relationshipIndex) const;
    // Sets this side and keeps the inverse in step (moving the object out of its old
    // owner's set, clearing the old partner of a one-to-one).
    void setToOne(int relationshipIndex, ManagedObject *object);

    QList<ManagedObject *> toMany(int relationshipIndex) const;
    int toManyCount(int relationshipIndex) const;
    bool toManyContains(int relationshipIndex, const ManagedObject *object) const;
    void addToMany(int relationshipIndex, ManagedObject *object);
    void removeFromToMany(int relationshipIndex, ManagedObject *object);
    void setToMany(int relationshipIndex, const QList<ManagedObject *> &objects);

protected:
    ManagedObject(const EntityDescription &entity, ManagedObjectContext *context);

    // The stored value without a copy; valid until the value is set again.
    const QVariant &primitiveValueRef(int attributeIndex) const;
    // setPrimitiveValue() for the generated setters, whose value has the attribute's C++
    // type (qint64, qint32, double, float, bool, QString, QDateTime, QByteArray): compared
    // with the current value as it is, and converted to the value form only when it differs.
    template <class T>
    void setTypedValue(int attributeIndex, const T &value);
    // A number or flag for the generated getters, as primitiveValueRef() converts it; read
    // from the row kept as the store gave it without making the other values.
    template <class T>
    T scalarValue(int attributeIndex) const;

    // Typed helpers for generated accessors.
    template <class T>
    static QList<T *> castList(const QList<ManagedObject *> &objects)
    {
        QList<T *> result;
        result.reserve(objects.size());
        for (auto *o : objects)
            result.append(static_cast<T *>(o));
        return result;
    }
    template <class T>
    QSet<T *> castSet(int relationshipIndex) const
    {
        QSet<T *> result;
        forEachInToMany(relationshipIndex, [&result](ManagedObject *o) { result.insert(static_cast<T *>(o)); });
        return result;
    }

private:
    friend class ManagedObjectContext;
    friend class ManagedObjectContextPrivate;
    friend struct ObjectPins;
    template <int> friend class PendingObjects;

    // The members of a loaded to-many: insertion order, with a hash index once it is large.
    // One pointer wide while empty, which most unloaded sets of fetched objects are.
    struct ObjectSet
    {
        const QList<ManagedObject *> &items() const;
        bool contains(const ManagedObject *o) const;
        bool insert(ManagedObject *o);
        bool remove(ManagedObject *o);
        void clear() { d.reset(); }
        // Room for this many members in all (a new object's set about to be filled).
        void reserve(qsizetype size);
        // The set becomes these members, which are distinct (as a set read from the store).
        void assign(QList<ManagedObject *> &&distinct);

    private:
        struct Data
        {
            QList<ManagedObject *> items;
            std::unique_ptr<QHash<ManagedObject *, qsizetype>> index;
        };
        std::unique_ptr<Data> d;
    };

    // One relationship slot. A to-one keeps the stored target's row id until it is
    // resolved to an object; a to-many is read from the store on first use.
    struct Link
    {
        ManagedObject *object = nullptr; // to-one: the current target once resolved
        qint64 storedRowId = 0;          // to-one: the target's row id as stored
        bool resolved = false;           // to-one: object is the current value
        bool loaded = false;             // to-many: set holds the members
        ObjectSet set;
    };

    enum Flag : quint8 {
        Inserted = 1,     // inserted, not saved
        Deleted = 2,      // deleted in the context, not saved
        Gone = 4,         // deleted in the store (saved, merged or batch deleted)
        Fault = 8,        // values not read yet
        Discarded = 16,   // inserted and then rolled back or deleted before a save
        InsertPending = 32, // in the next objects-did-change notification as inserted
        Released = 64,    // being let go of by its context (releaseUnused)
    };

    // Stores a value in the value form that differs from the current one, with its change
    // tracked (or, set back to the value as read, no longer a change).
    void assignValue(int attributeIndex, QVariant &&value);
    void forEachInToMany(int relationshipIndex, const std::function<void(ManagedObject *)> &f) const;
    int keyCount() const { return int(m_entity->attributes.size() + m_entity->relationships.size()); }
    // The next object made on this thread gets room for the slots of an object of the entity
    // (used when the object at once reads a row). With smallOnly, only when the object and
    // its room together are a small allocation (see ManagedObject.cpp); else it gets none.
    static void makeWithSlotRoom(const EntityDescription &entity, bool smallOnly = false);
    static size_t slotBlockSize(const EntityDescription &entity);
    // Whether an object of the entity never gets room with smallOnly (its slots alone are
    // too large).
    static bool slotsNeverInSmallRoom(const EntityDescription &entity);
    // The next count objects made on this thread (not given room) are made one after another
    // in blocks they share: one allocation for many objects made at once.
    static void makeTogether(size_t count);

    // The values and relationship slots are made when first needed: a fault that is only
    // pointed at (a member of a set read by row id) costs little more than its row id, and
    // an object read from its row keeps its to-one targets' row ids (in the kept row, then
    // in the room of its relationship slots) until a relationship is used.
    QVariant *values() const
    {
        if (!m_values || m_valuesKept)
            makeValues();
        return m_values;
    }
    Link *links() const
    {
        if (!m_links)
            makeSlots(false, true);
        return m_links;
    }
    // Makes the value slots (null values, or left for the caller to make every value in)
    // and the relationship slots asked for that are not made yet, in the room made with
    // the object or else, asked for both, in one block. Relationship slots made while the
    // row is kept take their to-one targets from it.
    void makeSlots(bool values, bool links, bool nullValues = true) const;
    // The values of values(): those of the row kept when it was read, or null ones.
    void makeValues() const;
    // Whether the value kept from the row (m_valuesKept) is the value, told without making
    // the values; false when it differs or cannot be told at once.
    template <class T>
    bool keptValueIs(int attributeIndex, const T &value) const;
    // Sets a number of the kept row's attribute (m_valuesKept) in the row itself, the change
    // tracked as assignValue() tracks it; false when the attribute is not of that type.
    template <class T>
    bool keepNumber(int attributeIndex, const T &value);
    // The current value of an attribute, read from the kept row without making the values.
    QVariant currentValue(int attributeIndex) const;
    // A slot only when made: null stands for a slot never used (unresolved, unloaded).
    const Link *linkIfMade(int relationshipIndex) const
    {
        return m_links ? &m_links[size_t(relationshipIndex)] : nullptr;
    }
    // Whether to-one targets read from the row wait for the relationship slots.
    bool toOnesKept() const { return !m_links && (m_valuesKept || m_toOnesInRoom); }

    const EntityDescription *m_entity;
    ManagedObjectContext *m_context;
    qint64 m_rowId = 0;
    quint64 m_temporaryId = 0;
    qint64 m_savingRowId = 0; // the row id given while a save is under way
    quint8 m_flags = 0;
    bool m_changeNoted = false;              // in the context's set of changed objects
    mutable bool m_linksInValueBlock = false; // m_links lies in m_values' own block
    // m_values' block holds the values of the row as the store gave them (StoreValues::
    // keepRow()), with the numbers set since in place of theirs (keepNumber()), and its
    // to-one targets while m_links is not made: a fetched object whose values and
    // relationships are never used costs no decoding and no relationship slots.
    mutable bool m_valuesKept = false;
    // The room of the relationship slots holds the to-one targets' row ids of the row read
    // (once its values are made), until the slots are made.
    mutable bool m_toOnesInRoom = false;
    mutable bool m_slotRoomOwned = false;
    quint32 m_changeStamp = 0;               // see changeStamp()
    qint32 m_pendingPlaces[2] = {-1, -1};    // its places in its context's lists of new objects
    std::bitset<128> m_changed;              // attributes, then relationships
    mutable QVariant *m_values = nullptr;         // current attribute values (see values())
    std::unique_ptr<QVariant[]> m_committed;      // stored values of the attributes changed (m_changed)
    mutable Link *m_links = nullptr;              // see links()
    // Room for the slots in the object's own allocation (values first, then the links),
    // or in a block of its own made when the values of a row kept in a shared block were
    // first read (m_slotRoomOwned), or null.
    mutable char *m_slotRoom = nullptr;
    // The block shared with other fetched objects' rows that m_values' kept row lies in
    // (an object without room of its own), or null.
    mutable KeptRowBlock *m_keptRows = nullptr;
    // The block the object itself lies in, shared with objects made with it
    // (makeTogether()), or null.
    KeptRowBlock *m_ownBlock = nullptr;
};

Q_DECLARE_METATYPE(ManagedObject *)
