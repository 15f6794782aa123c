// The two contexts: threads, merging of saves, change notifications.
#include "StoreFixture.h"

#include <QSignalSpy>

namespace {

using Contexts = StoreFixture;

TEST_F(Contexts, EachContextRunsOnItsOwnThread)
{
    EXPECT_EQ(view().thread(), QThread::currentThread());
    EXPECT_NE(background().thread(), QThread::currentThread());
    // Written on the background thread and read here afterwards. That needs no lock, because
    // performAndWait comes back only when its block has run.
    QThread *ran = nullptr;
    background().performAndWait([&] {
        ran = QThread::currentThread();
        // performAndWait from the context's own thread runs at once.
        bool inner = false;
        background().performAndWait([&] { inner = true; });
        EXPECT_TRUE(inner);
    });
    EXPECT_EQ(ran, background().thread());

    // perform does not wait for its block, so the flag is atomic: one thread sets it while this
    // one polls it. The wait also keeps it alive until the block has run.
    std::atomic<bool> done{false};
    background().perform([&] { done = true; });
    EXPECT_TRUE(waitFor([&] { return done.load(); }));
}

TEST_F(Contexts, ChangesAreAnnouncedOncePerTurn)
{
    QList<ObjectsDidChangeNotification> notes;
    QObject::connect(&view(), &ManagedObjectContext::objectsDidChange,
                     [&](const ObjectsDidChangeNotification &n) { notes.append(n); });
    auto *t = Ticket::insertNew(view());
    t->setSummary(QStringLiteral("a"));
    auto *ann = Person::insertNew(view());
    t->setOwner(ann);
    EXPECT_TRUE(notes.isEmpty()); // not before the turn ends
    settle();
    ASSERT_EQ(notes.size(), 1);
    // The values set after the inserts belong to the inserts: both objects count as inserted, and
    // neither is listed as updated as well.
    EXPECT_EQ(notes[0].inserted, QSet<ManagedObject *>({t, ann}));
    EXPECT_TRUE(notes[0].updated.isEmpty());
    save(view());

    notes.clear();
    t->setSummary(QStringLiteral("b"));
    t->setLevel(2);
    // Deleting ann also clears the owner of t. That is why "owner" is among the changed keys of t
    // below, though no line here sets it.
    view().deleteObject(ann);
    auto *gone = Tag::insertNew(view());
    view().deleteObject(gone); // never announced, so never announced as deleted
    settle();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].inserted.isEmpty());
    // ann lost her ticket in this turn too, but a deleted object is listed under deleted only.
    EXPECT_EQ(notes[0].updated, QSet<ManagedObject *>({t}));
    EXPECT_EQ(notes[0].changedKeys.value(t),
              QSet<QString>({QStringLiteral("summary"), QStringLiteral("level"), QStringLiteral("owner")}));
    EXPECT_EQ(notes[0].deleted, QSet<ManagedObject *>({ann}));
}

TEST_F(Contexts, AKeyChangedAgainInALaterTurnIsAnnouncedAgain)
{
    auto *t = Ticket::insertNew(view());
    auto *ann = Person::insertNew(view());
    save(view());
    // Ends the turn of the inserts before the connection is made, so that the loop counts its own
    // changes only.
    settle();
    QList<ObjectsDidChangeNotification> notes;
    QObject::connect(&view(), &ManagedObjectContext::objectsDidChange,
                     [&](const ObjectsDidChangeNotification &n) { notes.append(n); });
    // Nothing is saved between the passes, so from the second one on both objects already have
    // unsaved changes in the same keys. The owner then also ends each pass as it began it, ann to
    // nil to ann, and must be announced all the same.
    for (const QString &summary : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        notes.clear();
        t->setSummary(summary);
        t->setOwner(nullptr);
        t->setOwner(ann); // the owner's tickets change too
        settle();
        ASSERT_EQ(notes.size(), 1) << qPrintable(summary);
        EXPECT_EQ(notes[0].updated, QSet<ManagedObject *>({t, ann}));
        EXPECT_EQ(notes[0].changedKeys.value(t), QSet<QString>({QStringLiteral("summary"), QStringLiteral("owner")}));
        EXPECT_EQ(notes[0].changedKeys.value(ann), QSet<QString>({QStringLiteral("tickets")}));
    }
}

