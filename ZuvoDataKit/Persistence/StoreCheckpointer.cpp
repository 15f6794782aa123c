#include "Persistence/StoreCheckpointer.h"

#include <QThread>

#include <sqlite3.h>

StoreCheckpointer::~StoreCheckpointer()
{
    close();
}

PersistenceResult<void> StoreCheckpointer::open(const QString &path, int busyTimeoutMs)
{
    close();
    auto opened = m_connection.open(path, busyTimeoutMs);
    if (!opened.ok())
        return opened;
    // It reads the log and writes the file, but never pages through tables.
    m_connection.exec("PRAGMA cache_size=16");
    m_stopping = false;
    m_requested = false;
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("ZuvoStoreCheckpoint"));
    m_thread->start();
    return {};
}

void StoreCheckpointer::close()
{
    if (m_thread) {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_connection.close();
}

void StoreCheckpointer::serve(StoreConnection &connection)
{
    if (connection.isOpen() && m_thread)
        sqlite3_wal_hook(connection.handle(), &StoreCheckpointer::logCommitted, this);
}

int StoreCheckpointer::checkpointsRun() const
{
    std::lock_guard lock(m_mutex);
    return m_checkpoints;
}

bool StoreCheckpointer::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return !m_requested && !m_running;
}

// Called by SQLite on the committing connection's thread after each commit, with the
// pages now in the log. (Setting this hook turns off the connection's own checkpoints.)
int StoreCheckpointer::logCommitted(void *checkpointer, sqlite3 *db, const char *database, int pages)
{
    if (pages >= 4 * pagesPerCheckpoint)
        sqlite3_wal_checkpoint_v2(db, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else if (pages >= pagesPerCheckpoint)
        static_cast<StoreCheckpointer *>(checkpointer)->request();
    return SQLITE_OK;
}

void StoreCheckpointer::request()
{
    {
        std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_one();
}

void StoreCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        if (m_stopping)
            return;
        m_requested = false;
        m_running = true;
        lock.unlock();
        // Passive: copies what no reader still needs, never waits for a lock or holds up
        // a writer. What it cannot copy yet goes with the next one.
        sqlite3_wal_checkpoint_v2(m_connection.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        m_running = false;
        ++m_checkpoints;
    }
}
