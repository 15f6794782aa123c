/*
 * Turns the asynchronous jobs of QtKeychain into calls that return a result. Each operation
 * creates a job, sets its key, lets runToCompletion wait for it in a local event loop, and
 * translates the job's error into a KeychainError. A missing entry counts as success for read and
 * remove. While a call waits, the calling thread goes on handling timers and queued signals, so
 * other code may run before the call returns.
 */
#include "Accounts/QtKeychainStore.h"

#include "Support/ZuvoLog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

// The word in what completes the message, as in: Keychain read of "user1" failed. The key appears
// in the text, the secret does not.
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

// Starts the job and waits for its answer. False when there is no application object
// (without which no job can run) or the keychain did not answer in time; a job that timed
// out is left to delete itself whenever it finishes.
bool runToCompletion(QKeychain::Job *job, int timeoutMilliseconds)
{
    if (!QCoreApplication::instance())
        return false;
    // By default a job deletes itself after finishing; the caller still has to read its error and
    // text.
    job->setAutoDelete(false);
    // Without a keychain backend the job fails instead of storing the secret as plain text.
    job->setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With the loop as context the connection ends when this function returns, so a job finishing
    // late cannot write to the local variables captured here.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job->start();
    // A job may finish inside start(). Its quit() would then come before exec() and be lost, and
    // the loop would run until the timeout.
    if (!finished) {
        timer.start(timeoutMilliseconds);
        // Clicks and key presses are held back, so the user cannot start another action during the
        // wait.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished)
        job->setAutoDelete(true);
    return finished;
}

// Covers both reasons for which runToCompletion returns false, so the message names both.
KeychainError notAnswered(const QString &key)
{
    return KeychainError{KeychainError::Code::NoBackendAvailable,
                         QStringLiteral("Keychain did not answer for \"%1\" (no application object, or no "
                                        "keychain service responding)")
                             .arg(key)};
}

// Owns a finished job; a job that timed out deletes itself.
template <class Job>
struct JobHolder
{
    Job *job;
    bool finished = false;
    ~JobHolder()
    {
        if (finished)
            delete job;
    }
};

} // namespace

QtKeychainStore::QtKeychainStore(QString service, int timeoutMilliseconds)
    : m_service(std::move(service)), m_timeoutMilliseconds(timeoutMilliseconds)
{
}

KeychainResult<std::optional<QString>> QtKeychainStore::read(const QString &key)
{
    JobHolder<QKeychain::ReadPasswordJob> holder{new QKeychain::ReadPasswordJob(m_service)};
    holder.job->setKey(key);
    holder.finished = runToCompletion(holder.job, m_timeoutMilliseconds);
    if (!holder.finished)
        return notAnswered(key);
    // Tested before the general error check, so a key without an item is neither logged nor
    // reported as a failure.
    if (holder.job->error() == QKeychain::EntryNotFound)
        return std::optional<QString>();
    if (holder.job->error() != QKeychain::NoError) {
        KeychainError error = errorOf(*holder.job, "read");
        qCWarning(lcAccounts).noquote() << error.message;
        return error;
    }
    return std::optional<QString>(holder.job->textData());
}

KeychainResult<void> QtKeychainStore::write(const QString &key, const QString &value)
{
    JobHolder<QKeychain::WritePasswordJob> holder{new QKeychain::WritePasswordJob(m_service)};
    holder.job->setKey(key);
    holder.job->setTextData(value);
    holder.finished = runToCompletion(holder.job, m_timeoutMilliseconds);
    if (!holder.finished)
        return notAnswered(key);
    if (holder.job->error() != QKeychain::NoError) {
        KeychainError error = errorOf(*holder.job, "write");
        qCWarning(lcAccounts).noquote() << error.message;
        return error;
    }
    return {};
}

KeychainResult<void> QtKeychainStore::remove(const QString &key)
{
    JobHolder<QKeychain::DeletePasswordJob> holder{new QKeychain::DeletePasswordJob(m_service)};
    holder.job->setKey(key);
    holder.finished = runToCompletion(holder.job, m_timeoutMilliseconds);
    if (!holder.finished)
        return notAnswered(key);
    // A missing entry already is the state the caller wants, so removing the same key twice
    // succeeds.
    if (holder.job->error() != QKeychain::NoError && holder.job->error() != QKeychain::EntryNotFound) {
        KeychainError error = errorOf(*holder.job, "removal");
        qCWarning(lcAccounts).noquote() << error.message;
        return error;
    }
    return {};
}
