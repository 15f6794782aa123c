#pragma once

#include "Support/Result.h"

#include <QString>

#include <optional>

// Why a keychain call failed, in words fit for a log or an error sheet. Never holds the
// secret itself.
struct KeychainError
{
    enum class Code { AccessDenied, NoBackendAvailable, Other };

    Code code = Code::Other;
    QString message;
};

template <class T>
using KeychainResult = Result<T, KeychainError>;

// The keychain seam: the secrets of one service (the application), each under a key.
// Implementations: QtKeychainStore (the platform keychain, Secret Service on Linux) and
// InMemoryKeychainStore for tests. A call that fails says so; nothing is dropped quietly.
class KeychainStore
{
public:
    virtual ~KeychainStore() = default;

    virtual QString service() const = 0;
    // The text under the key; none when there is no such item.
    virtual KeychainResult<std::optional<QString>> read(const QString &key) = 0;
    // Afterwards a read of the key gives the value.
    virtual KeychainResult<void> write(const QString &key, const QString &value) = 0;
    // Removes the item; removing an item that is not there succeeds.
    virtual KeychainResult<void> remove(const QString &key) = 0;

    // The application's identifier ("com.kestrelvale.Zuvo" for the organisation domain
    // "kestrelvale.com" and the application "Zuvo"), or "com.kestrelvale.Zuvo" when the
    // application has set no domain or name.
    static QString defaultServiceName();
};
