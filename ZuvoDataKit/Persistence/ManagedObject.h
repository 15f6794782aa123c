#pragma once

#include "EntityDescription.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class ManagedObjectContext;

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
class ManagedObject
{
public:
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject &) = delete;
    ManagedObject &operator=(const ManagedObject &) = delete;

    const EntityDescription &entity() const { return *m_entity; }
    ManagedObjectContext *managedObjectContext() const { return m_context; }
    ObjectId objectID() const;

    bool isInserted() const; // inserted and not yet saved
    bool isUpdated() const;  // has unsaved changes to stored values
    bool isDeleted() const;  // deleted in its context (saved or not)
    bool hasChanges() const;

    // Names of the attributes and relationships changed since the last save.
    QStringList changedKeys() const;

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

private:
    friend class ManagedObjectContext;
    friend class ManagedObjectContextPrivate;

    const EntityDescription *m_entity;
    ManagedObjectContext *m_context;
    // The object layer's own state (values, links, change tracking) follows here;
    // see ManagedObject.cpp.
    struct State;
    State *d = nullptr;
};

Q_DECLARE_METATYPE(ManagedObject *)
