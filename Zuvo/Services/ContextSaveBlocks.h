#pragma once

#include "Support/ZuvoDataKitError.h"

#include <functional>
#include <optional>

class ManagedObject;
class ManagedObjectContext;

// The saves that end a change to the store: each saves a context when, and only when, it
// has unsaved changes. A failed save is logged and leaves the changes pending for the
// context's next save.

// Saves the context now; the error of a failed save.
std::optional<ZuvoDataKitError> saveContextIfChanged(ManagedObjectContext *context);

// Blocks for a context's perform() (or performAndWait()). Neither keeps its context or
// object alive: one that runs after the context is gone, or after the object has left its
// context, does nothing.
std::function<void()> saveWeakContextIfChanged(ManagedObjectContext *context);
// Saves the object's context, while the object is still in it.
std::function<void()> saveWeakObjectContextIfChanged(ManagedObject *object);

// Queue those blocks on the context (the object's context), so that changes made right
// after the call are saved with it.
void saveContextLater(ManagedObjectContext *context);
void saveObjectContextLater(ManagedObject *object);
