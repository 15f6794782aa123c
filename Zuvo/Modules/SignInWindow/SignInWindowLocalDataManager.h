#pragma once

#include "Modules/SignInWindow/SignInWindowProtocols.h"
#include "Store/CoreDataStackService.h"
#include "Support/ZuvoDataKitError.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class KeychainStore;
class ManagedObject;
class ManagedObjectContext;
class Server;

// Creates the stored server and account of a sign-in in the main context, and deletes them
// again, with the account's keychain items, when the sign-in fails. It remembers only what
// it created itself: accounts that were in the store before are never touched.
class SignInWindowLocalDataManager final : public SignInWindowLocalDataManagerInputProtocol,
                                           public CoreDataStackService
{
public:
    // The keychain is the one the REST client's account manager reads secrets from.
    explicit SignInWindowLocalDataManager(std::shared_ptr<KeychainStore> keychain);

    Account *createAccount(User *user, const QString &webProtocol, const QString &domain,
        const QNetworkCookie &cookie, AccountType type) override;
    Account *createAccount(User *user, const QString &webProtocol, const QString &domain,
        const QString &username, const QString &password, AccountType type) override;
    void noteCreatedUser(User *user) override;
    void deleteCreatedObjects() override;
    void keepCreatedObjects() override;

private:
    using AccountMaker
        = std::function<DataKitResult<Account *>(Server *server, ManagedObjectContext &context, KeychainStore &keychain)>;
    Account *createAccount(const QString &webProtocol, const QString &domain, const QString &kind,
        const AccountMaker &make);
    void note(ManagedObject *object);
    // Queued on the main context: saves it on the next turn of the event loop, when it
    // still exists and has changes. A failed save is logged.
    void queueSave();

    std::shared_ptr<KeychainStore> m_keychain;
    // The context the noted objects belong to; when it is gone, so are they.
    QPointer<ManagedObjectContext> m_context;
    QList<ManagedObject *> m_created;
    QList<Account *> m_createdAccounts;
};
