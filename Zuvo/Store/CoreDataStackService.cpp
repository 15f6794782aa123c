/*
 * Forwards each request for a context to whichever controller is current at that moment, without
 * caching it.
 */
#include "Store/CoreDataStackService.h"

#include "Store/CoreDataStackController.h"

#include <QtGlobal>

namespace {
CoreDataStackController &controller()
{
    CoreDataStackController *current = CoreDataStackController::current();
    // qFatal ends the process, so the reference below is never formed from null.
    if (!current)
        qFatal("CoreDataStackService used before the store controller was built");
    return *current;
}
} // namespace

ManagedObjectContext *CoreDataStackService::mainManagedObjectContext() const
{
    return controller().mainManagedObjectContext();
}

ManagedObjectContext *CoreDataStackService::workerManagedObjectContext() const
{
    return controller().workerManagedObjectContext();
}
