/*
 * Makes the server and account of a sign-in and keeps a list of what was made, so that the sign-in
 * can be undone as a whole. Every object goes through note(), in order of creation: usually user,
 * server, account. The sign-in then ends with either deleteCreatedObjects() or
 * keepCreatedObjects(), which both empty the lists. Changes are saved by a queued call, not at
 * once.
 */
#include "Modules/SignInWindow/SignInWindowLocalDataManager.h"

#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/Server.h"
#include "Model/User.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"

#include <QMetaObject>

SignInWindowLocalDataManager::SignInWindowLocalDataManager(std::shared_ptr<KeychainStore> keychain)
    : m_keychain(std::move(keychain))
{ }

Account *SignInWindowLocalDataManager::createAccount(User *user, const QString &webProtocol,
    const QString &domain, const QNetworkCookie &cookie, AccountType type)
{
    // The lambda captures by reference, which holds because the shared createAccount() calls it
    // before returning.
    return createAccount(webProtocol, domain, QStringLiteral("cookie"),
        [&](Server *server, ManagedObjectContext &context, KeychainStore &keychain) {
            return Accounts::create(user, server, cookie, type, context, keychain);
        });
}

Account *SignInWindowLocalDataManager::createAccount(User *user, const QString &webProtocol,
    const QString &domain, const QString &username, const QString &password, AccountType type)
{
    return createAccount(webProtocol, domain, QStringLiteral("Basic"),
        [&](Server *server, ManagedObjectContext &context, KeychainStore &keychain) {
            return Accounts::create(user, server, username, password, type, context, keychain);
        });
}

// The account's server, then the account itself; both are noted as made by this sign-in.
Account *SignInWindowLocalDataManager::createAccount(const QString &webProtocol, const QString &domain,
    const QString &kind, const AccountMaker &make)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context || !m_keychain)
        return nullptr;
    Server *server = Accounts::createServer(webProtocol, domain, *context);
    // Noted before the account is tried: if that fails, the server is already on the list and the
    // caller's deleteCreatedObjects() removes it. Nothing is deleted or saved on the failing path
    // here.
    note(server);
    const DataKitResult<Account *> account = make(server, *context, *m_keychain);
    if (!account) {
        qCWarning(lcSignIn).noquote() << QStringLiteral("The %1 account could not be created:").arg(kind)
                                     << account.error().description();
        return nullptr;
    }
    note(account.value());
    m_createdAccounts.append(account.value());
    queueSave();
    return account.value();
}

void SignInWindowLocalDataManager::noteCreatedUser(User *user)
{
    if (user)
        note(user);
}

void SignInWindowLocalDataManager::note(ManagedObject *object)
{
    if (!m_context)
        m_context = object->managedObjectContext();
    m_created.append(object);
}

void SignInWindowLocalDataManager::deleteCreatedObjects()
{
    // Without a context the noted pointers may dangle, so they are dropped without being read.
    if (!m_context) {
        m_created.clear();
        m_createdAccounts.clear();
        return;
    }
    // Secrets go first, while the accounts can still be read. The keychain needs no null check: an
    // account gets on this list only after createAccount() found one. A failed removal is logged
    // and does not stop the deletion.
    for (const Account *account : std::as_const(m_createdAccounts)) {
        const KeychainResult<void> removed = Accounts::removeSecrets(*account, *m_keychain);
        if (!removed)
            qCWarning(lcSignIn).noquote()
                << QStringLiteral("Keychain items of a failed sign-in remain:") << removed.error().message;
    }
    // Newest first: the account before its server and user.
    for (auto it = m_created.crbegin(); it != m_created.crend(); ++it) {
        if (!(*it)->isDeleted())
            m_context->deleteObject(*it);
    }
    m_created.clear();
    m_createdAccounts.clear();
    queueSave();
}

void SignInWindowLocalDataManager::keepCreatedObjects()
{
    // Lets go of the objects without touching them, so a later deleteCreatedObjects() cannot
    // delete an account that is in use.
    m_created.clear();
    m_createdAccounts.clear();
}

void SignInWindowLocalDataManager::queueSave()
{
    ManagedObjectContext *context = m_context ? m_context.data() : mainManagedObjectContext();
    if (!context)
        return;
    // Calls queued in the same turn end in one save: the first saves everything, and the next
    // finds no changes.
    QPointer<ManagedObjectContext> weakContext(context);
    QMetaObject::invokeMethod(
        context,
        [weakContext] {
            if (!weakContext || !weakContext->hasChanges())
                return;
            const auto saved = weakContext->save();
            if (!saved)
                qCWarning(lcSignIn).noquote()
                    << QStringLiteral("Saving the sign-in failed:") << saved.error().message;
        },
        Qt::QueuedConnection);
}
