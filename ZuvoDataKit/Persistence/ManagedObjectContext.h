#pragma once

#include "Persistence/EntityDescription.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObject.h"
#include "Persistence/PersistenceError.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;
class PersistentContainer;
class ManagedObjectContextPrivate;

// What changed in a context during one turn of its thread's event loop.
// inserted: new objects (unsaved ones of this context, or saved by the other context);
// updated: local changes; refreshed: objects re-read after the other context saved them;
// deleted: objects deleted locally or in the store. changedKeys names the changed
// attributes and relationships of the updated and refreshed objects.
struct ObjectsDidChangeNotification
{
    QSet<ManagedObject *> inserted, updated, refreshed, deleted;
    QHash<ManagedObject *, QSet<QString>> changedKeys;

    bool isEmpty() const
    {
        return inserted.isEmpty() && updated.isEmpty() && refreshed.isEmpty() && deleted.isEmpty();
    }
};

// What one save wrote. The ids (permanent) may be read on any thread; the object
// pointers belong to the saving context and are for its own thread only.
struct SaveNotification
{
    QList<ObjectId> insertedIds, updatedIds, deletedIds;
    QHash<ObjectId, QStringList> changedKeys; // for the updated ids
    QSet<ManagedObject *> inserted, updated, deleted;
};

Q_DECLARE_METATYPE(ObjectsDidChangeNotification)
Q_DECLARE_METATYPE(SaveNotification)

// A scratch pad of managed objects over the store, living on one thread. Every call
// except perform() and performAndWait() must be made on the context's thread.
class ManagedObjectContext : public QObject
{
    Q_OBJECT

public:
    ~ManagedObjectContext() override;

    // Runs the block on the context's thread: perform() queues it and returns at once;
    // performAndWait() returns when it has run (and runs it at once on the own thread).
    void perform(std::function<void()> block);
    void performAndWait(std::function<void()> block);

    ManagedObject *insertNewObject(const QString &entityName); // null for an unknown entity
    ManagedObject *insertNewObject(const EntityDescription &entity);
    void deleteObject(ManagedObject *object);

    PersistenceResult<QList<ManagedObject *>> execute(const FetchRequest &request);
    template <class T>
    PersistenceResult<QList<T *>> fetch(const FetchRequest &request)
    {
        auto result = execute(request);
        if (!result.ok())
            return result.error();
        QList<T *> typed;
        typed.reserve(result.value().size());
        for (auto *o : result.value())
            typed.append(static_cast<T *>(o));
        return typed;
    }
    PersistenceResult<int> count(const FetchRequest &request);
    // Whether the context has no object of the entity at all: no row stored, none unsaved
    // (a new store's tables). One short statement, which spares looking up many ids one
    // by one where none can be found.
    PersistenceResult<bool> hasNoObjects(const EntityDescription &entity);

    // The object of this context for the id, read from the store when needed; null when
    // the row is gone (or the id is another context's unsaved object).
    ManagedObject *existingObject(const ObjectId &id);

    // Runs the context's reads while it lives (fetches, counts, faults, to-many loads) in
    // one read transaction of the store instead of one each, which saves SQLite's locking
    // per statement; for a batch of fetches such as one import. The reads see the store
    // as it was at the first of them, plus this context's own changes, until a save of
    // this context, a merge of the other one's save or a batch delete, after which they
    // see the store anew. A save within the scope works as outside it. The other
    // connections read and write meanwhile as usual. Made and destroyed on the context's
    // thread; scopes nest.
    class ReadScope
    {
    public:
        explicit ReadScope(ManagedObjectContext &context);
        ~ReadScope();
        ReadScope(const ReadScope &) = delete;
        ReadScope &operator=(const ReadScope &) = delete;

    private:
        ManagedObjectContext *m_context;
    };

