#pragma once

#include "PersistenceError.h"

class ManagedObjectContext;
class PersistentContainer;

// Emptying the store on logout (everything) and on reset (all but the accounts, servers,
// quick filters and issue lists).
namespace StoreWipe {

// The objects a reset keeps drop their links to objects it deletes: the account's user
// and the issue lists' sidebar nodes. Batch deletes remove rows without nullifying the
// other side, and a row inserted later could take the freed row id; so the links are
// cleared and saved first. Saves the context when it changed something.
PersistenceResult<void> detachKeptObjects(ManagedObjectContext &context);

// Batch-deletes every entity of EntityType in its order; with `includingAccounts` false
// the kept entities survive, detached first. Goes on after a failed delete and reports the
// first failure.
PersistenceResult<void> deleteAll(PersistentContainer &container, bool includingAccounts);

} // namespace StoreWipe
