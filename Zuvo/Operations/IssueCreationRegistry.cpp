/*
 * Keeps two tables for the whole process, each behind its own mutex: creations under way by object
 * id, and held drafts by address. Both count their entries, so one lasts until it has been given
 * back as often as it was taken. A held draft's id is noted beside it and refreshed on saves,
 * which lets other threads ask by id without touching the object.
 */
#include "Operations/IssueCreationRegistry.h"

#include "Persistence/ManagedObjectContext.h"
#include "Persistence/ObjectRef.h"

#include <QHash>
#include <QMutex>

namespace IssueCreationRegistry {

namespace {
    QMutex mutex;
    QHash<ObjectId, int> &running()
    {
        static QHash<ObjectId, int> ids;
        return ids;
    }
} // namespace

void add(const ObjectId &issue)
{
    QMutexLocker lock(&mutex);
    ++running()[issue];
}

void remove(const ObjectId &issue)
{
    QMutexLocker lock(&mutex);
    auto found = running().find(issue);
    // After two adds the first remove leaves a count of 1, and contains() stays true until the
    // second. A remove without an entry does nothing.
    if (found != running().end() && --found.value() <= 0)
        running().erase(found);
}

bool contains(const ObjectId &issue)
{
    QMutexLocker lock(&mutex);
    return running().contains(issue);
}

namespace {
    struct Held
    {
        ObjectRef<ManagedObject> object;
        int count = 0;
        // The object's id as of its context's last save, for the worker's tidy.
        ObjectId id;
    };
    QMutex heldMutex;
    QHash<const ManagedObject *, Held> &held()
    {
        static QHash<const ManagedObject *, Held> drafts;
        return drafts;
    }

    // A save gives the held drafts of its context their permanent ids.
    void readIds()
    {
        QMutexLocker lock(&heldMutex);
        // An entry whose reference no longer gives an object keeps the id it had.
        for (Held &entry : held())
            if (const ManagedObject *object = entry.object.get())
                entry.id = object->objectID();
    }

    void watch(ManagedObjectContext *context)
    {
        static const char *const watched = "zuvoHeldDraftsWatched";
        if (!context || context->property(watched).toBool())
            return;
        // The mark keeps repeated holds from connecting the same context again.
        context->setProperty(watched, true);
        QObject::connect(context, &ManagedObjectContext::didSave, context, [] { readIds(); });
    }
} // namespace

void hold(const ManagedObject *draft)
{
    if (!draft)
        return;
    {
        QMutexLocker lock(&heldMutex);
        Held &entry = held()[draft];
        if (entry.count++ == 0)
            entry.object = ObjectRef<ManagedObject>(const_cast<ManagedObject *>(draft));
        entry.id = draft->objectID();
    }
    watch(draft->managedObjectContext());
}

void release(const ManagedObject *draft)
{
    QMutexLocker lock(&heldMutex);
    auto found = held().find(draft);
    if (found != held().end() && --found->count <= 0)
        held().erase(found);
}

bool isHeld(const ManagedObject *draft)
{
    QMutexLocker lock(&heldMutex);
    return draft && held().contains(draft);
}

bool isHeld(const ObjectId &draft)
{
    // A draft that was never saved has no permanent id and can be found only by its address.
    if (draft.isNull() || draft.isTemporary())
        return false;
    QMutexLocker lock(&heldMutex);
    for (const Held &entry : std::as_const(held()))
        if (entry.id == draft)
            return true;
    return false;
}

} // namespace IssueCreationRegistry
