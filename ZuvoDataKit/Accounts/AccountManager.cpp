/*
 * Keeps the signed-in account in two forms: a snapshot of plain values that other threads copy
 * under m_mutex, and a reference to the account object, by pointer before its first save and by id
 * after it. setCurrentAccount fills both, reading the keychain before it takes the lock. signOut
 * works from the keychain keys noted at that moment, so it needs neither the account row nor its
 * context.
 */
#include "Accounts/AccountManager.h"

#include "Accounts/Accounts.h"
#include "Accounts/QtKeychainStore.h"
#include "Model/Account.h"
#include "Model/Server.h"
#include "Persistence/ManagedObjectContext.h"

#include <QMutexLocker>

namespace {
// Only null text becomes absent; an empty but non-null text stays a present, empty value.
std::optional<QString> optionalText(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

AccountManager::AccountManager() : AccountManager(std::make_shared<QtKeychainStore>()) {}

AccountManager::AccountManager(std::shared_ptr<KeychainStore> keychain) : m_keychain(std::move(keychain)) {}

AccountManager::~AccountManager()
{
    // The save handler captures this, so a context that outlives the manager must not call it any
    // more.
    QObject::disconnect(m_saveConnection);
}

Account *AccountManager::currentAccount() const
{
    QMutexLocker lock(&m_mutex);
    // Checked first, because m_accountId still holds a temporary id until the first save.
    if (m_unsavedAccount)
        return m_unsavedAccount;
    if (!m_context || m_accountId.isNull())
        return nullptr;
    return static_cast<Account *>(m_context->existingObject(m_accountId));
}

CurrentAccountValues AccountManager::currentAccountValues() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

Account *AccountManager::findFirstAccount(ManagedObjectContext &context)
{
    return Accounts::findFirst(context);
}

void AccountManager::setCurrentAccount(Account *account)
{
    // Built without the lock: a keychain read can take long, and readers would wait for it.
    CurrentAccountValues values;
    if (account) {
        if (const Server *server = account->server()) {
            if (!server->webProtocol().isNull())
                values.webProtocol = server->webProtocol();
            values.hostname = optionalText(server->hostname());
        }
        values.username = optionalText(account->username());
        // A keychain that cannot be read leaves the secret absent; the store logs why.
        values.password = Accounts::password(*account, *m_keychain).valueOr(std::nullopt);
        values.accountType = accountTypeFromRawValue(account->type());
        values.authenticationType = authenticationTypeFromRawValue(account->authenticationType());
        values.sessionCookie = Accounts::sessionCookie(*account, *m_keychain).valueOr(std::nullopt);
    }

    // Must be built by the same rules as the keys in Accounts, or signOut would miss the items.
    QStringList secretKeys;
    if (account) {
        if (!account->username().isEmpty())
            secretKeys.append(account->username());
        if (const auto cookie = Accounts::cookieFromDescription(account->cookie()))
            secretKeys.append(Accounts::cookieKey(QString::fromUtf8(cookie->name()), cookie->domain()));
    }

    QMutexLocker lock(&m_mutex);
    m_values = std::move(values);
    m_secretKeys = std::move(secretKeys);
    m_context = account ? account->managedObjectContext() : nullptr;
    m_accountId = account ? account->objectID() : ObjectId();
    m_unsavedAccount = account && account->objectID().isTemporary() ? account : nullptr;
    // Drops the handler of the previously current account.
    QObject::disconnect(m_saveConnection);
    if (m_unsavedAccount && m_context) {
        // Once saved, the account is known by its permanent id and looked up again, so a
        // later reset of the context leaves nothing dangling here.
        m_saveConnection = QObject::connect(m_context, &ManagedObjectContext::didSave, m_context,
                                            [this](const SaveNotification &note) {
                                                QMutexLocker lock(&m_mutex);
                                                // A save that did not insert this account keeps the
                                                // connection for a later one.
                                                if (!m_unsavedAccount || !note.inserted.contains(m_unsavedAccount))
                                                    return;
                                                m_accountId = m_unsavedAccount->objectID();
                                                m_unsavedAccount = nullptr;
                                                QObject::disconnect(m_saveConnection);
                                            });
    }
}

// Replaces the snapshot alone; the account reference and the keys for signOut stay as they were.
void AccountManager::setCurrentAccountValues(CurrentAccountValues values)
{
    QMutexLocker lock(&m_mutex);
    m_values = std::move(values);
}

KeychainResult<void> AccountManager::signOut()
{
    QStringList keys;
    {
        // Copied before setCurrentAccount(nullptr) empties the list, and in a scope of its own
        // because that call locks the same non-recursive mutex.
        QMutexLocker lock(&m_mutex);
        keys = m_secretKeys;
    }
    // Cleared first: whatever the keychain says, nobody is signed in any more.
    setCurrentAccount(nullptr);
    QStringList failures;
    // One failure does not stop the loop, so the remaining secrets are still removed.
    for (const QString &key : std::as_const(keys)) {
        const KeychainResult<void> removed = m_keychain->remove(key);
        if (!removed)
            failures.append(removed.error().message);
    }
    if (!failures.isEmpty())
        return KeychainError{KeychainError::Code::Other, failures.join(u'\n')};
    return {};
}
