/*
 * Gives tests a store in a temporary folder, with helpers to write it, reopen it, read it and wait
 * for it. SetUp() opens the container, a test changes objects through view() or background() and
 * saves, and then open() builds a new container on the same file so that reads come from disk.
 * scalar() goes past the contexts to the file, so it sees committed data and no unsaved changes.
 * TicketValues writes a set of values to a ticket and later compares a ticket with it.
 */
#pragma once

#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Person.h"
#include "ShopModel.h"
#include "Tag.h"
#include "Team.h"
#include "Ticket.h"
#include "TicketLink.h"
#include "TicketNote.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

// The statements the context's connection runs while the work runs.
inline QStringList statementsDuring(ManagedObjectContext &context, const std::function<void()> &work)
{
    QStringList statements;
    // SQLite passes the SQL with its placeholders unexpanded, so bound values do not show in the
    // list.
    sqlite3_trace_v2(
        context.databaseHandle(), SQLITE_TRACE_STMT,
        [](unsigned, void *list, void *, void *text) {
            static_cast<QStringList *>(list)->append(QString::fromUtf8(static_cast<const char *>(text)));
            return 0;
        },
        &statements);
    work();
    // The trace holds a pointer to the local list, so it has to end before the function returns.
    sqlite3_trace_v2(context.databaseHandle(), 0, nullptr, nullptr);
    return statements;
}

// A value of each attribute type of a ticket: set on a new ticket, and expected of one read.
struct TicketValues
{
    qint64 id;
    qint32 level;
    double estimate;
    float weight;
    bool flagged;
    QString summary;
    QDateTime createdAt;
    QByteArray payload;
    // Null unless given, so an initializer may leave it out, and expectOf() then expects a null
    // key.
    QString key = QString();

    void setOn(Ticket *t) const
    {
        t->setId(id);
        t->setLevel(level);
        t->setEstimate(estimate);
        t->setWeight(weight);
        t->setFlagged(flagged);
        t->setSummary(summary);
        t->setCreatedAt(createdAt);
        t->setPayload(payload);
        t->setKey(key);
    }

    void expectOf(const Ticket *t) const
    {
        EXPECT_EQ(t->id(), id);
        EXPECT_EQ(t->level(), level);
        EXPECT_EQ(t->estimate(), estimate);
        EXPECT_EQ(t->weight(), weight);
        EXPECT_EQ(t->flagged(), flagged);
        EXPECT_EQ(t->summary(), summary);
        // QString compares a null and an empty text as equal, so null is checked on its own.
        EXPECT_EQ(t->summary().isNull(), summary.isNull());
        EXPECT_EQ(t->createdAt(), createdAt);
        // Equal date-times may differ in time spec, so a valid one must also come back as UTC. For
        // an invalid one the spec is compared with itself and sets no demand.
        EXPECT_EQ(t->createdAt().timeSpec(), createdAt.isValid() ? Qt::UTC : t->createdAt().timeSpec());
        EXPECT_EQ(t->payload(), payload);
        EXPECT_EQ(t->payload().isNull(), payload.isNull());
        EXPECT_EQ(t->key(), key);
        EXPECT_EQ(t->key().isNull(), key.isNull());
    }
};

// A store in a temporary folder, with helpers to reopen it and to read it behind the
// object layer's back.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        open();
    }

    QString path() const { return m_dir.filePath(QStringLiteral("Shop.sqlite")); }

    // Destroys the old container before the new one is built, since a plain assignment would have
    // both on the file for a moment. Call view() and background() again afterwards, as they then
    // lead to the new container's contexts.
    void open()
    {
        m_container.reset();
        m_container = std::make_unique<PersistentContainer>(shopModel(), path());
        auto loaded = m_container->load();
        ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error().message);
    }

    PersistentContainer &container() { return *m_container; }
    ManagedObjectContext &view() { return *m_container->viewContext(); }
    ManagedObjectContext &background() { return *m_container->backgroundContext(); }

    // A failed assertion leaves this helper but not the test that called it.
    void save(ManagedObjectContext &context)
    {
        auto result = context.save();
        ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
    }

    // Reads one number straight from the file, on a connection of its own.
    qint64 scalar(const QString &sql)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *s = nullptr;
        // Also what a failed query returns, beside the recorded failure.
        qint64 value = -1;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int64(s, 0);
        else
            ADD_FAILURE() << "query failed: " << qPrintable(sql) << ": " << sqlite3_errmsg(db);
        // The statement goes first, because SQLite refuses to close a connection with an
        // unfinalized one.
        sqlite3_finalize(s);
        sqlite3_close(db);
        return value;
    }

    template <class T>
    QList<T *> all(ManagedObjectContext &context, QList<SortDescriptor> sort = {})
    {
        FetchRequest request(T::entityName());
        request.setSortDescriptors(sort);
        auto result = context.fetch<T>(request);
        EXPECT_TRUE(result.ok()) << qPrintable(result.ok() ? QString() : result.error().message);
        return result.ok() ? result.value() : QList<T *>();
    }

    // Runs the event loop until the condition holds or the time is up.
    template <class F>
    bool waitFor(F condition, int ms = 5000)
    {
        // The condition is tested before the clock, so one that already holds succeeds without
        // running events.
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return true;
    }

    // Lets every queued call and notification of this turn run.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Declared before the container and so destroyed after it: the store is closed by the time its
    // folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
};
