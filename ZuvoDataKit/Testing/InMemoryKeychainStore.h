#pragma once

#include "Accounts/KeychainStore.h"

#include <QHash>
#include <QMutex>

// A keychain in memory, for tests: items per service and key, and failures on request.
// Safe to call from several threads.
class InMemoryKeychainStore final : public KeychainStore
{
public:
    explicit InMemoryKeychainStore(QString service = defaultServiceName());

    QString service() const override { return m_service; }
    KeychainResult<std::optional<QString>> read(const QString &key) override;
    KeychainResult<void> write(const QString &key, const QString &value) override;
    KeychainResult<void> remove(const QString &key) override;

    // What the store holds, and how often it was asked.
    QHash<QString, QString> items() const;
    int readCount() const;

    // Make the next calls of a kind fail (until set back to false).
    void setFailsReads(bool fails);
    void setFailsWrites(bool fails);
    void setFailsRemovals(bool fails);

private:
    QString m_service;
    mutable QMutex m_mutex;
    QHash<QString, QString> m_items;
    int m_readCount = 0;
    bool m_failsReads = false;
    bool m_failsWrites = false;
    bool m_failsRemovals = false;
};
