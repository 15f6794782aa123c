#include "QtKeychainStore.h"

#include "ZuvoLog.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

KeychainError errorOf(const QKeychain::Job &job, const char *what)
{
    KeychainError error;
    switch (job.error()) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        error.code = KeychainError::Code::AccessDenied;
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        error.code = KeychainError::Code::NoBackendAvailable;
        break;
    default:
        error.code = KeychainError::Code::Other;
        break;
    }
    error.message = QStringLiteral("Keychain %1 of \"%2\" failed: %3")
                        .arg(QLatin1String(what), job.key(), job.errorString());
    return error;
}

// Starts the job and waits for its answer; false when there is no application object,
// without which no job can run.
bool runToCompletion(QKeychain::Job &job)
{
    if (!QCoreApplication::instance())
        return false;
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

KeychainError noApplication()
{
    return KeychainError{KeychainError::Code::NoBackendAvailable,
                         QStringLiteral("Keychain unavailable: no application object")};
}

} // namespace

QtKeychainStore::QtKeychainStore(QString service) : m_service(std::move(service)) {}

KeychainResult<std::optional<QString>> QtKeychainStore::read(const QString &key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    if (!runToCompletion(job))
        return noApplication();
    if (job.error() == QKeychain::EntryNotFound)
        return std::optional<QString>();
    if (job.error() != QKeychain::NoError) {
        KeychainError error = errorOf(job, "read");
        qCWarning(zuvoLog).noquote() << error.message;
        return error;
    }
    return std::optional<QString>(job.textData());
}

KeychainResult<void> QtKeychainStore::write(const QString &key, const QString &value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    if (!runToCompletion(job))
        return noApplication();
    if (job.error() != QKeychain::NoError) {
        KeychainError error = errorOf(job, "write");
        qCWarning(zuvoLog).noquote() << error.message;
        return error;
    }
    return {};
}

KeychainResult<void> QtKeychainStore::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    if (!runToCompletion(job))
        return noApplication();
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
        KeychainError error = errorOf(job, "removal");
        qCWarning(zuvoLog).noquote() << error.message;
        return error;
    }
    return {};
}
