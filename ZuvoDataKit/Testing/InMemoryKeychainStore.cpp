/*
 * Keeps keychain items in a hash in memory and can be told to fail reads, writes or removals
 * separately. Each operation takes the same mutex, so the items, the read counter and the failure
 * switches can be used from several threads. A switch stays in force until it is set back.
 */
#include "Testing/InMemoryKeychainStore.h"

#include <QMutexLocker>

namespace {
KeychainError failure(const char *what, const QString &key)
{
    // Both values go into one arg() call, so a key that itself contains "%1" is not substituted
    // again.
    return KeychainError{KeychainError::Code::Other,
                         QStringLiteral("Keychain %1 of \"%2\" failed (test keychain)").arg(QLatin1String(what), key)};
}
} // namespace

InMemoryKeychainStore::InMemoryKeychainStore(QString service) : m_service(std::move(service)) {}

KeychainResult<std::optional<QString>> InMemoryKeychainStore::read(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // Counted before the failure check, so refused reads and reads of absent keys count too.
    ++m_readCount;
    if (m_failsReads)
        return failure("read", key);
    const auto it = m_items.constFind(key);
    // An absent key is a successful read holding no value, not an error.
    if (it == m_items.constEnd())
        return std::optional<QString>();
    return std::optional<QString>(*it);
}

KeychainResult<void> InMemoryKeychainStore::write(const QString &key, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    // Checked before the insert, so a refused write leaves the previous value in place.
    if (m_failsWrites)
        return failure("write", key);
    m_items.insert(key, value);
    return {};
}

KeychainResult<void> InMemoryKeychainStore::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (m_failsRemovals)
        return failure("removal", key);
    // Removing a key that is not there also succeeds.
    m_items.remove(key);
    return {};
}

QHash<QString, QString> InMemoryKeychainStore::items() const
{
    QMutexLocker lock(&m_mutex);
    // The caller gets a snapshot; later writes to the store do not change it.
    return m_items;
}

int InMemoryKeychainStore::readCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_readCount;
}

void InMemoryKeychainStore::setFailsReads(bool fails)
{
    QMutexLocker lock(&m_mutex);
    m_failsReads = fails;
}

void InMemoryKeychainStore::setFailsWrites(bool fails)
{
    QMutexLocker lock(&m_mutex);
    m_failsWrites = fails;
}

void InMemoryKeychainStore::setFailsRemovals(bool fails)
{
    QMutexLocker lock(&m_mutex);
    m_failsRemovals = fails;
}
