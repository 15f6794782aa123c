// A fetched object keeps its row as the store gave it and makes its values when one is
// first read: every attribute type reads back as stored, null and empty included, however
// late and by whichever access the first read comes, and a change, a merged save or a
// refetch in between leaves nothing stale.
#include "StoreFixture.h"

#include <QSignalSpy>

#include <limits>

namespace {

class KeptRows : public StoreFixture
{
protected:
    using Row = TicketValues;

    static QDateTime utc(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

    // Rows of every attribute type, set and unset; the last ones hold more text than the
    // slots of a row have room for, which is kept all the same, in the block of kept rows.
    static QList<Row> rows()
    {
        const QString bom(QChar(0xFEFF));
        return {
            {std::numeric_limits<qint64>::max(), std::numeric_limits<qint32>::min(), -1.5e300, 3.25f, true,
             QStringLiteral("Ärger mit 😀 und café"), utc(1700000000123), QByteArray("\0\1\2", 3),
             QStringLiteral("ascii-1")},
            {std::numeric_limits<qint64>::min(), 7, 0.1, -0.5f, false, QString(), QDateTime(), QByteArray(), QString()},
            {42, 0, 0, 0, false, QStringLiteral(""), utc(-86400000), QByteArray(""), QStringLiteral("")},
            {3, 1, 2.5, 1.0f, true, QString(QChar(0xD800)) + QStringLiteral("cut"), utc(0), QByteArray(1, '\0'),
             bom + QStringLiteral("bom")},
            {4, 2, 1e-300, 0.25f, false, QString(5000, QLatin1Char('x')), QDateTime(), QByteArray(3000, 'p'),
             QStringLiteral("long-ascii")},
            {5, 3, -0.0, 2.0f, true, QString(400, QChar(0x00E9)), utc(1), QByteArray("q"),
             QStringLiteral("long-accents")},
        };
    }

    void storeRows()
    {
        for (const Row &r : rows())
            r.setOn(Ticket::insertNew(view()));
        save(view());
        open();
    }

    static void expectRow(const Ticket *t, const Row &r) { r.expectOf(t); }

    // The stored tickets by id, fetched and not read.
    QHash<qint64, Ticket *> fetched(ManagedObjectContext &context)
    {
        QHash<qint64, Ticket *> byId;
        auto tickets = all<Ticket>(context);
        // The row ids follow the order of insertion, and so do the rows.
        std::sort(tickets.begin(), tickets.end(),
                  [](const Ticket *a, const Ticket *b) { return a->objectID().rowId < b->objectID().rowId; });
        const QList<Row> expected = rows();
        for (qsizetype i = 0; i < tickets.size() && i < expected.size(); ++i)
            byId.insert(expected[i].id, tickets[i]);
        return byId;
    }
};

TEST_F(KeptRows, EveryValueReadsBackAsStoredByEachWayOfReadingIt)
{
    storeRows();
    struct Access
    {
        const char *what;
        std::function<void(Ticket *)> first; // the first read or write of a value
    };
    const QList<Access> accesses = {
        {"a generated getter", [](Ticket *t) { (void)t->level(); }},
        {"a text's getter", [](Ticket *t) { (void)t->summary(); }},
        {"key-value access", [](Ticket *t) { (void)t->valueForKey(QStringLiteral("payload")); }},
        {"the changed keys", [](Ticket *t) { EXPECT_TRUE(t->changedKeys().isEmpty()); }},
        {"a predicate", [](Ticket *t) {
             EXPECT_FALSE(Predicate::fromFormat(QStringLiteral("level == 99")).evaluate(t));
         }},
    };
    for (const Access &access : accesses) {
        SCOPED_TRACE(access.what);
        open();
        const auto tickets = fetched(view());
        ASSERT_EQ(tickets.size(), rows().size());
        for (const Row &r : rows()) {
            SCOPED_TRACE(r.id);
            Ticket *t = tickets.value(r.id);
            ASSERT_TRUE(t);
            EXPECT_FALSE(t->isFault());
            access.first(t);
            expectRow(t, r);
            EXPECT_FALSE(t->hasChanges());
        }
    }
}

TEST_F(KeptRows, AValueSetBeforeAnyIsReadChangesThatValueAlone)
{
    storeRows();
    auto tickets = fetched(view());
    Ticket *first = tickets.value(rows()[0].id), *unset = tickets.value(rows()[1].id);
    ASSERT_TRUE(first && unset);
    first->setSummary(QStringLiteral("new"));
    unset->setPayload(QByteArray("set"));
    EXPECT_EQ(first->changedKeys(), QStringList{QStringLiteral("summary")});
    EXPECT_EQ(unset->changedKeys(), QStringList{QStringLiteral("payload")});
    Row changedFirst = rows()[0], changedUnset = rows()[1];
    changedFirst.summary = QStringLiteral("new");
    changedUnset.payload = QByteArray("set");
    expectRow(first, changedFirst);
    expectRow(unset, changedUnset);
    save(view());

    open();
    tickets = fetched(view());
    expectRow(tickets.value(rows()[0].id), changedFirst);
    expectRow(tickets.value(rows()[1].id), changedUnset);
    expectRow(tickets.value(rows()[2].id), rows()[2]);
}

TEST_F(KeptRows, EveryValueSetAgainAsStoredBeforeAnyIsReadChangesNothing)
{
    // Each value set again as it is stored, first of all: null and empty, ASCII and not,
    // dates, blobs and numbers. Then each value set to a neighbour that a careless comparison
    // of the kept row would take for it (empty for null, another case, a millisecond off).
    storeRows();
    auto tickets = fetched(view());
    for (const Row &r : rows()) {
        SCOPED_TRACE(r.id);
        Ticket *t = tickets.value(r.id);
        ASSERT_TRUE(t);
        r.setOn(t);
        EXPECT_FALSE(t->hasChanges()) << qPrintable(t->changedKeys().join(QLatin1Char(' ')));
        expectRow(t, r);
    }
    struct Near
    {
        const char *what;
        const char *key;
        std::function<void(Ticket *, const Row &)> set;
    };
    const QList<Near> nears = {
        {"an empty key for a null one or a null for an empty one", "key",
         [](Ticket *t, const Row &r) { t->setKey(r.key.isNull() ? QStringLiteral("") : QString()); }},
        {"the key in capitals", "key", [](Ticket *t, const Row &r) { t->setKey(r.key.toUpper() + QStringLiteral("!")); }},
        {"a date a millisecond later", "createdAt",
         [](Ticket *t, const Row &r) {
             t->setCreatedAt(r.createdAt.isValid() ? r.createdAt.addMSecs(1) : utc(0));
         }},
        {"an empty payload for a null one or a null for an empty one", "payload",
         [](Ticket *t, const Row &r) { t->setPayload(r.payload.isNull() ? QByteArray("") : QByteArray()); }},
        {"the level one more", "level", [](Ticket *t, const Row &r) { t->setLevel(r.level + 1); }},
        {"the flag turned", "flagged", [](Ticket *t, const Row &r) { t->setFlagged(!r.flagged); }},
    };
    for (const Near &near : nears) {
        SCOPED_TRACE(near.what);
        open();
        tickets = fetched(view());
        for (const Row &r : rows()) {
            SCOPED_TRACE(r.id);
            Ticket *t = tickets.value(r.id);
            ASSERT_TRUE(t);
            // The numbers read from the kept row first, as an import's look-up by id does.
            EXPECT_EQ(t->id(), r.id);
            EXPECT_EQ(t->level(), r.level);
            near.set(t, r);
            EXPECT_EQ(t->changedKeys(), QStringList{QString::fromLatin1(near.key)});
        }
    }
}

TEST_F(KeptRows, NumbersSetBeforeAnyValueIsReadTakeTheirPlaceInTheRowAndAreSaved)
{
    // Every number changed before any value is read (as a sync sets an issue's time of the
    // sync); half the rows then read whole before the save, half not.
    storeRows();
    auto tickets = fetched(view());
    auto changed = [](Row r) {
        r.level += 1;
        r.estimate = r.estimate * 2 + 1;
        r.weight += 1;
        r.flagged = !r.flagged;
        return r;
    };
    const QStringList numbers{QStringLiteral("level"), QStringLiteral("estimate"), QStringLiteral("weight"),
                              QStringLiteral("flagged")};
    for (qsizetype i = 0; i < rows().size(); ++i) {
        const Row r = rows()[i];
        SCOPED_TRACE(r.id);
        Ticket *t = tickets.value(r.id);
        ASSERT_TRUE(t);
        const Row c = changed(r);
        t->setLevel(c.level);
        t->setEstimate(c.estimate);
        t->setWeight(c.weight);
        t->setFlagged(c.flagged);
        EXPECT_EQ(t->changedKeys(), numbers);
        EXPECT_EQ(t->level(), c.level);
        EXPECT_EQ(t->valueForKey(QStringLiteral("estimate")).toDouble(), c.estimate);
        // Set again as changed: nothing more; set back as stored: no longer a change.
        t->setLevel(c.level);
        t->setFlagged(r.flagged);
        t->setFlagged(c.flagged);
        EXPECT_EQ(t->changedKeys(), numbers);
        if (i % 2)
            expectRow(t, c);
    }
    Ticket *back = tickets.value(rows()[0].id);
    back->setWeight(rows()[0].weight);
    EXPECT_EQ(back->changedKeys(), (QStringList{QStringLiteral("level"), QStringLiteral("estimate"),
                                                QStringLiteral("flagged")}));
    save(view());
    EXPECT_FALSE(view().hasChanges());

    open();
    tickets = fetched(view());
    for (const Row &r : rows()) {
        SCOPED_TRACE(r.id);
        Row c = changed(r);
        if (r.id == rows()[0].id)
            c.weight = r.weight;
        expectRow(tickets.value(r.id), c);
    }

    // A number set in the row and then rolled back, or kept while the other context saves
    // another value of the object.
    open();
    tickets = fetched(view());
    Ticket *rolled = tickets.value(rows()[2].id), *kept = tickets.value(rows()[3].id);
    ASSERT_TRUE(rolled && kept);
    const Row stored = changed(rows()[2]), keptStored = changed(rows()[3]);
    rolled->setLevel(stored.level + 5);
    view().rollback();
    EXPECT_FALSE(rolled->hasChanges());
    expectRow(rolled, stored);

    kept->setLevel(keptStored.level + 7);
    const ObjectId keptId = kept->objectID();
    QSignalSpy merged(&view(), &ManagedObjectContext::objectsDidChange);
    background().performAndWait([&] {
        auto *other = static_cast<Ticket *>(background().existingObject(keptId));
        ASSERT_TRUE(other);
        other->setSummary(QStringLiteral("theirs"));
        ASSERT_TRUE(background().save().ok());
    });
    ASSERT_TRUE(waitFor([&] { return merged.count() > 0; }));
    Row both = keptStored;
    both.level += 7;
    both.summary = QStringLiteral("theirs");
    expectRow(kept, both);
    save(view());
    open();
    expectRow(fetched(view()).value(rows()[3].id), both);
}

TEST_F(KeptRows, ASaveOfTheOtherContextOrARefetchBeforeTheFirstReadLeavesNothingStale)
{
    storeRows();
    auto tickets = fetched(view());
    Ticket *first = tickets.value(rows()[0].id), *longOne = tickets.value(rows()[4].id);
    ASSERT_TRUE(first && longOne);
    const ObjectId firstId = first->objectID(), longId = longOne->objectID();

    QSignalSpy changes(&view(), &ManagedObjectContext::objectsDidChange);
    background().performAndWait([&] {
        auto *other = static_cast<Ticket *>(background().existingObject(firstId));
        auto *otherLong = static_cast<Ticket *>(background().existingObject(longId));
        ASSERT_TRUE(other && otherLong);
        other->setSummary(QStringLiteral("theirs"));
        other->setCreatedAt(QDateTime());
        otherLong->setLevel(9);
        ASSERT_TRUE(background().save().ok());
    });
    // Waits without reading a value of the view's objects.
    ASSERT_TRUE(waitFor([&] { return changes.count() > 0; }));
    Row theirs = rows()[0], theirLong = rows()[4];
    theirs.summary = QStringLiteral("theirs");
    theirs.createdAt = QDateTime();
    theirLong.level = 9;
    expectRow(first, theirs);
    expectRow(longOne, theirLong);

    // A fetch again of objects already fetched and not read yet.
    open();
    tickets = fetched(view());
    const auto again = fetched(view());
    for (const Row &r : rows()) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(again.value(r.id), tickets.value(r.id));
        expectRow(tickets.value(r.id), r.id == theirs.id ? theirs : r.id == theirLong.id ? theirLong : r);
    }
}

TEST_F(KeptRows, ATicketReadThroughARelationshipOrAsAFaultReadsItsValues)
{
    storeRows();
    {
        auto tickets = fetched(view());
        auto *owner = Person::insertNew(view());
        owner->setDisplayName(QStringLiteral("Ann"));
        for (Ticket *t : std::as_const(tickets))
            t->setOwner(owner);
        save(view());
    }
    open();
    Person *owner = all<Person>(view()).value(0);
    ASSERT_TRUE(owner);
    const QSet<Ticket *> owned = owner->tickets();
    ASSERT_EQ(owned.size(), rows().size());
    for (const Row &r : rows()) {
        SCOPED_TRACE(r.id);
        const auto it = std::find_if(owned.cbegin(), owned.cend(), [&r](const Ticket *t) { return t->id() == r.id; });
        ASSERT_NE(it, owned.cend());
        expectRow(*it, r);
    }

    open();
    FetchRequest faults(Ticket::entityName());
    faults.setReturnsObjectsAsFaults(true);
    auto read = view().fetch<Ticket>(faults);
    ASSERT_TRUE(read.ok());
    const QList<Row> expected = rows();
    ASSERT_EQ(read.value().size(), expected.size());
    for (Ticket *t : read.value()) {
        EXPECT_TRUE(t->isFault());
        const auto row = std::find_if(expected.cbegin(), expected.cend(), [t](const Row &r) { return r.id == t->id(); });
        ASSERT_NE(row, expected.cend());
        expectRow(t, *row);
    }
}

// A fetched ticket keeps its to-one targets in its row until a relationship is used: each
// reads the stored target (or none) whatever comes first, and a change of the other
// context, a batch delete of the targets or a change here in between leaves none stale.
TEST_F(KeptRows, ToOneTargetsReadAsStoredWhateverComesBeforeTheFirstRead)
{
    auto *ann = Person::insertNew(view());
    ann->setDisplayName(QStringLiteral("Ann"));
    auto *bob = Person::insertNew(view());
    bob->setDisplayName(QStringLiteral("Bob"));
    auto *red = Team::insertNew(view());
    red->setName(QStringLiteral("Red"));
    const QList<Row> stored = rows();
    for (qsizetype i = 0; i < 3; ++i) {
        auto *t = Ticket::insertNew(view());
        stored[i].setOn(t);
        t->setOwner(i == 0 ? ann : i == 2 ? bob : nullptr);
        t->setTeam(i == 2 ? nullptr : red);
    }
    save(view());
    const ObjectId annId = ann->objectID(), bobId = bob->objectID();

    struct Owners
    {
        QString owner, team; // of each ticket, by id
    };
    using Expected = QHash<qint64, Owners>;
    const Expected asStored = {{stored[0].id, {QStringLiteral("Ann"), QStringLiteral("Red")}},
                               {stored[1].id, {QString(), QStringLiteral("Red")}},
                               {stored[2].id, {QStringLiteral("Bob"), QString()}}};
    // Moves the first ticket to the person in the other context, and waits for the merge.
    auto moveTo = [this](QHash<qint64, Ticket *> &tickets, const ObjectId &person) {
        QSignalSpy changes(&view(), &ManagedObjectContext::objectsDidChange);
        const ObjectId first = tickets.value(rows()[0].id)->objectID();
        background().performAndWait([&] {
            auto *t = static_cast<Ticket *>(background().existingObject(first));
            ASSERT_TRUE(t);
            t->setOwner(static_cast<Person *>(background().existingObject(person)));
            ASSERT_TRUE(background().save().ok());
        });
        ASSERT_TRUE(waitFor([&] { return changes.count() > 0; }));
    };
    auto readValues = [](QHash<qint64, Ticket *> &tickets) {
        for (Ticket *t : std::as_const(tickets))
            (void)t->summary();
    };
    struct Case
    {
        const char *what;
        std::function<void(QHash<qint64, Ticket *> &)> before;
        Expected expected;
    };
    Expected movedToBob = asStored, withoutPeople = asStored;
    movedToBob[stored[0].id].owner = QStringLiteral("Bob");
    withoutPeople[stored[0].id].owner = QString();
    withoutPeople[stored[2].id].owner = QString();
    Expected withoutTeams = withoutPeople;
    withoutTeams[stored[0].id].team = QString();
    withoutTeams[stored[1].id].team = QString();
    // The last ones change the store, in this order.
    const QList<Case> cases = {
        {"nothing", [](auto &) {}, asStored},
        {"a value read", readValues, asStored},
        {"a value set", [](auto &tickets) {
             for (Ticket *t : std::as_const(tickets))
                 t->setLevel(t->level() + 1);
         }, asStored},
        {"a to-many read", [](auto &tickets) {
             for (Ticket *t : std::as_const(tickets))
                 EXPECT_TRUE(t->tags().isEmpty());
         }, asStored},
        {"a save of the other context", [&](auto &tickets) { moveTo(tickets, bobId); }, movedToBob},
        {"a value read, then a save of the other context", [&](auto &tickets) {
             readValues(tickets);
             moveTo(tickets, annId);
         }, asStored},
        {"a batch delete of the people", [this](auto &) {
             ASSERT_TRUE(container().batchDelete(Person::entityName()).ok());
         }, withoutPeople},
        {"a value read, then a batch delete of the teams", [&](auto &tickets) {
             readValues(tickets);
             ASSERT_TRUE(container().batchDelete(Team::entityName()).ok());
         }, withoutTeams},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        auto tickets = fetched(view());
        ASSERT_EQ(tickets.size(), 3);
        c.before(tickets);
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
            SCOPED_TRACE(it.key());
            const Ticket *t = tickets.value(it.key());
            ASSERT_TRUE(t);
            EXPECT_EQ(t->owner() != nullptr, !it->owner.isNull());
            EXPECT_EQ(t->owner() ? t->owner()->displayName() : QString(), it->owner);
            EXPECT_EQ(t->team() != nullptr, !it->team.isNull());
            EXPECT_EQ(t->team() ? t->team()->name() : QString(), it->team);
        }
    }
}

} // namespace
