#pragma once

#include "Persistence/PersistenceError.h"
#include "Persistence/StoreConnection.h"

#include <QString>

#include <condition_variable>
#include <mutex>

class QThread;
struct sqlite3;

// Copies the store's write-ahead log back into the file on a thread of its own. A
// connection it serves no longer does that in the commit that filled the log: the commit
// returns at once and the copy (with its syncs) runs beside the next one's work. What a
// commit guarantees does not change: it is in the log, synced as before.
class StoreCheckpointer
{
public:
    // Log pages after which a checkpoint is due (SQLite's own default).
    static constexpr int pagesPerCheckpoint = 1000;

    StoreCheckpointer() = default;
    ~StoreCheckpointer();
    StoreCheckpointer(const StoreCheckpointer &) = delete;
    StoreCheckpointer &operator=(const StoreCheckpointer &) = delete;

    PersistenceResult<void> open(const QString &path, int busyTimeoutMs);
    // Stops the thread and closes its connection; the served connections checkpoint
    // themselves again. Before the checkpointer goes, and before serve() runs again.
    void close();
    // Hands the connection's checkpoints to this thread. Should the log grow much longer
    // all the same (the thread behind), the connection checkpoints itself as before.
    void serve(StoreConnection &connection);

    // For tests: checkpoints run so far by the thread, and whether none is due or running.
    int checkpointsRun() const;
    bool isIdle() const;

private:
    static int logCommitted(void *checkpointer, sqlite3 *db, const char *database, int pages);
    void request();
    void run();

    StoreConnection m_connection;
    QThread *m_thread = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_running = false;
    bool m_stopping = false;
    int m_checkpoints = 0;
};
