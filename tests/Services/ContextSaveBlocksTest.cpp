// The blocks that save a context only when it has changes, and never keep it alive.
#include "Model/Issue.h"
#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Services/ContextSaveBlocks.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Kept in a function because a Qt message handler is a plain function pointer and cannot capture a
// list of the test's.
QStringList &logLines()
{
    static QStringList lines;
    return lines;
}

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines().append(message);
}

class ContextSaveBlocks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        container = std::make_unique<PersistentContainer>(
            zuvoModel(), m_dir.filePath(QStringLiteral("store.sqlite")));
        ASSERT_TRUE(container->load().ok());
    }

    ManagedObjectContext &main() { return *container->viewContext(); }

    // Leaves the context without changes, so whatever a test sets afterwards is the one thing
    // pending. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    Issue *savedIssue(qint64 id)
    {
        Issue *issue = Issue::create(id, main());
        issue->setSummary(QStringLiteral("old"));
        EXPECT_TRUE(main().save().ok());
        return issue;
    }

    // Changes the issue's summary in the worker context and saves it there, before the
    // main context has merged that save: a main save of the same value then fails.
    void changeInWorkerBeforeTheMerge(qint64 id)
    {
        ManagedObjectContext *worker = container->backgroundContext();
        // Blocks until the worker has saved, so the conflict is in place when this returns.
        worker->performAndWait([&] {
            auto found = Issue::find(id, *worker);
            // Two checks: the lookup succeeded, and it found an issue.
            ASSERT_TRUE(found && found.value());
            found.value()->setSummary(QStringLiteral("worker"));
            ASSERT_TRUE(worker->save().ok());
        });
    }

    std::unique_ptr<PersistentContainer> container;

private:
    QTemporaryDir m_dir;
};

TEST_F(ContextSaveBlocks, SaveOnlyAContextWithChanges)
{
    Issue *issue = savedIssue(1);
    QSignalSpy saves(&main(), &ManagedObjectContext::didSave);

    // Nothing is pending yet, so neither block may save. Each of the two later changes then adds
    // exactly one save, giving 1 and 2.
    saveWeakContextIfChanged (&main())();
    saveWeakObjectContextIfChanged(issue)();
    EXPECT_EQ(saves.count(), 0);

    issue->setSummary(QStringLiteral("new"));
    saveWeakContextIfChanged (&main())();
    EXPECT_EQ(saves.count(), 1);
    EXPECT_FALSE(main().hasChanges());

    issue->setSummary(QStringLiteral("newer"));
    saveWeakObjectContextIfChanged(issue)();
    EXPECT_EQ(saves.count(), 2);
    EXPECT_FALSE(main().hasChanges());
}

TEST_F(ContextSaveBlocks, ABlockQueuedOnTheContextRunsThereLater)
{
    Issue *issue = savedIssue(1);
    issue->setSummary(QStringLiteral("new"));
    main().perform(saveWeakContextIfChanged(&main()));
    // Still unsaved here, since the block is queued and has to wait for the event loop.
    EXPECT_TRUE(main().hasChanges());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main().hasChanges(); }, 2000));
}

TEST_F(ContextSaveBlocks, ABlockWhoseContextIsGoneDoesNothing)
{
    Issue *issue = savedIssue(1);
    issue->setSummary(QStringLiteral("new"));
    const auto contextBlock = saveWeakContextIfChanged(&main());
    const auto objectBlock = saveWeakObjectContextIfChanged(issue);
    // Destroys the context and its objects with it. The blocks pass by returning without touching
    // either, so there is nothing to compare afterwards.
    container.reset();
    contextBlock();
    objectBlock();
}

TEST_F(ContextSaveBlocks, ABlockWhoseObjectWasDiscardedSavesNothing)
{
    Issue *discarded = Issue::create(2, main());
    const auto discardedBlock = saveWeakObjectContextIfChanged(discarded);
    // The object goes before its block runs, while the context stays alive with another issue's
    // change pending. The block must not fall back to saving that context.
    main().deleteObject(discarded);
    Issue *other = savedIssue(3);
    other->setSummary(QStringLiteral("unsaved"));
    QSignalSpy saves(&main(), &ManagedObjectContext::didSave);
    discardedBlock();
    EXPECT_EQ(saves.count(), 0);
    EXPECT_TRUE(main().hasChanges());
}

TEST_F(ContextSaveBlocks, AFailedSaveIsLoggedAndLeavesTheChangesForTheNextSave)
{
    for (const bool objectBlock : { false, true }) {
        SCOPED_TRACE(objectBlock ? "object" : "context");
        // A separate id per round, so the second starts from a new issue and not from the row the
        // first one left in conflict.
        const qint64 id = objectBlock ? 2 : 1;
        Issue *issue = savedIssue(id);
        changeInWorkerBeforeTheMerge(id);
        // The store now holds "worker" while this context last saw "old", so saving "main"
        // conflicts.
        issue->setSummary(QStringLiteral("main"));
        const auto block
            = objectBlock ? saveWeakObjectContextIfChanged(issue) : saveWeakContextIfChanged(&main());

        logLines().clear();
        // Installed around the one call, so that the single expected line can only come from the
        // block, and restored before the checks can print anything.
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        block();
        qInstallMessageHandler(previous);
        EXPECT_EQ(logLines().size(), 1) << qPrintable(logLines().join(QLatin1Char('\n')));
        EXPECT_TRUE(main().hasChanges());
        EXPECT_EQ(issue->summary(), QStringLiteral("main"));

        // Once the worker's save has merged, the next save writes the pending change.
        QTest::qWait(20);
        QCoreApplication::processEvents();
        // The same block runs a second time, which shows that a failure does not use it up. The
        // pending "main" wins over the merged "worker".
        block();
        EXPECT_FALSE(main().hasChanges());
        EXPECT_EQ(issue->summary(), QStringLiteral("main"));
    }
}

} // namespace
