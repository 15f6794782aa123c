/*
 * Creates, finds and deletes account rows and keeps their keychain items in step with them.
 * Creation writes the secret first and inserts the row only if that worked; deletion goes the
 * other way, noting the keys, deleting the rows and then removing the secrets. A cookie is split
 * in two: its description goes into the row and its value into the keychain, and sessionCookie
 * joins them again. The key is not stored but derived anew from the description, so cookieKey,
 * cookieDescription and cookieFromDescription must change together.
 */
#include "Accounts/Accounts.h"

#include "Accounts/AccountManagerService.h"

#include "Model/Account.h"
#include "Model/Server.h"
#include "Model/User.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Support/DataKitStrings.h"
#include "Support/ZuvoLog.h"

#include <QJsonDocument>
#include <QJsonObject>

using DataKitStrings::localized;

namespace {

// The translated text comes first, then a blank line and the keychain's own message, which is not
// translated.
ZuvoDataKitError keychainWriteFailed(const KeychainError &error)
{
    return ZuvoDataKitError::custom(
        ZuvoDataKitError::defaultTitle(),
        //% "Your credentials could not be saved in the system keychain, so you were not signed in. Make sure the keychain is unlocked and try again."
        localized(QT_TRID_NOOP("AccountManager_keychain_write_failed"),
                  "Your credentials could not be saved in the system keychain, so you were not signed in. "
                  "Make sure the keychain is unlocked and try again.")
            + QStringLiteral("\n\n") + error.message);
}

// Puts the message of each item that failed on a line of its own below the translated text.
ZuvoDataKitError keychainRemoveFailed(const QStringList &messages)
{
    return ZuvoDataKitError::custom(
        ZuvoDataKitError::defaultTitle(),
        //% "The account was removed, but its credentials could not be removed from the system keychain."
        localized(QT_TRID_NOOP("AccountManager_keychain_remove_failed"),
                  "The account was removed, but its credentials could not be removed from the system keychain.")
            + QStringLiteral("\n\n") + messages.join(u'\n'));
}

// The part common to the create functions. The row is only inserted, so the caller has to save the
// context.
Account *insertAccount(User *user, Server *server, AccountType type, ManagedObjectContext &context)
{
    Account *account = Account::insertNew(context);
    account->setUser(user);
    account->setServer(server);
    account->setType(rawValue(type));
    return account;
}

} // namespace

QString Accounts::cookieKey(const QString &cookieName, const QString &cookieDomain)
{
    return QStringLiteral("cookie:%1@%2").arg(cookieName, cookieDomain);
}

