#pragma once

#include "Accounts/AccountType.h"
#include "Accounts/KeychainStore.h"
#include "Support/ZuvoDataKitError.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QString>

#include <optional>

class Account;
class AccountManagerService;
class ManagedObjectContext;
class PersistentContainer;
class Server;
class User;

// The stored accounts: creating them, finding the first, removing them all, and their
// secrets. Every function takes the context it works in and runs on that context's thread
// (the main thread for the application). None of them saves the context.
//
// Secrets live in the keychain, never in the store: the password of a Basic account under
// its user name, and the value of a cookie account's session cookie under cookieKey(). The
// store's `cookie` attribute keeps only the cookie's name, domain, path and expiry.
class Accounts
{
public:
    // A cookie account (web sign-in): user, server, type, the cookie's description and
    // authentication "COOKIE"; the cookie's value goes to the keychain first. A keychain
    // failure creates nothing and is an error.
    static DataKitResult<Account *> create(User *user, Server *server, const QNetworkCookie &cookie, AccountType type,
                                           ManagedObjectContext &context, KeychainStore &keychain);
    // A Basic account: user, server, type, user name and authentication "BASIC"; the
    // password goes to the keychain under the user name first (replacing an earlier one). A
    // keychain failure creates nothing and is an error.
    static DataKitResult<Account *> create(User *user, Server *server, const QString &username,
                                           const QString &password, AccountType type, ManagedObjectContext &context,
                                           KeychainStore &keychain);
    // An OAuth 2.0 account: type "CLOUD" and authentication "OAUTH2.0"; the tokens are not
    // kept. Nothing calls it yet.
    static Account *create(User *user, Server *server, const QString &accessToken, const QString &refreshToken,
                           const QDateTime &tokenExpiryDate, ManagedObjectContext &context);

    // The user of the account manager's signed-in account; none without one.
    static User *currentUser(const AccountManagerService *accounts);
    // A server known by its address ("https://" and a host name), or by its id and name.
    static Server *createServer(const QString &webProtocol, const QString &hostname, ManagedObjectContext &context);
    static Server *createServerWithId(const QString &id, const QString &name, ManagedObjectContext &context);

    // Some stored account (which one of several is not defined), or null; a failed fetch
    // gives null and is logged.
    static Account *findFirst(ManagedObjectContext &in);

    // Removes every stored account in one batch delete (accounts only inserted into a
    // context stay), then the keychain items of the removed accounts. The container's
    // contexts forget the deleted objects. A failed delete changes nothing; keychain items
    // that could not be removed are reported after the rows are gone.
    static DataKitResult<void> deleteAll(PersistentContainer &container, KeychainStore &keychain);

    // The password of a Basic account, read from the keychain; none for an account without
    // user name (the keychain is then not asked) or without item.
    static KeychainResult<std::optional<QString>> password(const Account &account, KeychainStore &keychain);

    // The session cookie of a cookie account, its value read from the keychain; none when
    // the account keeps no cookie or the keychain holds no value for it.
    static KeychainResult<std::optional<QNetworkCookie>> sessionCookie(const Account &account, KeychainStore &keychain);

    // Removes the account's keychain items (password and cookie value).
    static KeychainResult<void> removeSecrets(const Account &account, KeychainStore &keychain);

    // The keychain key of a session cookie's value.
    static QString cookieKey(const QString &cookieName, const QString &cookieDomain);
    // What the store keeps of a cookie: {"name", "domain", "path", "expiresDate"}, no value.
    static QByteArray cookieDescription(const QNetworkCookie &cookie);
    static std::optional<QNetworkCookie> cookieFromDescription(const QByteArray &description);
};
