#pragma once

#include "Accounts/AccountType.h"
#include "Accounts/KeychainStore.h"

#include <QNetworkCookie>
#include <QString>

#include <optional>

class Account;
class ManagedObjectContext;

// Everything a request needs of the signed-in account, read in one step so that a
// request built on an operation thread never mixes two accounts (say the user name of
// one and the password of the next) while the main thread switches accounts.
struct CurrentAccountValues
{
    QString webProtocol = QStringLiteral("https://");
    std::optional<QString> hostname;
    std::optional<QString> username;
    std::optional<QString> password;
    std::optional<AccountType> accountType;
    std::optional<AuthenticationType> authenticationType;
    // The session cookie of a cookie account (name, value, domain, path, expiry), the
    // value read back from the keychain. Qt has no process-wide cookie storage, so the
    // client sends it itself (as a "Cookie" header or through its cookie jar); absent for
    // Basic accounts and when the keychain holds no value.
    std::optional<QNetworkCookie> sessionCookie;

    bool operator==(const CurrentAccountValues &) const = default;
};

// The signed-in account as the REST client and the application see it. Every getter is
// safe to call from any thread; setCurrentAccount, currentAccount and findFirstAccount
// belong to the thread of the account's context (the main thread).
class AccountManagerService
{
public:
    virtual ~AccountManagerService() = default;

    // The account object itself; it belongs to the main context, so only the main thread
    // may use it. Null when no account is current.
    virtual Account *currentAccount() const = 0;

    // One consistent copy of all values below. Implementations make this atomic with
    // respect to setCurrentAccount.
    virtual CurrentAccountValues currentAccountValues() const = 0;

    // Single values, each read from currentAccountValues() by default.
    virtual QString currentAccountWebProtocol() const { return currentAccountValues().webProtocol; }
    virtual std::optional<QString> currentAccountHostname() const { return currentAccountValues().hostname; }
    virtual std::optional<QString> currentAccountUsername() const { return currentAccountValues().username; }
    virtual std::optional<QString> currentAccountPassword() const { return currentAccountValues().password; }
    virtual std::optional<AccountType> currentAccountType() const { return currentAccountValues().accountType; }
    virtual std::optional<AuthenticationType> currentAuthenticationType() const
    {
        return currentAccountValues().authenticationType;
    }
    virtual std::optional<QNetworkCookie> currentAccountSessionCookie() const
    {
        return currentAccountValues().sessionCookie;
    }

    // The first stored account of the context, or null.
    virtual Account *findFirstAccount(ManagedObjectContext &context) = 0;

    // Makes the account current and copies its connection data (server, user name,
    // password and session cookie from the keychain, types). Every value is overwritten,
    // so nothing of a previous account survives; null makes no account current.
    virtual void setCurrentAccount(Account *account) = 0;

    // Sign-out: removes the current account's secrets from the keychain (password, session
    // cookie value) and makes no account current. A keychain failure is returned; the
    // account is no longer current either way.
    virtual KeychainResult<void> signOut()
    {
        setCurrentAccount(nullptr);
        return {};
    }
};
