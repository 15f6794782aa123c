// Checkpoints of the store's log, made on a thread apart from the connections that commit.
#include "Persistence/StoreConnection.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct Log
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("store.sqlite"));
    StoreConnection connection;

    void open()
    {
        ASSERT_TRUE(connection.open(path, 1000, true).ok());
        ASSERT_TRUE(connection.exec("PRAGMA journal_mode=WAL"));
        ASSERT_TRUE(connection.exec("CREATE TABLE t (x BLOB)"));
    }
    // One commit of about 64 KB: 16 pages of the log.
    void commit()
    {
        ASSERT_TRUE(connection.exec("INSERT INTO t VALUES (randomblob(65536))"));
    }
    qint64 storeFileSize() const { return QFileInfo(path).size(); }
};

// In WAL mode the store file grows only by checkpoints: it grows here while the only
// connection that commits has handed its checkpoints over.
TEST(StoreCheckpoints, CommitsPastTheLimitGoBackIntoTheStoreFileInTheBackground)
{
    Log log;
    log.open();
    StoreCheckpointer checkpointer(log.path, 32);
    log.connection.checkpointIn(&checkpointer);
    const qint64 before = log.storeFileSize();
    log.commit(); // below the limit: nothing is asked for
    QTest::qWait(100);
    EXPECT_EQ(log.storeFileSize(), before);
    for (int i = 0; i < 8; ++i)
        log.commit();
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.storeFileSize() >= before + 9 * 65536; }, 5000))
        << log.storeFileSize();
}

// A checkpointer that goes while asked for more loses nothing: every commit reads back.
TEST(StoreCheckpoints, ACheckpointerThatGoesMeanwhileLeavesEveryCommitReadable)
{
    Log log;
    log.open();
    {
        StoreCheckpointer checkpointer(log.path, 1);
        log.connection.checkpointIn(&checkpointer);
        for (int i = 0; i < 20; ++i)
            log.commit();
        log.connection.checkpointIn(nullptr);
    }
    log.connection.close();
    ASSERT_TRUE(log.connection.open(log.path, 1000).ok());
    sqlite3_stmt *count = log.connection.statement(QStringLiteral("SELECT count(*) FROM t"));
    ASSERT_NE(count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 20);
    sqlite3_reset(count);
}

} // namespace
