#pragma once

#include "Persistence/ManagedObject.h"

// The waiting issues whose creation is under way (queued or in flight). Project
// synchronisations tidy away issues left "being created", but never one of these: its
// creation would otherwise find its issue gone after the server made it.
namespace IssueCreationRegistry {

void add(const ObjectId &issue);
void remove(const ObjectId &issue);
bool contains(const ObjectId &issue);

} // namespace IssueCreationRegistry
