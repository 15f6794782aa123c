#pragma once

#include "Accounts/KeychainStore.h"

// The platform keychain through QtKeychain: Secret Service on Linux, the Keychain on macOS,
// the credential store on Windows. Calls block the calling thread until the keychain
// answers (it runs a local event loop meanwhile). The plain-text fallback of QtKeychain
// stays off: without a keychain, calls fail.
class QtKeychainStore final : public KeychainStore
{
public:
    // A call that gets no answer within the time-out (the keychain may be showing an
    // unlock prompt) fails.
    explicit QtKeychainStore(QString service = defaultServiceName(), int timeoutMilliseconds = 120000);

    QString service() const override { return m_service; }
    KeychainResult<std::optional<QString>> read(const QString &key) override;
    KeychainResult<void> write(const QString &key, const QString &value) override;
    KeychainResult<void> remove(const QString &key) override;

private:
    QString m_service;
    int m_timeoutMilliseconds;
};