    // Writes the pending changes in one transaction, or none of them. Of a stored object
    // only the attributes and to-one relationships it changed are written (a value set
    // back to the one read is no change); many-to-many changes are written pair by pair.
    // When the other context saved one of those values since this one read it (its merge
    // has not arrived yet), nothing is written, the changes stay, and the save fails with
    // Conflict; once the merge has arrived, a new save writes them (unsaved local values
    // win a merge).
    PersistenceResult<void> save();
    bool hasChanges() const;
    void rollback(); // throws away unsaved changes
    // Forgets every object and unsaved change; pointers become invalid, but for objects
    // an ObjectRef holds: they stay, read anew from the store (an unsaved one as deleted).
    void reset();

    // Whether the context keeps only the objects in use (the container's worker context
    // does; a new context does not). Such a context lets go of its objects whenever a
    // block it runs (perform(), performAndWait(), its own notifications) has returned and
    // nothing is left unsaved, so that its memory does not grow with the store. It keeps
    // only what is still needed: objects held by an ObjectRef, and objects in a
    // notification not sent yet. So:
    // - A pointer to an object is valid until the block that got it returns.
    // - To use an object in a later block, hold it with an ObjectRef, or keep its
    //   objectID() and ask existingObject() (which reads it again when needed).
    // - Unsaved changes are never lost: while there are some, nothing is let go of.
    // Kept objects that pointed at objects let go of read them again on first use.
    void setKeepsOnlyObjectsInUse(bool keeps);
    bool keepsOnlyObjectsInUse() const;
    // The wall time the context's thread has spent running its blocks (perform(),
    // performAndWait(), merges of the other context's saves), in nanoseconds; from any
    // thread, for measuring how busy it is.
    qint64 busyNanoseconds() const;
    // The number of objects the context holds now, for diagnostics and tests.
    qsizetype registeredObjectCount() const;

    // For a large load of new rows: drops the indexes of the relationships' columns (to-one
    // columns and the other side's column of join tables) but those of the kept
    // relationships, which the load's own reads use, so that the saves write the rows
    // without them; buildDeferredIndexes() makes them again, each over its whole table at
    // once, which costs less than keeping them row by row. Fetches give the same results
    // meanwhile, slower where they would have used one. A store left without them (the
    // program stopped) gets them back when it is next loaded.
    PersistenceResult<void> deferRelationshipIndexes(const QSet<const RelationshipDescription *> &kept);
    // Nothing to do when no index was deferred.
    PersistenceResult<void> buildDeferredIndexes();
    bool defersIndexes() const;

    // A statement that every save runs in its transaction once its new rows are written,
    // with the rows that they point at through one of the relationships: the targets of a
    // to-one of the new objects, or, for a many-to-many, the objects of its side whose new
    // pairs the save adds (a pair already stored may be among them). Its one parameter is
    // bound to those row ids (StoreRows, one column), each once; it does not run when there
    // are none. A statement that does not compile because its table is missing has nothing
    // to do. Every context asks the makers at its first save, for its model: the statements
    // stand in for insert triggers, which would make each new row cost a trigger program.
    struct LinkedRowsStatement
    {
        QList<const RelationshipDescription *> relationships;
        QString sql;
    };
    using LinkedRowsStatements = std::function<QList<LinkedRowsStatement>(const ModelDescription &)>;
    static void addLinkedRowsStatements(LinkedRowsStatements maker);

    const ModelDescription &model() const;
    // The context's own connection, for diagnostics and tests.
    sqlite3 *databaseHandle() const;

signals:
    void objectsDidChange(const ObjectsDidChangeNotification &note); // once per event-loop turn
    void didSave(const SaveNotification &note);

private:
    friend class PersistentContainer;
    friend class ManagedObject;
    friend class ManagedObjectContextPrivate;
    friend struct ObjectPins;
    ManagedObjectContext(const ModelDescription &model, QObject *parent = nullptr);

    std::unique_ptr<ManagedObjectContextPrivate> d;
};
