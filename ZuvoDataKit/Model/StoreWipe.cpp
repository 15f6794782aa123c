/*
 * Empties the store entity by entity with batch deletes. When accounts are to survive, the links
 * from kept rows to deleted ones are cleared and saved first, and a failure there stops the wipe
 * before the first delete.
 */
#include "StoreWipe.h"

#include "Account.h"
#include "EntityType.h"
#include "IssueList.h"
#include "ManagedObjectContext.h"
#include "PersistentContainer.h"

#include <optional>

PersistenceResult<void> StoreWipe::detachKeptObjects(ManagedObjectContext &context)
{
    auto accounts = context.fetch<Account>(Account::fetchRequest());
    if (!accounts)
        return accounts.error();
    for (Account *account : std::as_const(accounts.value())) {
        // Setting only links that are present leaves an already detached account unmodified, so a
        // repeated reset need not cause a save.
        if (account->user())
            account->setUser(nullptr);
    }
    auto issueLists = context.fetch<IssueList>(IssueList::fetchRequest());
    if (!issueLists)
        return issueLists.error();
    for (IssueList *issueList : std::as_const(issueLists.value())) {
        if (issueList->treeNode())
            issueList->setTreeNode(nullptr);
    }
    if (!context.hasChanges())
        return {};
    return context.save();
}

PersistenceResult<void> StoreWipe::deleteAll(PersistentContainer &container, bool includingAccounts)
{
    if (!includingAccounts) {
        auto detached = detachKeptObjects(*container.viewContext());
        if (!detached)
            return detached;
    }
    std::optional<PersistenceError> firstFailure;
    for (EntityType type : EntityType::allCases()) {
        if (!includingAccounts && type.isKeptOnReset())
            continue;
        auto deleted = container.batchDelete(type.rawValue());
        // Later errors are dropped. A returned failure therefore does not mean the store is
        // untouched: the other entities may already be gone.
        if (!deleted && !firstFailure)
            firstFailure = deleted.error();
    }
    if (firstFailure)
        return *firstFailure;
    return {};
}
