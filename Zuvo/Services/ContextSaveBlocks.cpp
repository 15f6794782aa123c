#include "Services/ContextSaveBlocks.h"

#include "Persistence/ManagedObject.h"
#include "Persistence/ManagedObjectContext.h"
#include "Support/ZuvoLog.h"

#include <QPointer>

namespace {

void saveIfChanged(ManagedObjectContext &context)
{
    if (!context.hasChanges())
        return;
    const auto saved = context.save();
    if (!saved)
        qCWarning(zuvoLog) << "Saving the context failed:" << saved.error().message;
}

} // namespace

std::function<void()> saveWeakContextIfChanged(ManagedObjectContext *context)
{
    QPointer<ManagedObjectContext> weakContext(context);
    return [weakContext] {
        if (weakContext)
            saveIfChanged(*weakContext);
    };
}

std::function<void()> saveWeakObjectContextIfChanged(ManagedObject *object)
{
    if (!object || !object->managedObjectContext())
        return [] {};
    // The object is found again by its id: a context that was reset, or an object that
    // was discarded or is gone from the store, leaves nothing to save for it.
    QPointer<ManagedObjectContext> weakContext(object->managedObjectContext());
    const ObjectId id = object->objectID();
    return [weakContext, id] {
        if (!weakContext || !weakContext->existingObject(id))
            return;
        saveIfChanged(*weakContext);
    };
}
