// A context that keeps only the objects in use (the worker context): it lets go of saved
// objects between blocks, and never of what unsaved changes, references or a pending
// notification need.
#include "Persistence/ObjectRef.h"
#include "StoreFixture.h"

namespace {

using ObjectsInUse = StoreFixture;

// Runs the block on the worker context and waits for it.
template <class F>
auto inWorker(ManagedObjectContext &worker, F block)
{
    // Value-initialised here and assigned through the captured reference, so a block must return
    // something default-constructible; a block with nothing to report returns 0, since a void
    // result could not be declared.
    decltype(block()) result {};
    worker.performAndWait([&] { result = block(); });
    return result;
}

TEST_F(ObjectsInUse, TheWorkerHoldsNothingSavedBetweenBlocks)
{
    ASSERT_TRUE(background().keepsOnlyObjectsInUse());
    EXPECT_FALSE(view().keepsOnlyObjectsInUse());
    for (int block = 0; block < 5; ++block) {
        // Counted after the save but still inside the block: saving alone lets go of nothing, the
        // end of the block does.
        const qsizetype during = inWorker(background(), [&] {
            auto *owner = Person::insertNew(background());
            for (int i = 0; i < 100; ++i) {
                auto *t = Ticket::insertNew(background());
                // Keeps the ids distinct across blocks: block 3 gives 300 to 399.
                t->setId(block * 100 + i);
                t->setOwner(owner);
            }
            EXPECT_TRUE(background().save().ok());
            return background().registeredObjectCount();
        });
        // The 100 tickets and their one owner.
        EXPECT_EQ(during, 101);
        // Asked in a block of its own, because objects are let go of between blocks.
        EXPECT_EQ(inWorker(background(), [&] { return background().registeredObjectCount(); }), 0)
            << "block " << block;
    }
    // Five blocks of 100 tickets, which now have to come from the store since none is registered
    // any more.
    EXPECT_EQ(inWorker(background(), [&] { return all<Ticket>(background()).size(); }), 500);
}

TEST_F(ObjectsInUse, UnsavedChangesKeepEverythingUntilSaved)
{
    // The bare pointer leaves the block without a reference. It stays valid only because the
    // ticket has unsaved changes.
    Ticket *unsaved = inWorker(background(), [&] {
        auto *t = Ticket::insertNew(background());
        t->setKey(QStringLiteral("U-1"));
        t->setOwner(Person::insertNew(background()));
        return t;
    });
    // Still the same object in the next block: nothing was let go of.
    inWorker(background(), [&] {
        EXPECT_EQ(unsaved->key(), QStringLiteral("U-1"));
        EXPECT_NE(unsaved->owner(), nullptr);
        EXPECT_EQ(background().registeredObjectCount(), 2);
        EXPECT_TRUE(background().save().ok());
        return 0;
    });
    // The save in the block before took away the last reason to keep the ticket and its owner.
    EXPECT_EQ(inWorker(background(), [&] { return background().registeredObjectCount(); }), 0);
}

// Held objects keep their address; what they pointed at and was let go of is read again.
TEST_F(ObjectsInUse, AReferenceKeepsItsObjectAndItsRelationshipsReadAgain)
{
    // The references are made inside the block, while the saved objects are still registered; once
    // the block has ended it would be too late. B and the tag get none.
    const auto refs = inWorker(background(), [&] {
        auto *ann = Person::insertNew(background());
        ann->setDisplayName(QStringLiteral("Ann"));
        auto *red = Tag::insertNew(background());
        red->setName(QStringLiteral("red"));
        auto *a = Ticket::insertNew(background());
        a->setKey(QStringLiteral("A"));
        a->setOwner(ann);
        a->addToTags(red);
        auto *b = Ticket::insertNew(background());
        b->setKey(QStringLiteral("B"));
        b->setOwner(ann);
        EXPECT_TRUE(background().save().ok());
        return std::make_pair(ObjectRef<Person>(ann), ObjectRef<Ticket>(a));
    });
    // A bare address, kept to show that later reads give the same object and not a second one for
    // the same row.
    const Person *heldAnn = refs.first.get();
    inWorker(background(), [&] {
        EXPECT_EQ(background().registeredObjectCount(), 2) << "Ann and A stay, B and red go";
        EXPECT_EQ(refs.first.get(), heldAnn);
        EXPECT_EQ(refs.first->displayName(), QStringLiteral("Ann"));
        QStringList keys;
        for (const Ticket *t : refs.first->tickets())
            keys.append(t->key());
        // The relationship promises no order here, so the keys are sorted before they are
        // compared.
        keys.sort();
        EXPECT_EQ(keys, (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
        // The owner resolves to the registered Ann: a context has one object for each stored row.
        EXPECT_EQ(refs.second->owner(), heldAnn);
        EXPECT_EQ(refs.second->tags().size(), 1);
        EXPECT_EQ((*refs.second->tags().begin())->name(), QStringLiteral("red"));
        return 0;
    });
    // By id, an object let go of is read again.
    const ObjectId bId = inWorker(background(), [&] {
        // Stays null if B is not among Ann's tickets; the empty id returned then makes the last
        // check fail.
        Ticket *b = nullptr;
        for (Ticket *t : refs.first->tickets())
            if (t->key() == QStringLiteral("B"))
                b = t;
        return b ? b->objectID() : ObjectId {};
    });
    EXPECT_EQ(inWorker(background(),
                  [&] {
                      // Only the id has crossed over from the block before, so the object is
                      // fetched anew.
                      auto *b = static_cast<Ticket *>(background().existingObject(bId));
                      return b ? b->key() : QString();
                  }),
        QStringLiteral("B"));
}

TEST_F(ObjectsInUse, ObjectsOfANotificationStayUntilItIsSent)
{
    // Declared before the receiver, so it is destroyed after it: the connection is gone before the
    // list that the lambda fills.
    QStringList keys;
    QObject receiver;
    // Direct, so the lambda runs on the emitting thread during the emission and reads the object
    // pointers while the notification still keeps them.
    QObject::connect(&background(), &ManagedObjectContext::objectsDidChange, &receiver,
        [&](const ObjectsDidChangeNotification &note) {
            for (ManagedObject *o : note.inserted)
                keys.append(static_cast<Ticket *>(o)->key());
        },
        Qt::DirectConnection);
    inWorker(background(), [&] {
        Ticket::insertNew(background())->setKey(QStringLiteral("N-1"));
        EXPECT_TRUE(background().save().ok());
        return 0;
    });
    // The notification may be sent after the block has returned, so the test waits for it.
    ASSERT_TRUE(waitFor([&] { return !keys.isEmpty(); }));
    EXPECT_EQ(keys, QStringList { QStringLiteral("N-1") });
    EXPECT_EQ(inWorker(background(), [&] { return background().registeredObjectCount(); }), 0);
}

TEST_F(ObjectsInUse, AResetKeepsHeldObjectsAsStoredAndAnUnsavedOneAsDeleted)
{
    auto &ctx = view();
    auto *saved = Ticket::insertNew(ctx);
    saved->setKey(QStringLiteral("S"));
    save(ctx);
    saved->setKey(QStringLiteral("changed"));
    auto *unsaved = Ticket::insertNew(ctx);
    // Both references must exist before the reset, which drops what nobody holds.
    const ObjectRef<Ticket> heldSaved(saved);
    const ObjectRef<Ticket> heldUnsaved(unsaved);
    Ticket::insertNew(ctx); // not held: gone with the reset
    ctx.reset();
    // Of the three registered tickets the two held ones remain.
    EXPECT_EQ(ctx.registeredObjectCount(), 2);
    EXPECT_FALSE(ctx.hasChanges());
    ASSERT_EQ(heldSaved.get(), saved);
    EXPECT_EQ(saved->key(), QStringLiteral("S"));
    // It was never stored, so there is no row whose values it could go back to.
    EXPECT_TRUE(unsaved->isDeleted());
    EXPECT_EQ(all<Ticket>(ctx), QList<Ticket *> { saved }) << "the held object is the context's again";
}

TEST_F(ObjectsInUse, AReferenceOutlivingItsContextIsEmpty)
{
    ObjectRef<Ticket> held(Ticket::insertNew(view()));
    ASSERT_TRUE(held);
    // Takes the view context down with the container while the reference is still in scope; it
    // must turn null instead of keeping the old address.
    m_container.reset();
    EXPECT_FALSE(held);
    EXPECT_EQ(held.get(), nullptr);
}

} // namespace
