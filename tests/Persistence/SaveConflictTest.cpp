// Saves of the two contexts on the same objects: a save writes only what it changed, and
// a save of a value the other context saved since this one read it fails.
#include "StoreFixture.h"

#include <QSemaphore>

#include <atomic>
#include <random>

namespace {

// Adds helpers that put the saves of the two contexts in a fixed order, so that a test decides
// whether a merge has arrived before the next save.
class SaveConflicts : public StoreFixture
{
protected:
    // Runs first on the worker, then meanwhile on the main thread, then on the worker
    // again, without a turn of the worker's event loop in between: the merge of what the
    // main thread saves meanwhile has not reached the worker when it goes on.
    void workerAround(const std::function<void()> &first, const std::function<void()> &meanwhile,
                      const std::function<void()> &then)
    {
        // The turn passes from worker to main thread and back. The block captures these and the
        // callbacks by reference, so waiting for the last one also keeps them alive until then()
        // has run.
        QSemaphore firstDone, meanwhileDone, thenDone;
        background().perform([&] {
            first();
            firstDone.release();
            // Holds the worker thread inside this one block; a merge queued for it meanwhile has
            // to wait until the block returns.
            meanwhileDone.acquire();
            then();
            thenDone.release();
        });
        // Gives up after five seconds instead of hanging. A failed ASSERT leaves only this
        // function, not the calling test, so callers check for themselves that their last step
        // ran.
        ASSERT_TRUE(firstDone.tryAcquire(1, 5000));
        meanwhile();
        meanwhileDone.release();
        ASSERT_TRUE(thenDone.tryAcquire(1, 5000));
    }

    // Inserts and saves through the view context. The id is taken after the save, as tests put its
    // rowId into SQL.
    ObjectId savedTicket(const QString &summary, int level)
    {
        auto *t = Ticket::insertNew(view());
        t->setKey(QStringLiteral("K-1"));
        t->setSummary(summary);
        t->setLevel(level);
        save(view());
        return t->objectID();
    }

    // Left unsaved: the caller's next save stores the person along with the ticket. The account id
    // tells the two owners apart in SQL.
    static Person *person(ManagedObjectContext &context, const char *accountId)
    {
        auto *p = Person::insertNew(context);
        p->setAccountId(QString::fromLatin1(accountId));
        return p;
    }

