#pragma once

class ManagedObject;

namespace ContextSaving {

// Queues, on the object's own context, a save of that context when the object still
// exists there and the context has changes. The object is not kept: a reset or deletion
// before the block runs means nothing is saved. A failed save is dropped; the changes
// stay in the context for its next save. Nothing happens for an object without context.
void saveIfChanged(ManagedObject *object);

} // namespace ContextSaving
