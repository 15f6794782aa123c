#include "Services/ContextSaveBlocks.h"

#include "Persistence/ManagedObject.h"
#include "Persistence/ManagedObjectContext.h"
#include "Support/ZuvoLog.h"

#include <QPointer>

std::optional<ZuvoDataKitError> saveContextIfChanged(ManagedObjectContext *context)
{
    if (!context || !context->hasChanges())
        return std::nullopt;
    const auto saved = context->save();
    if (saved)
        return std::nullopt;
    qCWarning(lcStore) << "Saving the context failed:" << saved.error().message;
    return ZuvoDataKitError::coreData();
}

std::function<void()> saveWeakContextIfChanged(ManagedObjectContext *context)
{
    QPointer<ManagedObjectContext> weakContext(context);
    return [weakContext] { saveContextIfChanged(weakContext.data()); };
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
        if (weakContext && weakContext->existingObject(id))
            saveContextIfChanged(weakContext.data());
    };
}

void saveContextLater(ManagedObjectContext *context)
{
    if (context)
        context->perform(saveWeakContextIfChanged(context));
}

void saveObjectContextLater(ManagedObject *object)
{
    if (object && object->managedObjectContext())
        object->managedObjectContext()->perform(saveWeakObjectContextIfChanged(object));
}