    // For use inside blocks of the background context only, and with the id of a stored ticket, as
    // callers use the result unchecked.
    Ticket *onWorker(const ObjectId &id) { return static_cast<Ticket *>(background().existingObject(id)); }
};

TEST_F(SaveConflicts, AMainSaveBeforeTheMergeKeepsWhatTheWorkerSaved)
{
    const ObjectId id = savedTicket(QStringLiteral("old"), 0);
    auto *t = static_cast<Ticket *>(view().existingObject(id));
    // The main thread waits here without running its event loop, so the merge into the view
    // context stays queued until settle().
    background().performAndWait([&] {
        onWorker(id)->setSummary(QStringLiteral("new"));
        ASSERT_TRUE(background().save().ok());
    });
    ASSERT_EQ(t->summary(), QStringLiteral("old")) << "the merge has not run yet";
    // Only the level is changed, so the save must leave the summary column alone. Writing the
    // whole object would put "old" back over "new".
    t->setLevel(7);
    save(view());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE summary='new' AND level=7")), 1);
    settle();
    // The merge brings in the worker's summary without undoing the level saved here.
    EXPECT_EQ(t->summary(), QStringLiteral("new"));
    EXPECT_EQ(t->level(), 7);
}

TEST_F(SaveConflicts, AWorkerSaveAfterAMainSaveKeepsWhatTheImportDidNotSet)
{
    const ObjectId id = savedTicket(QStringLiteral("old"), 0);
    auto *t = static_cast<Ticket *>(view().existingObject(id));
    std::optional<PersistenceResult<void>> saved;
    // Starts as true, so the check below also fails if the last step never ran.
    bool pendingAfterSameValue = true;
    workerAround(
        [&] {
            Ticket *w = onWorker(id);
            w->setSummary(QStringLiteral("imported"));
            w->setKey(QStringLiteral("K-1")); // as stored: no change
        },
        [&] {
            // Saved while the worker has an unsaved summary. The two touch different attributes,
            // so the worker's save is no conflict and the row ends with both values.
            t->setLevel(7);
            save(view());
        },
        [&] {
            // Exactly one key: the summary. Setting the key to its stored value must not have
            // marked it as changed.
            pendingAfterSameValue = onWorker(id)->changedKeys() != QStringList{QStringLiteral("summary")};
            saved = background().save();
        });
    ASSERT_TRUE(saved && saved->ok()) << qPrintable(saved ? saved->error().message : QString());
    EXPECT_FALSE(pendingAfterSameValue);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE summary='imported' AND level=7")), 1);
}

TEST_F(SaveConflicts, ASaveOfWhatTheOtherContextSavedSinceFailsAndKeepsItsEdits)
{
    // One kind of value that both contexts set: the two setters, the key the conflict must name,
    // and the SQL conditions that tell whose value is stored.
    struct Case
    {
        const char *name;
        std::function<void(Ticket *, ManagedObjectContext &)> mainSets, workerSets;
        QString key;
        const char *storedByMain, *storedByWorker;
    };
    const QList<Case> cases = {
        {"attribute", [](Ticket *t, auto &) { t->setSummary(QStringLiteral("main")); },
         [](Ticket *t, auto &) { t->setSummary(QStringLiteral("worker")); }, QStringLiteral("summary"),
         "summary='main'", "summary='worker'"},
        {"number", [](Ticket *t, auto &) { t->setLevel(1); }, [](Ticket *t, auto &) { t->setLevel(2); },
         QStringLiteral("level"), "level=1", "level=2"},
        {"to-one", [](Ticket *t, auto &c) { t->setOwner(person(c, "main")); },
         [](Ticket *t, auto &c) { t->setOwner(person(c, "worker")); }, QStringLiteral("owner"),
         "owner=(SELECT Z_PK FROM Person WHERE accountId='main')",
         "owner=(SELECT Z_PK FROM Person WHERE accountId='worker')"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ObjectId id = savedTicket(QStringLiteral("old"), 0);
        auto *t = static_cast<Ticket *>(view().existingObject(id));
        // Selected by row, since the tickets of all cases share the key K-1.
        const QString where = QStringLiteral("SELECT count(*) FROM Ticket WHERE Z_PK=%1 AND ").arg(id.rowId);
        std::optional<PersistenceResult<void>> saved;
        bool keptEdit = false;
        // Makes the worker read the ticket before the main save. Without this it would first read
        // the main thread's value, and its own save would conflict with nothing.
        workerAround([&] { onWorker(id)->summary(); },
                     [&] {
                         c.mainSets(t, view());
                         save(view());
                     },
                     [&] {
                         c.workerSets(onWorker(id), background());
                         saved = background().save();
                         // The failed save must leave the edit pending, as the second save below
                         // relies on it.
                         keptEdit = background().hasChanges() && onWorker(id)->changedKeys().contains(c.key);
                     });
        ASSERT_TRUE(saved);
        ASSERT_FALSE(saved->ok());
        EXPECT_EQ(saved->error().code, PersistenceError::Code::Conflict);
        EXPECT_TRUE(saved->error().message.contains(c.key)) << qPrintable(saved->error().message);
        EXPECT_TRUE(keptEdit);
        EXPECT_EQ(scalar(where + QString::fromLatin1(c.storedByMain)), 1);

        // Once the main save has merged, the worker's unsaved value wins.
        background().performAndWait([&] {
            // This block runs after the merge queued during workerAround. The edit is not set
            // again: the one left from the failed save is what gets stored.
            auto again = background().save();
            EXPECT_TRUE(again.ok()) << qPrintable(again.ok() ? QString() : again.error().message);
        });
        EXPECT_EQ(scalar(where + QString::fromLatin1(c.storedByWorker)), 1);
        // Lets the view context merge the worker's value before the next case starts.
        settle();
    }
}

TEST_F(SaveConflicts, SettingTheStoredValueAgainLeavesNothingToSave)
{
    const ObjectId id = savedTicket(QStringLiteral("a"), 1);
    auto *t = static_cast<Ticket *>(view().existingObject(id));
    t->setSummary(QStringLiteral("a"));
    EXPECT_FALSE(view().hasChanges());
    t->setSummary(QStringLiteral("b"));
    // Going from "a" to "b" and back ends at the stored value, so the change has to disappear
    // again and not just stay recorded as touched.
    t->setSummary(QStringLiteral("a"));
    EXPECT_FALSE(view().hasChanges());
    EXPECT_FALSE(t->hasChanges());
    EXPECT_TRUE(t->changedKeys().isEmpty());

    // With a real change beside it, only the summary may drop out of the changed keys.
    t->setLevel(2);
    t->setSummary(QStringLiteral("b"));
    t->setSummary(QStringLiteral("a"));
    EXPECT_EQ(t->changedKeys(), QStringList{QStringLiteral("level")});
    QList<SaveNotification> saves;
    QObject::connect(&view(), &ManagedObjectContext::didSave, [&](const SaveNotification &n) { saves.append(n); });
    save(view());
    ASSERT_EQ(saves.size(), 1);
    // The notification lists what was written, so the summary must be missing here too.
    EXPECT_EQ(saves[0].changedKeys.value(id), QStringList{QStringLiteral("level")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE summary='a' AND level=2")), 1);
}

// Both contexts add one to a ticket's level and write a value of their own, in rounds at
// random moments. Every save that succeeds must show in the store: each increment
// counted, each context's last value of its own attribute kept. A save that would lose
// one fails with a conflict, and is thrown away.
TEST_F(SaveConflicts, ManyRoundsAtRandomMomentsLoseNoSavedValue)
{
    constexpr int rounds = 300;
    // Few tickets, so that both threads often work on the same one.
    constexpr int ticketCount = 3;
    QList<Ticket *> tickets;
    for (int i = 0; i < ticketCount; ++i)
        tickets.append(Ticket::insertNew(view()));
    save(view());
    QList<ObjectId> ids;
    for (Ticket *t : tickets)
        ids.append(t->objectID());

    // Shown with any failure. It repeats the random choices, though not the timing of the threads.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);

    // What one context did, counted for each ticket. A lastOwn of -1 means that no save of its own
    // value succeeded.
    struct Tally
    {
        int increments[ticketCount] = {};
        int lastOwn[ticketCount] = {-1, -1, -1};
        int conflicts = 0;
        QStringList otherErrors;
    };
    auto round = [&ids](ManagedObjectContext &context, std::mt19937 &random, Tally &tally, int n,
                        const std::function<void(Ticket *, int)> &setOwn) {
        QThread::usleep(std::uniform_int_distribution<int>(0, 400)(random));
        const int k = std::uniform_int_distribution<int>(0, ticketCount - 1)(random);
        auto *t = static_cast<Ticket *>(context.existingObject(ids[k]));
        // Reading and adding is where an increment could get lost: if both contexts read 4 and
        // both stored 5, one would be missing. One of the two saves has to fail.
        t->setLevel(t->level() + 1);
        setOwn(t, n);
        const auto saved = context.save();
        if (saved.ok()) {
            ++tally.increments[k];
            tally.lastOwn[k] = n;
            return;
        }
        if (saved.error().code == PersistenceError::Code::Conflict)
            ++tally.conflicts;
        else
            tally.otherErrors.append(saved.error().message);
        // Drops the failed edits, which would otherwise be saved uncounted in a later round.
        context.rollback();
    };

    // Each thread has its own tally and generator, so neither needs a lock. The main thread reads
    // the worker's tally only after workerDone is set.
    Tally worker, main;
    std::mt19937 workerRandom(seed), mainRandom(seed + 1);
    std::atomic<bool> workerDone{false};
    std::function<void(int)> workerRound = [&](int n) {
        if (n == rounds) {
            workerDone = true;
            return;
        }
        // The worker's own attribute is the summary, the main thread's the estimate; only the
        // level is written by both.
        round(background(), workerRandom, worker, n, [](Ticket *t, int v) { t->setSummary(QString::number(v)); });
        // Queued behind the merges of the main saves so far.
        background().perform([&, n] { workerRound(n + 1); });
    };
    background().perform([&] { workerRound(0); });
    for (int n = 0; n < rounds; ++n) {
        round(view(), mainRandom, main, n, [](Ticket *t, int v) { t->setEstimate(v); });
        // Runs the merges of the worker's saves that wait in the main event loop.
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitFor([&] { return workerDone.load(); }, 60000));
    settle();

    EXPECT_TRUE(main.otherErrors.isEmpty()) << qPrintable(main.otherErrors.join(QLatin1Char('\n')));
    EXPECT_TRUE(worker.otherErrors.isEmpty()) << qPrintable(worker.otherErrors.join(QLatin1Char('\n')));
    int saves = 0;
    for (int k = 0; k < ticketCount; ++k) {
        SCOPED_TRACE(k);
        // The first arg() fills %1, the lowest number left, and the later ones fill %2 with the
        // column.
        const QString row = QStringLiteral("SELECT %2 FROM Ticket WHERE Z_PK=%1").arg(ids[k].rowId);
        EXPECT_EQ(scalar(row.arg(QStringLiteral("level"))), main.increments[k] + worker.increments[k]);
        // A ticket whose estimate was never saved reads as 0, so -1 is raised to 0. The summary
        // below uses coalesce to give -1 instead.
        EXPECT_EQ(scalar(row.arg(QStringLiteral("CAST(estimate AS INTEGER)"))), std::max(main.lastOwn[k], 0));
        EXPECT_EQ(scalar(row.arg(QStringLiteral("coalesce(CAST(summary AS INTEGER), -1)"))), worker.lastOwn[k]);
        saves += main.increments[k] + worker.increments[k];
    }
    // Every round ends in a counted save or a conflict, other errors having been ruled out above:
    // 600 in all.
    EXPECT_EQ(saves + main.conflicts + worker.conflicts, 2 * rounds);
    // Recorded and not checked, as the number depends on timing.
    RecordProperty("conflicts", main.conflicts + worker.conflicts);
}

} // namespace
