// The log of the store is copied back into the file by a thread of its own while the
// writer goes on: the log stays short and every committed row is kept.
#include "Persistence/StoreCheckpointer.h"
#include "Persistence/StoreConnection.h"
#include "ShopModel.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

template <class F>
bool waitFor(F condition, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(2);
    }
    return true;
}

TEST(StoreCheckpointer, CopiesTheLogBackWhileTheWriterGoesOnAndLosesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Shop.sqlite"));
    ASSERT_TRUE(StoreSchema::create(path, shopModel(), 5000).ok());

    StoreConnection writer;
    ASSERT_TRUE(writer.open(path, 5000).ok());
    auto checkpointer = std::make_unique<StoreCheckpointer>();
    ASSERT_TRUE(checkpointer->open(path, 5000).ok());
    checkpointer->serve(writer);

    // Each commit puts some 100 pages in the log: every tenth or so makes a checkpoint
    // due. Between commits the writer does other work (here: waits till none is running),
    // so that the log starts over after each.
    constexpr int commits = 60, rowsPerCommit = 25, payloadBytes = 16384;
    qint64 largestLog = 0;
    qint64 rowId = 0;
    for (int c = 0; c < commits; ++c) {
        ASSERT_TRUE(writer.exec("BEGIN IMMEDIATE")) << qPrintable(writer.lastError());
        for (int r = 0; r < rowsPerCommit; ++r)
            ASSERT_TRUE(writer.exec(QStringLiteral("INSERT INTO Ticket (Z_PK, id, payload) VALUES (%1, %1, randomblob(%2))")
                                        .arg(++rowId)
                                        .arg(payloadBytes)))
                << qPrintable(writer.lastError());
        ASSERT_TRUE(writer.exec("COMMIT")) << qPrintable(writer.lastError());
        largestLog = std::max(largestLog, QFileInfo(path + QStringLiteral("-wal")).size());
        ASSERT_TRUE(waitFor([&] { return checkpointer->isIdle(); })) << "commit " << c;
    }
    // Without the copies the log would hold all of some 6,000 pages.
    EXPECT_GE(checkpointer->checkpointsRun(), 4);
    const qint64 logPages = largestLog / (4096 + 24);
    EXPECT_LT(logPages, 2 * StoreCheckpointer::pagesPerCheckpoint);

    writer.close();
    checkpointer.reset();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), sum(length(payload)), max(id) FROM Ticket", -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(s, 0), rowId);
    EXPECT_EQ(sqlite3_column_int64(s, 1), rowId * payloadBytes);
    EXPECT_EQ(sqlite3_column_int64(s, 2), rowId);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

} // namespace