TEST_F(Contexts, ABackgroundSaveReachesTheViewContextAsOneNotification)
{
    auto *kept = Ticket::insertNew(view());
    kept->setKey(QStringLiteral("K-1"));
    kept->setSummary(QStringLiteral("old"));
    auto *doomed = Ticket::insertNew(view());
    doomed->setKey(QStringLiteral("K-2"));
    auto *red = Tag::insertNew(view());
    red->setName(QStringLiteral("red"));
    kept->addToTags(red);
    save(view());
    // Objects stay with their own context; the ids are what the background block uses to find its
    // own objects for the same rows.
    const ObjectId keptId = kept->objectID(), doomedId = doomed->objectID();
    settle();

    QList<ObjectsDidChangeNotification> notes;
    QObject::connect(&view(), &ManagedObjectContext::objectsDidChange,
                     [&](const ObjectsDidChangeNotification &n) { notes.append(n); });
    ObjectId newId;
    background().performAndWait([&] {
        auto &ctx = background();
        auto *t = static_cast<Ticket *>(ctx.existingObject(keptId));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->summary(), QStringLiteral("old"));
        t->setSummary(QStringLiteral("new"));
        t->setTags({});
        ctx.deleteObject(ctx.existingObject(doomedId));
        auto *fresh = Ticket::insertNew(ctx);
        fresh->setKey(QStringLiteral("K-3"));
        fresh->setParent(t);
        auto result = ctx.save();
        // An ASSERT in here leaves only the block, not the test. newId then keeps its initial
        // value and the checks below run on.
        ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
        newId = fresh->objectID();
    });
    ASSERT_TRUE(waitFor([&] { return !notes.isEmpty(); }));
    // The wait ends at the first notification. This gives a second one time to arrive, so that the
    // size of 1 means there was no other.
    settle();
    ASSERT_EQ(notes.size(), 1);
    const auto &n = notes[0];
    ASSERT_EQ(n.inserted.size(), 1);
    auto *fresh = static_cast<Ticket *>(*n.inserted.begin());
    EXPECT_EQ(fresh->objectID(), newId);
    EXPECT_EQ(fresh->key(), QStringLiteral("K-3"));
    EXPECT_EQ(fresh->parent(), kept);
    // What a merge brings in is listed as refreshed. updated stays empty, since this context
    // changed nothing itself.
    EXPECT_TRUE(n.refreshed.contains(kept));
    EXPECT_TRUE(n.refreshed.contains(red)); // the other side of the removed pair
    EXPECT_TRUE(n.changedKeys.value(kept).contains(QStringLiteral("summary")));
    EXPECT_TRUE(n.changedKeys.value(kept).contains(QStringLiteral("tags")));
    EXPECT_EQ(n.deleted, QSet<ManagedObject *>({doomed}));
    EXPECT_TRUE(n.updated.isEmpty());

    // kept, red and doomed are the pointers from before the background save: the merge changes the
    // objects in place, so whoever holds them sees the new state.
    EXPECT_EQ(kept->summary(), QStringLiteral("new"));
    EXPECT_TRUE(kept->tags().isEmpty());
    EXPECT_TRUE(red->tickets().isEmpty());
    EXPECT_EQ(kept->subtasks(), QSet<Ticket *>({fresh}));
    EXPECT_TRUE(doomed->isDeleted());
    EXPECT_EQ(view().existingObject(doomedId), nullptr);
    EXPECT_FALSE(view().hasChanges());
}

TEST_F(Contexts, UnsavedLocalChangesWinOverAMergedSave)
{
    auto *t = Ticket::insertNew(view());
    t->setSummary(QStringLiteral("base"));
    t->setLevel(1);
    save(view());
    const ObjectId id = t->objectID();
    // Only the summary is unsaved here, not the level. The merge decides key by key: the summary
    // stays "mine", while the level goes from 1 to 5.
    t->setSummary(QStringLiteral("mine")); // unsaved

    QSignalSpy spy(&view(), &ManagedObjectContext::objectsDidChange);
    background().performAndWait([&] {
        auto *other = static_cast<Ticket *>(background().existingObject(id));
        ASSERT_TRUE(other);
        other->setSummary(QStringLiteral("theirs"));
        other->setLevel(5);
        ASSERT_TRUE(background().save().ok());
    });
    // The level shows that the merge has arrived. Without this wait the summary would be "mine"
    // simply because nothing had been merged yet.
    ASSERT_TRUE(waitFor([&] { return t->level() == 5; }));
    EXPECT_EQ(t->summary(), QStringLiteral("mine"));
    EXPECT_TRUE(t->hasChanges());
    save(view());

    // Stays without a value if an ASSERT leaves the block early, so the comparison at the end
    // fails instead of passing by accident.
    std::optional<QString> stored;
    background().performAndWait([&] {
        // Drops the objects this context holds, so that the values below are read from the store
        // and not from the object it changed itself.
        background().reset();
        auto *fresh = static_cast<Ticket *>(background().existingObject(id));
        ASSERT_TRUE(fresh);
        stored = fresh->summary();
        EXPECT_EQ(fresh->level(), 5);
    });
    EXPECT_EQ(stored, QStringLiteral("mine"));
}

TEST_F(Contexts, SavesAnnounceWhatTheyWrote)
{
    QList<SaveNotification> saves;
    QObject::connect(&view(), &ManagedObjectContext::didSave, [&](const SaveNotification &n) { saves.append(n); });
    auto *t = Ticket::insertNew(view());
    save(view());
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].insertedIds, QList<ObjectId>({t->objectID()}));
    EXPECT_EQ(saves[0].inserted, QSet<ManagedObject *>({t}));
    t->setFlagged(true);
    save(view());
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves[1].updatedIds, QList<ObjectId>({t->objectID()}));
    // Only the key changed since the last save is named; what the insert wrote does not come up
    // again.
    EXPECT_EQ(saves[1].changedKeys.value(t->objectID()), QStringList({QStringLiteral("flagged")}));
    save(view()); // nothing to write, nothing to announce
    EXPECT_EQ(saves.size(), 2);
}

} // namespace
