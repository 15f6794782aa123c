#pragma once

#include <functional>

class ManagedObject;
class ManagedObjectContext;

// The blocks that end a change to the store: handed to a context's perform() (or
// performAndWait()), each saves its context when, and only when, that context has
// unsaved changes. Neither block keeps its context or object alive: one that runs after
// the context is gone, or after the object has left its context, does nothing. A failed
// save is logged and leaves the changes pending for the context's next save.

// Saves the context.
std::function<void()> saveWeakContextIfChanged(ManagedObjectContext *context);
// Saves the object's context, while the object is still in it.
std::function<void()> saveWeakObjectContextIfChanged(ManagedObject *object);
