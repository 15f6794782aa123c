#pragma once

#include "Persistence/ManagedObject.h"

// The waiting issues whose creation is under way (queued or in flight). Project
// synchronisations tidy away issues left "being created", but never one of these: its
// creation would otherwise find its issue gone after the server made it.
namespace IssueCreationRegistry {

void add(const ObjectId &issue);
void remove(const ObjectId &issue);
bool contains(const ObjectId &issue);

// The issues being created that their maker holds, an open create-issue window or an
// inline new-issue row, in the main context: never a leftover of an earlier run for anyone
// who tidies those. Held and released on the main thread by the one who holds; a stored
// draft is also known by its id (as of its context's last save) on any thread.
void hold(const ManagedObject *draft);
void release(const ManagedObject *draft);
bool isHeld(const ManagedObject *draft);
bool isHeld(const ObjectId &draft);

} // namespace IssueCreationRegistry
