#pragma once

#include "Accounts/AccountManagerService.h"
#include "Accounts/KeychainStore.h"
#include "Persistence/ManagedObject.h"

#include <QMetaObject>
#include <QMutex>
#include <QStringList>

#include <memory>

// The signed-in account, kept in memory for the REST client. Its values are copied from
// the account when it is made current (secrets from the keychain) and held as one
// snapshot under a lock: the main thread switches accounts while operation threads build
// requests, and every reader sees either the old account or the new one, never a mix.
class AccountManager : public AccountManagerService
{
public:
    // By default the platform keychain under the application's identifier.
    AccountManager();
    explicit AccountManager(std::shared_ptr<KeychainStore> keychain);
    ~AccountManager() override;

    Account *currentAccount() const override;
    CurrentAccountValues currentAccountValues() const override;

    Account *findFirstAccount(ManagedObjectContext &context) override;
    void setCurrentAccount(Account *account) override;

    // The keychain the manager reads secrets from; account creation and removal write to
    // the same one.
    KeychainStore &keychain() const { return *m_keychain; }

    // Writes one value directly (the connection values otherwise come only from
    // setCurrentAccount).
    void setCurrentAccountValues(CurrentAccountValues values);

    // Sign-out: removes the current account's keychain items (password, cookie value) and
    // makes no account current. The account row stays until Accounts::deleteAll. A keychain
    // failure is returned; the values are cleared all the same.
    KeychainResult<void> signOut() override;

private:
    std::shared_ptr<KeychainStore> m_keychain;
    mutable QMutex m_mutex;
    CurrentAccountValues m_values;
    // The current account, as its context knows it: a saved account is looked up again by
    // id, so a context reset never leaves a dangling pointer here. An account made current
    // before its first save is held by pointer until that save.
    ManagedObjectContext *m_context = nullptr;
    ObjectId m_accountId;
    Account *m_unsavedAccount = nullptr;
    // The keychain keys of the current account's secrets, for sign-out.
    QStringList m_secretKeys;
    QMetaObject::Connection m_saveConnection;
};