QByteArray Accounts::cookieDescription(const QNetworkCookie &cookie)
{
    QJsonObject object{{QStringLiteral("name"), QString::fromUtf8(cookie.name())},
                       {QStringLiteral("domain"), cookie.domain()},
                       {QStringLiteral("path"), cookie.path()}};
    // A cookie without an expiry date gets no "expiresDate" entry, which cookieFromDescription
    // reads back as a session cookie. The time is written in UTC, so it does not depend on the
    // local time zone.
    if (cookie.expirationDate().isValid())
        object.insert(QStringLiteral("expiresDate"), cookie.expirationDate().toUTC().toString(Qt::ISODateWithMs));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The reverse of cookieDescription. The cookie returned has an empty value, which sessionCookie
// fills in from the keychain. Text that is empty, is not a JSON object or has no name gives no
// cookie.
std::optional<QNetworkCookie> Accounts::cookieFromDescription(const QByteArray &description)
{
    if (description.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(description);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString name = object.value(QStringLiteral("name")).toString();
    if (name.isEmpty())
        return std::nullopt;
    QNetworkCookie cookie(name.toUtf8());
    cookie.setDomain(object.value(QStringLiteral("domain")).toString());
    cookie.setPath(object.value(QStringLiteral("path")).toString());
    // A missing entry reads as a null string, which parses to an invalid date, so the cookie stays
    // without expiry.
    const QDateTime expires =
        QDateTime::fromString(object.value(QStringLiteral("expiresDate")).toString(), Qt::ISODateWithMs);
    if (expires.isValid())
        cookie.setExpirationDate(expires);
    return cookie;
}

DataKitResult<Account *> Accounts::create(User *user, Server *server, const QNetworkCookie &cookie,
                                          AccountType type, ManagedObjectContext &context, KeychainStore &keychain)
{
    // A cookie without a domain takes the server's host name. The copy is used for both the key
    // and the description below; with the original in one of them, the key derived later would not
    // match the item written here.
    QNetworkCookie kept = cookie;
    if (kept.domain().isEmpty() && server)
        kept.setDomain(server->hostname());
    // Written before the insert, so a failure leaves no account in the context that would have to
    // be taken back.
    const KeychainResult<void> written =
        keychain.write(cookieKey(QString::fromUtf8(kept.name()), kept.domain()), QString::fromUtf8(kept.value()));
    if (!written)
        return keychainWriteFailed(written.error());

    Account *account = insertAccount(user, server, type, context);
    account->setCookie(cookieDescription(kept));
    account->setAuthenticationType(rawValue(AuthenticationType::cookie));
    return account;
}

DataKitResult<Account *> Accounts::create(User *user, Server *server, const QString &username,
                                          const QString &password, AccountType type, ManagedObjectContext &context,
                                          KeychainStore &keychain)
{
    // The user name alone is the key, so two accounts with the same user name share one keychain
    // item, even on different servers.
    const KeychainResult<void> written = keychain.write(username, password);
    if (!written)
        return keychainWriteFailed(written.error());

    Account *account = insertAccount(user, server, type, context);
    account->setUsername(username);
    account->setAuthenticationType(rawValue(AuthenticationType::basic));
    return account;
}

Account *Accounts::create(User *user, Server *server, const QString &, const QString &, const QDateTime &,
                          ManagedObjectContext &context)
{
    Account *account = insertAccount(user, server, AccountType::cloud, context);
    account->setAuthenticationType(rawValue(AuthenticationType::OAuth2));
    return account;
}

Server *Accounts::createServer(const QString &webProtocol, const QString &hostname, ManagedObjectContext &context)
{
    Server *server = Server::insertNew(context);
    server->setHostname(hostname);
    server->setWebProtocol(webProtocol);
    return server;
}

Server *Accounts::createServerWithId(const QString &id, const QString &name, ManagedObjectContext &context)
{
    Server *server = Server::insertNew(context);
    server->setId(id);
    server->setName(name);
    return server;
}

Account *Accounts::findFirst(ManagedObjectContext &in)
{
    auto result = in.fetch<Account>(Account::fetchRequest());
    // A failed fetch and an empty store both give null; only the log tells them apart.
    if (!result) {
        qCWarning(lcAccounts).noquote() << QStringLiteral("Account fetch failed:") << result.error().message;
        return nullptr;
    }
    return result.value().isEmpty() ? nullptr : result.value().first();
}

// The keys can be derived only from the rows, so they are collected before the delete. The secrets
// go last: if the delete fails, the accounts that remain still have theirs.
DataKitResult<void> Accounts::deleteAll(PersistentContainer &container, KeychainStore &keychain)
{
    // The secrets of the stored accounts, noted before the rows go.
    QStringList keys;
    if (ManagedObjectContext *context = container.viewContext()) {
        auto accounts = context->fetch<Account>(Account::fetchRequest());
        // Stops before anything is deleted, since without the rows the keys of their secrets would
        // be lost.
        if (!accounts) {
            qCWarning(lcAccounts).noquote() << QStringLiteral("Account fetch failed:") << accounts.error().message;
            return ZuvoDataKitError::coreData();
        }
        for (const Account *account : accounts.value()) {
            if (account->isInserted())
                continue; // the batch delete leaves unsaved accounts alone
            if (!account->username().isEmpty())
                keys.append(account->username());
            if (const auto cookie = cookieFromDescription(account->cookie()))
                keys.append(cookieKey(QString::fromUtf8(cookie->name()), cookie->domain()));
        }
    }

    const PersistenceResult<void> deleted = container.batchDelete(Account::entityName());
    if (!deleted) {
        qCWarning(lcAccounts).noquote() << QStringLiteral("Deleting the accounts failed:") << deleted.error().message;
        return ZuvoDataKitError::coreData();
    }

    QStringList failures;
    // The list may hold a key twice when accounts share a user name; the second removal succeeds,
    // because removing a missing item is no error.
    for (const QString &key : std::as_const(keys)) {
        const KeychainResult<void> removed = keychain.remove(key);
        if (!removed)
            failures.append(removed.error().message);
    }
    // An error here does not mean that the accounts still exist: the rows are already deleted.
    if (!failures.isEmpty())
        return keychainRemoveFailed(failures);
    return {};
}

// An empty optional is a success meaning there is no password; a keychain that could not be read
// gives an error instead.
KeychainResult<std::optional<QString>> Accounts::password(const Account &account, KeychainStore &keychain)
{
    const QString username = account.username();
    if (username.isNull())
        return std::optional<QString>();
    return keychain.read(username);
}

// Has three outcomes: an error when the keychain read fails, an empty optional when the
// description or the value is missing, and otherwise the complete cookie.
KeychainResult<std::optional<QNetworkCookie>> Accounts::sessionCookie(const Account &account, KeychainStore &keychain)
{
    std::optional<QNetworkCookie> cookie = cookieFromDescription(account.cookie());
    if (!cookie)
        return std::optional<QNetworkCookie>();
    const auto value = keychain.read(cookieKey(QString::fromUtf8(cookie->name()), cookie->domain()));
    if (!value)
        return value.error();
    if (!value.value())
        return std::optional<QNetworkCookie>();
    cookie->setValue(value.value()->toUtf8());
    return cookie;
}

// Returns at the first failure, so the cookie value is not tried when removing the password fails.
// signOut and deleteAll go on and collect the failures instead.
KeychainResult<void> Accounts::removeSecrets(const Account &account, KeychainStore &keychain)
{
    if (!account.username().isEmpty()) {
        const KeychainResult<void> removed = keychain.remove(account.username());
        if (!removed)
            return removed;
    }
    if (const auto cookie = cookieFromDescription(account.cookie()))
        return keychain.remove(cookieKey(QString::fromUtf8(cookie->name()), cookie->domain()));
    return {};
}

// Follows currentAccount(), so it belongs to the thread of the account's context.
User *Accounts::currentUser(const AccountManagerService *accounts)
{
    Account *account = accounts ? accounts->currentAccount() : nullptr;
    return account ? account->user() : nullptr;
}
