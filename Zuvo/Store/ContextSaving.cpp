/*
 * Saves the context of an object from a queued block that finds the object again by id.
 */
#include "Store/ContextSaving.h"

#include "Persistence/ManagedObject.h"
#include "Persistence/ManagedObjectContext.h"

#include <QPointer>

namespace ContextSaving {

void saveIfChanged(ManagedObject *object)
{
    if (!object || !object->managedObjectContext())
        return;
    // The block carries only a guarded pointer and an id, so neither a destroyed context nor a
    // destroyed object is touched.
    QPointer<ManagedObjectContext> context = object->managedObjectContext();
    const ObjectId id = object->objectID();
    context->perform([context, id] {
        if (!context)
            return;
        ManagedObject *stillThere = context->existingObject(id);
        if (!stillThere || stillThere->isDeleted() || !context->hasChanges())
            return;
        (void)context->save();
    });
}

} // namespace ContextSaving
