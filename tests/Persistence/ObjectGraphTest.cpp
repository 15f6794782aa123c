// Values, relationships and their inverses, deletes, the identity map and rollback.
#include "StoreFixture.h"

#include "Persistence/Predicate.h"
#include "Persistence/SetPrefetch.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Whether a statement reads a whole set of the test model: an owner's tickets, or a tag's
// tickets or a ticket's tags (a look-up of one pair is no such read).
bool readsASet(const QString &statement)
{
    // The match is on the literal text of the statement: a quoted column name straight before an
    // equals sign, and the alias j for the join table. Change these fragments together with the
    // store's wording, since a read phrased otherwise, with IN for example, does not count as one
    // here.
    return statement.contains(QStringLiteral("\"owner\"=")) || statement.contains(QStringLiteral("j.\"src\"="))
        || statement.contains(QStringLiteral("j.\"dst\"="));
}

using ObjectGraph = StoreFixture;

// The time spec is given because Qt would otherwise make a local time. Negative counts are
// instants before 1970: utc(-86400000) is midnight at the start of 31 December 1969.
QDateTime utc(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// Nothing is set or saved here, so each getter has to answer from the absence of a value: zero or
// false for scalars, null for text and blob, an invalid date, no owner and no tags.
TEST_F(ObjectGraph, UnsetValuesReadEmpty)
{
    auto *t = Ticket::insertNew(view());
    EXPECT_EQ(t->id(), 0);
    EXPECT_EQ(t->level(), 0);
    EXPECT_EQ(t->estimate(), 0.0);
    EXPECT_EQ(t->weight(), 0.0f);
    EXPECT_FALSE(t->flagged());
    // Null is asked for rather than empty, because an empty text is a value of its own, kept apart
    // from an unset one.
    EXPECT_TRUE(t->summary().isNull());
    EXPECT_FALSE(t->createdAt().isValid());
    EXPECT_TRUE(t->payload().isNull());
    EXPECT_EQ(t->owner(), nullptr);
    EXPECT_TRUE(t->tags().isEmpty());
    // Read by name, an unset attribute is null. A key the entity does not have reads the same way
    // instead of failing.
    EXPECT_TRUE(t->valueForKey(QStringLiteral("summary")).isNull());
    EXPECT_TRUE(t->valueForKey(QStringLiteral("nope")).isNull());
}

// The rows are written, the store is reopened and the values are compared with the literals, so
// what is checked has been through the file and not just through objects still in memory.
TEST_F(ObjectGraph, EveryAttributeTypeSurvivesSaveAndReopen)
{
    // The first row has the integer limits, a double far beyond float range, text with quotes and
    // a character outside the 16-bit range, and a blob that starts with a zero byte, hence its
    // explicit length. The second has null text, date and blob. The third has empty but not null
    // text and blob, and a date before 1970.
    const QList<TicketValues> rows = {
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint32>::min(), -1.5e300, 3.25f, true,
         QStringLiteral("Ärger mit 😀 und \"quotes\" ' ;--"), utc(1700000000123), QByteArray("\0\1\2", 3)},
        {std::numeric_limits<qint64>::min(), 7, 0.1, -0.5f, false, QString(), QDateTime(), QByteArray()},
        {42, 0, 0, 0, false, QStringLiteral(""), utc(-86400000), QByteArray("")},
    };
    for (const auto &r : rows)
        r.setOn(Ticket::insertNew(view()));
    save(view());
    open();
    const auto tickets = all<Ticket>(view(), {{QStringLiteral("level")}});
    ASSERT_EQ(tickets.size(), 3);
    // In order of insertion the levels are the lowest qint32, 7 and 0, so sorting by level gives
    // rows 0, 2 and 1.
    const QList<TicketValues> expected = {rows[0], rows[2], rows[1]}; // by level
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expected[i].expectOf(tickets[i]);
    }
}

TEST_F(ObjectGraph, DatesAreStoredAsSecondsSinceTwoThousandOne)
{
    auto *t = Ticket::insertNew(view());
    t->setCreatedAt(QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC));
    save(view());
    // The column is read with plain SQL because the getter would convert the number back. One
    // minute past midnight on 1 January 2001 is 60; counted from 1970 it would be 978307260.
    EXPECT_EQ(scalar(QStringLiteral("SELECT createdAt FROM Ticket")), 60);
}

// Checks both sides of every pair in one context.
void expectGraph(ManagedObjectContext &context)
{
    // The objects are fetched here rather than passed in, so the same checks serve for unsaved
    // objects, saved ones and those of a reopened store. The sort by key fixes which ticket is a,
    // b and c. A failed ASSERT leaves this function but not the test that called it.
    FetchRequest request(Ticket::entityName());
    request.setSortDescriptors({{QStringLiteral("key")}});
    auto fetched = context.fetch<Ticket>(request);
    ASSERT_TRUE(fetched.ok());
    const auto tickets = fetched.value();
    ASSERT_EQ(tickets.size(), 3);
    Ticket *a = tickets[0], *b = tickets[1], *c = tickets[2];
    ASSERT_EQ(a->key(), QStringLiteral("A"));
    // one-to-many, moved: b went from ann to bob
    ASSERT_TRUE(a->owner());
    // People are told apart by name, as a reopened store has other objects for the same rows.
    EXPECT_EQ(a->owner()->displayName(), QStringLiteral("Ann"));
    ASSERT_TRUE(b->owner());
    EXPECT_EQ(b->owner()->displayName(), QStringLiteral("Bob"));
    EXPECT_EQ(c->owner(), nullptr);
    EXPECT_EQ(a->owner()->tickets(), QSet<Ticket *>({a}));
    EXPECT_EQ(b->owner()->tickets(), QSet<Ticket *>({b}));
    // reflexive one-to-many
    EXPECT_EQ(a->subtasks(), QSet<Ticket *>({b, c}));
    // One subtask was joined from the parent's side and the other from its own; both have to show
    // the same parent.
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(c->parent(), a);
    // many-to-many
    ASSERT_EQ(a->tagsCount(), 2);
    Tag *red = nullptr, *blue = nullptr;
    // A set has no order, so the names decide which tag is which. If both tags had the same name,
    // one pointer would stay null and the check below would stop the function.
    for (auto *t : a->tags())
        (t->name() == QStringLiteral("red") ? red : blue) = t;
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->tickets(), QSet<Ticket *>({a, b}));
    EXPECT_EQ(blue->tickets(), QSet<Ticket *>({a}));
    EXPECT_EQ(b->tags(), QSet<Tag *>({red}));
    // one-to-one, moved: the note went from a to c
    EXPECT_EQ(a->note(), nullptr);
    ASSERT_TRUE(c->note());
    EXPECT_EQ(c->note()->ticket(), c);
    EXPECT_EQ(c->note()->text(), QStringLiteral("n"));
    // two pairs to the same entity
    ASSERT_EQ(a->linksOutwardCount(), 1);
    TicketLink *link = *a->linksOutward().begin();
    EXPECT_EQ(link->source(), a);
    EXPECT_EQ(link->destination(), b);
    // Source and destination both lead to a ticket. If their inverses were mixed up, the link
    // would turn up in b's outward set or in a's inward one.
    EXPECT_EQ(b->linksInward(), QSet<TicketLink *>({link}));
    EXPECT_TRUE(a->linksInward().isEmpty());
}

// Builds one graph with each kind of relationship, setting some links from one side and some from
// the other, and moving or undoing a few. The end state is what expectGraph lists, and it is
// checked unsaved, saved and reopened.
TEST_F(ObjectGraph, InversesFollowEitherSideBeforeAndAfterSave)
{
    auto &ctx = view();
    auto *a = Ticket::insertNew(ctx);
    auto *b = Ticket::insertNew(ctx);
    auto *c = Ticket::insertNew(ctx);
    a->setKey(QStringLiteral("A"));
    b->setKey(QStringLiteral("B"));
    c->setKey(QStringLiteral("C"));
    auto *ann = Person::insertNew(ctx);
    ann->setDisplayName(QStringLiteral("Ann"));
    auto *bob = Person::insertNew(ctx);
    bob->setDisplayName(QStringLiteral("Bob"));

    a->setOwner(ann);
    ann->addToTickets(b); // from the to-many side
    EXPECT_EQ(b->owner(), ann);
    b->setOwner(bob); // moves b out of ann's set
    EXPECT_EQ(ann->tickets(), QSet<Ticket *>({a}));
    // c joins and leaves within the same unsaved work, once from each side, and has to end with no
    // owner at all.
    c->setOwner(ann);
    ann->removeFromTickets(c);
    EXPECT_EQ(c->owner(), nullptr);

    a->addToSubtasks(b);
    c->setParent(a);

    auto *red = Tag::insertNew(ctx);
    red->setName(QStringLiteral("red"));
    auto *blue = Tag::insertNew(ctx);
    blue->setName(QStringLiteral("blue"));
    // The whole set is given at once here, while the next lines change it member by member from
    // the other side. red gains b and c and c leaves again, so a and b remain.
    a->setTags({red, blue});
    red->addToTickets(b);
    red->addToTickets(c);
    c->removeFromTags(red);
    EXPECT_EQ(red->ticketsCount(), 2);

    auto *note = TicketNote::insertNew(ctx);
    note->setText(QStringLiteral("n"));
    a->setNote(note);
    EXPECT_EQ(note->ticket(), a);
    // A note has one ticket and a ticket one note, so giving the note to c has to clear it on a,
    // though a itself is not touched.
    note->setTicket(c); // a loses its note
    EXPECT_EQ(a->note(), nullptr);

    auto *link = TicketLink::insertNew(ctx);
    link->setSource(a);
    b->addToLinksInward(link);

    expectGraph(ctx);
    save(ctx);
    expectGraph(ctx);
    open();
    expectGraph(view());
    // A pair is stored once, although it shows on both sides: a with red, a with blue and b with
    // red make three rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), 3);
}

// Makes the changes on objects read back from the store, from the to-many sides, and then reopens
// to see that the save wrote them.
TEST_F(ObjectGraph, ChangesToSavedRelationshipsAreWritten)
{
    auto *t = Ticket::insertNew(view());
    auto *ann = Person::insertNew(view());
    auto *bob = Person::insertNew(view());
    ann->setDisplayName(QStringLiteral("Ann"));
    bob->setDisplayName(QStringLiteral("Bob"));
    auto *red = Tag::insertNew(view());
    t->setOwner(ann);
    t->addToTags(red);
    save(view());
    open();
    // Start from a lazily loaded set on the to-many side.
    auto people = all<Person>(view(), {{QStringLiteral("displayName")}});
    ASSERT_EQ(people.size(), 2);
    Person *loadedAnn = people[0], *loadedBob = people[1];
    ASSERT_EQ(loadedAnn->ticketsCount(), 1);
    Ticket *loaded = *loadedAnn->tickets().begin();
    // A ticket has one owner, so joining Bob's set takes it out of Ann's, which has been read
    // already and must be put right in place.
    loadedBob->addToTickets(loaded);
    EXPECT_TRUE(loaded->isUpdated());
    // The owner is a column of the ticket's row, yet the person who lost the ticket counts as
    // updated too, because her set has changed.
    EXPECT_TRUE(loadedAnn->isUpdated());
    EXPECT_EQ(loadedAnn->ticketsCount(), 0);
    Tag *tag = *loaded->tags().begin();
    tag->removeFromTickets(loaded);
    save(view());
    open();
    const auto tickets = all<Ticket>(view());
    ASSERT_EQ(tickets.size(), 1);
    ASSERT_TRUE(tickets[0]->owner());
    EXPECT_EQ(tickets[0]->owner()->displayName(), QStringLiteral("Bob"));
    EXPECT_TRUE(tickets[0]->tags().isEmpty());
    // The join table is counted directly to show that the row of the pair is gone, apart from what
    // the objects say.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), 0);
}

// The other side of a change is not read when the change is made (setting a ticket's
// owner reads none of the owner's tickets); read later, it has the unsaved changes.
TEST_F(ObjectGraph, InversesNotReadYetComeWithTheUnsavedChanges)
{
    {
        // The block ends the life of these pointers before the store is reopened; the same names
        // are then used for the objects of the new context.
        auto *ann = Person::insertNew(view());
        ann->setDisplayName(QStringLiteral("Ann"));
        Person::insertNew(view())->setDisplayName(QStringLiteral("Bob"));
        auto *t1 = Ticket::insertNew(view());
        t1->setKey(QStringLiteral("T1"));
        t1->setOwner(ann);
        auto *red = Tag::insertNew(view());
        red->setName(QStringLiteral("red"));
        t1->addToTags(red);
        save(view());
    }
    open();
    const auto people = all<Person>(view(), {{QStringLiteral("displayName")}});
    ASSERT_EQ(people.size(), 2);
    Person *ann = people[0], *bob = people[1];
    Ticket *t1 = all<Ticket>(view()).value(0);
    ASSERT_TRUE(t1);
    Tag *red = all<Tag>(view()).value(0);
    ASSERT_TRUE(red);

    Ticket *t2 = nullptr, *t3 = nullptr;
    // No set is looked at inside the lambda, since that would read it and add to the statements
    // being checked. The expected contents come after it.
    const QStringList reads = statementsDuring(view(), [&] {
        t2 = Ticket::insertNew(view());
        t2->setKey(QStringLiteral("T2"));
        t2->setOwner(ann);
        t1->setOwner(bob);
        t3 = Ticket::insertNew(view());
        t3->setKey(QStringLiteral("T3"));
        t3->addToTags(red);
        t1->removeFromTags(red); // the pair is looked up; neither t1's tags nor red's tickets are read
    });
    for (const QString &read : reads)
        EXPECT_FALSE(readsASet(read)) << "read a set that was not asked for: " << qPrintable(read);

    // Sets have no order and their objects change on reopening, so sorted keys are compared
    // instead of pointers.
    auto keys = [](const auto &tickets) {
        QStringList list;
        for (const Ticket *t : tickets)
            list.append(t->key());
        list.sort();
        return list;
    };
    // The people and the tag are captured by reference, so the last call checks the objects found
    // after reopening. Ann had T1 in the store, lost it to Bob and gained T2; red lost T1 and
    // gained T3.
    const auto expect = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(keys(ann->tickets()), QStringList{QStringLiteral("T2")});
        EXPECT_EQ(keys(bob->tickets()), QStringList{QStringLiteral("T1")});
        EXPECT_EQ(keys(red->tickets()), QStringList{QStringLiteral("T3")});
    };
    // This is the first read of these sets. The store still has T1 with Ann and red, so the rows
    // read must be combined with the unsaved changes to give the expected keys.
    expect("before the save");
    save(view());
    expect("after the save");
    open();
    const auto reread = all<Person>(view(), {{QStringLiteral("displayName")}});
    ann = reread.value(0);
    bob = reread.value(1);
    red = all<Tag>(view()).value(0);
    ASSERT_TRUE(ann && bob && red);
    expect("reopened");
}

// A large set that is not read yet (an owner's tickets, a tag's tickets) stays unread when
// a member leaves it or joins it, and a removal of what is not in it changes nothing.
TEST_F(ObjectGraph, ChangesToASetNotReadYetDoNotReadIt)
{
    {
        auto *ann = Person::insertNew(view());
        ann->setDisplayName(QStringLiteral("Ann"));
        Person::insertNew(view())->setDisplayName(QStringLiteral("Bob"));
        auto *red = Tag::insertNew(view());
        for (int i = 0; i < 50; ++i) {
            auto *t = Ticket::insertNew(view());
            // The number doubles as the position: after the sorted fetch below, tickets[i] is the
            // ticket with id i.
            t->setId(i);
            t->setOwner(ann);
            t->addToTags(red);
        }
        save(view());
    }
    open();
    const auto people = all<Person>(view(), {{QStringLiteral("displayName")}});
    ASSERT_EQ(people.size(), 2);
    Person *ann = people[0], *bob = people[1];
    Tag *red = all<Tag>(view()).value(0);
    const auto tickets = all<Ticket>(view(), {{QStringLiteral("id")}});
    ASSERT_TRUE(red && tickets.size() == 50);

    // Joins and leaves of both relationships are mixed with steps that should have no effect. The
    // checks on the sets wait until the statements have been collected, because they do read them.
    const QStringList reads = statementsDuring(view(), [&] {
        ann->removeFromTickets(tickets[0]);
        red->removeFromTickets(tickets[1]);
        auto *added = Ticket::insertNew(view());
        added->setId(50);
        red->addToTickets(added);
        red->addToTickets(tickets[2]); // a member already
        bob->removeFromTickets(tickets[3]); // not his
        // The ticket leaves from its own side first and from the tag's side next. Were it taken
        // off twice, the tag would end with 48 tickets instead of 49.
        tickets[4]->removeFromTags(red);
        red->removeFromTickets(tickets[4]); // gone already
    });
    for (const QString &read : reads)
        EXPECT_FALSE(readsASet(read)) << "read a set: " << qPrintable(read);
    // Bob did not own this ticket, so removing it from him must not mark him as changed, nor clear
    // the owner it does have.
    EXPECT_FALSE(bob->hasChanges());
    EXPECT_EQ(tickets[3]->owner(), ann);
    // Adding a member that is there already must not count as a change, even though the set has
    // not been read to find that out.
    EXPECT_FALSE(tickets[2]->hasChanges());

    // The objects are parameters because reopening gives new ones. Ann is down from 50 to 49
    // through tickets[0] alone; the added ticket has no owner.
    auto expect = [](Person *ann, Tag *red, const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(ann->tickets().size(), 49);
        EXPECT_EQ(red->tickets().size(), 49); // 50 less two plus one
    };
    expect(ann, red, "before the save");
    EXPECT_EQ(tickets[0]->owner(), nullptr);
    EXPECT_FALSE(tickets[1]->tags().contains(red));
    save(view());
    open();
    Person *reread = all<Person>(view(), {{QStringLiteral("displayName")}}).value(0);
    Tag *rereadTag = all<Tag>(view()).value(0);
    ASSERT_TRUE(reread && rereadTag);
    expect(reread, rereadTag, "reopened");
}

// A new object's sets are read from the unsaved changes only when first used: read after
// every change, before and after the save, they hold what the changes left.
TEST_F(ObjectGraph, ANewObjectsSetsReadFirstAfterTheChangesHoldThem)
{
    auto *red = Tag::insertNew(view());
    auto *ann = Person::insertNew(view());
    auto *bob = Person::insertNew(view());
    QList<Ticket *> tickets;
    for (int i = 0; i < 40; ++i) {
        auto *t = Ticket::insertNew(view());
        t->setId(i);
        t->addToTags(red);
        // Odd ids start with ann and even ids with bob, twenty each.
        t->setOwner(i % 2 ? ann : bob);
        tickets.append(t);
    }
    // One ticket leaves from its own side and one from the tag's, so both directions are covered
    // before red's set has been read.
    tickets[0]->removeFromTags(red);
    red->removeFromTickets(tickets[1]);
    tickets[2]->setOwner(ann);  // from bob
    tickets[3]->setOwner(nullptr); // from ann
    // The deleted ticket has to disappear from red's set as well as from bob's.
    view().deleteObject(tickets[4]); // bob's
    auto ids = [](const QSet<Ticket *> &set) {
        QList<qint64> list;
        for (const Ticket *t : set)
            list.append(t->id());
        std::sort(list.begin(), list.end());
        return list;
    };
    QList<qint64> tagged, annHas, bobHas;
    // The expected ids are worked out by rule, in rising order. red has all but 0, 1 and 4, ann
    // the odd ones without 3 but with 2, and bob the even ones without 2 and 4. That makes 37, 20
    // and 18.
    for (qint64 i = 0; i < 40; ++i) {
        if (i > 1 && i != 4)
            tagged.append(i);
        if ((i % 2 && i != 3) || i == 2)
            annHas.append(i);
        else if (i % 2 == 0 && i != 2 && i != 4)
            bobHas.append(i);
    }
    EXPECT_EQ(ids(red->tickets()), tagged);
    EXPECT_EQ(ids(ann->tickets()), annHas);
    EXPECT_EQ(ids(bob->tickets()), bobHas);
    save(view());
    open();
    red = all<Tag>(view()).value(0);
    ASSERT_TRUE(red);
    EXPECT_EQ(ids(red->tickets()), tagged);
    FetchRequest owned(Ticket::entityName());
    owned.setPredicate(Predicate::fromFormat(QStringLiteral("owner == nil")));
    // Ticket 3 is the one left without an owner, as ticket 4 no longer exists. A failed count
    // gives -1, which cannot pass for the expected 1.
    EXPECT_EQ(view().count(owned).valueOr(-1), 1);
}

// Sets read for many objects at once hold what each read alone holds, the unsaved changes
// included, with a statement for many objects rather than one each.
TEST_F(ObjectGraph, SetsPrefetchedForManyObjectsHoldWhatEachReadsAlone)
{
    {
        QList<Person *> people;
        QList<Tag *> tags;
        for (int i = 0; i < 300; ++i) {
            people.append(Person::insertNew(view()));
            // The numbers are padded to three digits so that sorting by name keeps them in numeric
            // order and people[i] is again the one numbered i after the fetch.
            people.last()->setDisplayName(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')));
            tags.append(Tag::insertNew(view()));
            tags.last()->setName(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')));
        }
        for (int i = 0; i < 900; ++i) {
            auto *t = Ticket::insertNew(view());
            t->setId(i);
            // 300 is a multiple of five, so the person at any such position, P005 for example,
            // starts with an empty set. Reading many sets at once has to give an empty one for
            // owners without rows too.
            if (i % 5)
                t->setOwner(people[i % 300]); // every fifth has none
            t->addToTags(tags[i % 300]);
            // For multiples of 50 this is the tag just added: 50 * 7 is 350, and 350 % 300 is 50
            // again. The second add must then leave a single pair.
            t->addToTags(tags[(i * 7) % 300]);
        }
        save(view());
    }
    // What each set holds, read one by one, after changes that are not saved.
    auto change = [this](const QList<Person *> &people, const QList<Tag *> &tags, const QList<Ticket *> &tickets) {
        tickets[1]->setOwner(people[2]);    // from P001
        tickets[3]->setOwner(nullptr);      // from P003
        tickets[5]->setOwner(people[7]);    // had none
        tickets[8]->addToTags(tags[9]);
        tickets[10]->removeFromTags(tags[10]);
        view().deleteObject(tickets[11]);
        auto *fresh = Ticket::insertNew(view());
        fresh->setId(1000);
        fresh->setOwner(people[4]);
        fresh->addToTags(tags[4]);
    };
    // Gives one line of ids per owner, in the order of the owners, so that two ways of reading
    // compare as plain lists. The ids are sorted as numbers before they become text; as text, 1000
    // would come before 304.
    auto contents = [](const auto &owners, auto members) {
        QStringList lines;
        for (const auto *owner : owners) {
            QList<qint64> ids;
            for (const Ticket *t : members(owner))
                ids.append(t->id());
            std::sort(ids.begin(), ids.end());
            QStringList texts;
            for (qint64 id : ids)
                texts.append(QString::number(id));
            lines.append(texts.join(QLatin1Char(' ')));
        }
        return lines;
    };
    // The owners whose sets are read at once: all (runs of consecutive rows), or a run with
    // a few owners left out (two of them with unsaved members) and then every other one, so
    // that one statement names a range holding rows of owners not asked for and the next a
    // list; those left out read their own sets.
    bool mixed = false;
    // The flag is captured by reference, so setting it later changes what the next read picks.
    // When mixed, positions 0 to 265 without three give 263 owners and the even ones from 280 to
    // 298 another ten: 273, more than one statement of 256 can name.
    auto picked = [&mixed](const auto &objects) {
        QList<ManagedObject *> picks;
        for (qsizetype i = 0; i < objects.size(); ++i)
            if (!mixed || (i < 266 && i != 2 && i != 4 && i != 100) || (i >= 280 && i % 2 == 0))
                picks.append(objects[i]);
        return picks;
    };
    // Each call reopens the store and repeats the same unsaved changes, so the runs start from
    // equal data and differ just in how the sets are read.
    auto read = [&](bool prefetched, int *statements) {
        open();
        const auto people = all<Person>(view(), {{QStringLiteral("displayName")}});
        const auto tags = all<Tag>(view(), {{QStringLiteral("name")}});
        const auto tickets = all<Ticket>(view(), {{QStringLiteral("id")}});
        EXPECT_EQ(people.size(), 300);
        EXPECT_EQ(tickets.size(), 900);
        change(people, tags, tickets);
        const QList<ManagedObject *> owners = picked(people);
        const QList<ManagedObject *> tagged = picked(tags);
        if (mixed) {
            // This person has tickets 101, 401 and 701, none a multiple of five. Her set is now
            // read in the midst of owners whose sets are not, and the prefetch must leave it as it
            // is.
            EXPECT_EQ(people[101]->tickets().size(), 3); // read before, then left alone
        }
        const QStringList reads = statementsDuring(view(), [&] {
            if (prefetched) {
                prefetchToMany(view(), owners, QStringLiteral("tickets"));
                prefetchToMany(view(), tagged, QStringLiteral("tickets"), false);
                prefetchToMany(view(), owners, QStringLiteral("tickets")); // read already: no statement
            }
        });
        *statements = int(reads.size());
        return contents(people, [](const Person *p) { return p->tickets(); })
            + contents(tags, [](const Tag *t) { return t->tickets(); });
    };
    int alone = 0, together = 0;
    const QStringList expected = read(false, &alone);
    const QStringList prefetched = read(true, &together);
    EXPECT_EQ(prefetched, expected);
    // Two owners are checked against written-out ids, so that both ways of reading cannot agree on
    // the same wrong answer. P004 has three stored tickets and the unsaved one, 1000.
    EXPECT_EQ(expected.value(1), QStringLiteral("301 601")); // P001 lost ticket 1
    EXPECT_EQ(expected.value(4), QStringLiteral("4 304 604 1000"));
    // At least one statement shows that the prefetch did the reading, and not the later use of the
    // sets.
    EXPECT_GT(together, 0);
    // 300 owners at 256 to a statement take two, and there are two sets to read: four in all.
    EXPECT_LE(together, 4) << "two sets of 300 objects, in statements of up to 256";
    mixed = true;
    // The result is still compared for every owner, so the ones left out must come to the same
    // contents by reading their own sets.
    EXPECT_EQ(read(true, &together), expected);
    EXPECT_LE(together, 4) << "a range and a list for each of the two sets";
}

// Deleting one end of a relationship clears the other end at once in memory, and in the tables
// with the save. The second half does the same where the other end was not in memory.
TEST_F(ObjectGraph, DeleteNullifiesEverySideBeforeAndAfterSave)
{
    auto *t = Ticket::insertNew(view());
    auto *ann = Person::insertNew(view());
    auto *red = Tag::insertNew(view());
    auto *note = TicketNote::insertNew(view());
    t->setOwner(ann);
    t->addToTags(red);
    t->setNote(note);
    save(view());

    view().deleteObject(ann);
    view().deleteObject(red);
    // The pointer can still be asked after the delete, and after the save that removes its row.
    EXPECT_TRUE(ann->isDeleted());
    EXPECT_EQ(t->owner(), nullptr);
    EXPECT_TRUE(t->tags().isEmpty());
    EXPECT_EQ(all<Person>(view()).size(), 0); // the fetch sees the unsaved delete
    save(view());
    EXPECT_TRUE(ann->isDeleted());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Person")), 0);
    // The ticket's row holds the owner, so the save has to write a null there as well as delete
    // the person. The rows of the join table go in the same way.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE owner IS NOT NULL")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), 0);

    // A delete of a row whose neighbours were never loaded.
    open();
    auto notes = all<TicketNote>(view());
    ASSERT_EQ(notes.size(), 1);
    // The ticket that refers to this note has not been fetched in this context, so the save must
    // clear its note column without the ticket having been loaded by the test.
    view().deleteObject(notes[0]);
    save(view());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE note IS NOT NULL")), 0);
    open();
    const auto tickets = all<Ticket>(view());
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(tickets[0]->note(), nullptr);
}

// A delete follows the cascading relationships through more than one level: the parent takes its
// child, and the child the grandchild. It does not run on through the link to the ticket at its
// other end.
TEST_F(ObjectGraph, CascadeTakesTheDeclaredRelationshipsAlong)
{
    auto *parent = Ticket::insertNew(view());
    auto *child = Ticket::insertNew(view());
    auto *grandchild = Ticket::insertNew(view());
    auto *other = Ticket::insertNew(view());
    child->setParent(parent);
    grandchild->setParent(child);
    auto *link = TicketLink::insertNew(view());
    // The link leads from a ticket that stays to the one deleted, so it is reached through the
    // parent's inward links while its source must survive.
    link->setSource(other);
    link->setDestination(parent);
    auto *team = Team::insertNew(view());
    parent->setTeam(team); // nullify, not cascade
    save(view());

    view().deleteObject(parent);
    EXPECT_TRUE(child->isDeleted());
    EXPECT_TRUE(grandchild->isDeleted());
    EXPECT_TRUE(link->isDeleted());
    EXPECT_FALSE(other->isDeleted());
    EXPECT_FALSE(team->isDeleted());
    // The surviving ticket loses the deleted link from its set, without being deleted or changed
    // by the test itself.
    EXPECT_TRUE(other->linksOutward().isEmpty());
    save(view());
    // Of four tickets, the parent, child and grandchild are gone and the other one is left.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TicketLink")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Team")), 1);
}

// An object inserted and deleted between two saves has no row to remove. It must leave the sets of
// the saved objects it joined, and the save must write neither the ticket nor its pair.
TEST_F(ObjectGraph, DeletingAnUnsavedObjectLeavesNoTrace)
{
    auto *t = Ticket::insertNew(view());
    auto *red = Tag::insertNew(view());
    save(view());
    auto *fresh = Ticket::insertNew(view());
    fresh->addToTags(red);
    fresh->setParent(t);
    view().deleteObject(fresh);
    EXPECT_TRUE(fresh->isDeleted());
    // It counts as deleted and no longer as inserted, so the save does not take it for a new row.
    EXPECT_FALSE(fresh->isInserted());
    EXPECT_TRUE(red->tickets().isEmpty());
    EXPECT_TRUE(t->subtasks().isEmpty());
    save(view());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), 0);
}

// A row has one object in a context, whichever way it is reached: by id, by a fetch or through a
// relationship. Pointers can therefore be compared directly.
TEST_F(ObjectGraph, OneObjectPerRowInAContext)
{
    auto *t = Ticket::insertNew(view());
    auto *ann = Person::insertNew(view());
    t->setOwner(ann);
    // The id is copied before the save, which gives the object a permanent one in place of it.
    const ObjectId temporary = t->objectID();
    EXPECT_TRUE(temporary.isTemporary());
    EXPECT_EQ(view().existingObject(temporary), t);
    save(view());
    // This id is a value rather than a pointer, so it can be used after reopening, where it must
    // still find the same row.
    const ObjectId id = t->objectID();
    EXPECT_FALSE(id.isTemporary());
    EXPECT_EQ(view().existingObject(id), t);
    EXPECT_EQ(all<Ticket>(view()).value(0), t);

    open();
    auto first = all<Ticket>(view());
    auto second = all<Ticket>(view());
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(view().existingObject(id), first[0]);
    Person *owner = first[0]->owner();
    ASSERT_TRUE(owner);
    // The person was first met through the ticket here, and the fetch that follows must hand out
    // that object instead of making a second one.
    EXPECT_EQ(all<Person>(view()).value(0), owner);
    EXPECT_EQ(owner->tickets(), QSet<Ticket *>({first[0]}));
    // An id that matches no row gives null, not an empty object.
    EXPECT_EQ(view().existingObject(ObjectId{id.entity, 999, 0}), nullptr);
}

// A fetch of many rows, some already known (one of them still a fault), gives one
// object per row, and the next fetch and existingObject find those same objects.
TEST_F(ObjectGraph, OneObjectPerRowAfterAFetchOfManyRows)
{
    for (int i = 0; i < 150; ++i)
        Ticket::insertNew(view())->setId(i + 1);
    save(view());

    open();
    QVariantList firstIds;
    // The ids are 1, 4, 7 and so on up to 118, so in the later fetch known rows alternate with
    // unknown ones instead of forming one block.
    for (int i = 0; i < 40; ++i)
        firstIds.append(qint64(i * 3 + 1));
    FetchRequest some(Ticket::entityName());
    some.setPredicate(Predicate::fromFormat(QStringLiteral("id IN %@"), {QVariant(firstIds)}));
    auto known = view().fetch<Ticket>(some);
    ASSERT_TRUE(known.ok());
    ASSERT_EQ(known.value().size(), 40);
    FetchRequest last(Ticket::entityName());
    last.setPredicate(Predicate::fromFormat(QStringLiteral("id == 150")));
    // 150 is not among the ids fetched above, so this object is known to the context without its
    // values having been read.
    last.setReturnsObjectsAsFaults(true);
    auto faults = view().fetch<Ticket>(last);
    ASSERT_TRUE(faults.ok());
    ASSERT_EQ(faults.value().size(), 1);
    Ticket *fault = faults.value().first();
    ASSERT_TRUE(fault->isFault());

    const auto every = all<Ticket>(view(), {{QStringLiteral("id")}});
    ASSERT_EQ(every.size(), 150);
    EXPECT_EQ(every.last(), fault);
    // The fetch of all rows has to fill the existing fault with the values it reads, rather than
    // skip it because the object is known.
    EXPECT_FALSE(fault->isFault());
    EXPECT_EQ(every.last()->id(), 150);
    for (auto *t : known.value())
        EXPECT_EQ(every.value(int(t->id() - 1)), t);
    const auto again = all<Ticket>(view());
    EXPECT_EQ(QSet<Ticket *>(again.cbegin(), again.cend()), QSet<Ticket *>(every.cbegin(), every.cend()));
    for (auto *t : every)
        EXPECT_EQ(view().existingObject(t->objectID()), t);
}

// A related object is first a fault, known by its id alone, and reads its row when a value is
// asked of it. The second half takes the row away before that read.
TEST_F(ObjectGraph, RelatedObjectsAreReadOnFirstUse)
{
    auto *t = Ticket::insertNew(view());
    auto *ann = Person::insertNew(view());
    ann->setDisplayName(QStringLiteral("Ann"));
    t->setOwner(ann);
    save(view());
    open();
    const auto tickets = all<Ticket>(view());
    ASSERT_EQ(tickets.size(), 1);
    Person *owner = tickets[0]->owner();
    ASSERT_TRUE(owner);
    // This check must come before the name is read, as reading it is what fills the object.
    EXPECT_TRUE(owner->isFault());
    EXPECT_EQ(owner->displayName(), QStringLiteral("Ann"));
    EXPECT_FALSE(owner->isFault());

    // A row removed behind the context's back reads as gone, not as a crash.
    open();
    const auto again = all<Ticket>(view());
    ASSERT_EQ(again.size(), 1);
    // The statement goes straight to the database, so the context is not told that the row has
    // gone.
    sqlite3_exec(view().databaseHandle(), "DELETE FROM Person", nullptr, nullptr, nullptr);
    Person *vanished = again[0]->owner();
    ASSERT_TRUE(vanished);
    // Reading the name is the step that finds the row missing. From then on the object counts as
    // deleted and the ticket, which held it as its owner, reads none.
    EXPECT_TRUE(vanished->displayName().isNull());
    EXPECT_TRUE(vanished->isDeleted());
    EXPECT_EQ(again[0]->owner(), nullptr);
    EXPECT_EQ(view().existingObject(vanished->objectID()), nullptr);
}

// Rollback brings back values, relationships with their inverses, and deleted objects, and turns
// unsaved inserts into deleted ones. The existing pointers stay in use throughout.
TEST_F(ObjectGraph, RollbackThrowsAwayUnsavedWork)
{
    auto *t = Ticket::insertNew(view());
    t->setSummary(QStringLiteral("saved"));
    t->setId(7);
    auto *ann = Person::insertNew(view());
    t->setOwner(ann);
    save(view());
    EXPECT_FALSE(view().hasChanges());

    // Changed twice: the value as saved comes back, and the value left alone stays.
    t->setSummary(QStringLiteral("first"));
    // The saved value has to be kept from the first change on. If the second change replaced it,
    // the rollback would bring back "first".
    t->setSummary(QStringLiteral("changed"));
    auto *bob = Person::insertNew(view());
    t->setOwner(bob);
    auto *gone = Person::insertNew(view());
    Q_UNUSED(gone);
    EXPECT_TRUE(view().hasChanges());
    // A key is listed once however often it was set, in the order in which the keys first changed.
    EXPECT_EQ(t->changedKeys(), QStringList({QStringLiteral("summary"), QStringLiteral("owner")}));
    view().rollback();
    EXPECT_FALSE(view().hasChanges());
    EXPECT_EQ(t->summary(), QStringLiteral("saved"));
    EXPECT_EQ(t->id(), 7);
    EXPECT_EQ(t->owner(), ann);
    EXPECT_EQ(ann->tickets(), QSet<Ticket *>({t}));
    EXPECT_TRUE(bob->isDeleted());
    EXPECT_EQ(all<Person>(view()).size(), 1);

    view().deleteObject(ann);
    // Deleting ann cleared the ticket's owner, so undoing it has to restore both the person and
    // the link to her.
    view().rollback();
    EXPECT_FALSE(ann->isDeleted());
    EXPECT_EQ(t->owner(), ann);

    // The same of an object read from the store, its values made as it first changes.
    open();
    const auto tickets = all<Ticket>(view());
    ASSERT_EQ(tickets.size(), 1);
    tickets[0]->setSummary(QStringLiteral("changed"));
    view().rollback();
    EXPECT_EQ(tickets[0]->summary(), QStringLiteral("saved"));
    EXPECT_EQ(tickets[0]->id(), 7);
    EXPECT_FALSE(view().hasChanges());
}

// Whether something is a change is judged against the saved state, not by the number of times a
// setter was called.
TEST_F(ObjectGraph, SettingTheSameValueIsNoChange)
{
    auto *t = Ticket::insertNew(view());
    t->setSummary(QStringLiteral("x"));
    auto *ann = Person::insertNew(view());
    t->setOwner(ann);
    auto *note = TicketNote::insertNew(view());
    t->setNote(note);
    save(view());
    t->setSummary(QStringLiteral("x"));
    EXPECT_FALSE(view().hasChanges());
    // Set to another value and back, as an import that clears and then reads again does.
    t->setSummary(QStringLiteral("y"));
    t->setSummary(QStringLiteral("x"));
    t->setOwner(nullptr);
    t->setOwner(ann);
    t->setNote(nullptr);
    t->setNote(note);
    // Clearing and restoring the links touched both ends, so the note is checked as well as the
    // ticket.
    EXPECT_FALSE(t->hasChanges()) << qPrintable(t->changedKeys().join(QLatin1Char(' ')));
    EXPECT_FALSE(note->hasChanges()) << qPrintable(note->changedKeys().join(QLatin1Char(' ')));
    EXPECT_EQ(ann->tickets(), QSet<Ticket *>{t});
    QList<SaveNotification> saves;
    QObject::connect(&view(), &ManagedObjectContext::didSave, [&](const SaveNotification &n) { saves.append(n); });
    save(view());
    // A save with nothing to write may or may not send a notification. The loop accepts either, as
    // long as none of them lists these two objects as updated.
    for (const SaveNotification &n : std::as_const(saves))
        EXPECT_FALSE(n.updated.contains(t) || n.updated.contains(note));
    t->setValueForKey(QStringLiteral("level"), 3);
    EXPECT_EQ(t->level(), 3);
    EXPECT_TRUE(t->isUpdated());
    // Another target and back to none, for an object that had none.
    auto *bob = Person::insertNew(view());
    save(view());
    auto *plain = Ticket::insertNew(view());
    save(view());
    plain->setOwner(bob);
    plain->setOwner(nullptr);
    EXPECT_FALSE(plain->hasChanges());
    // A new object's owner is a change, whatever it was before.
    auto *fresh = Ticket::insertNew(view());
    fresh->setOwner(bob);
    fresh->setOwner(nullptr);
    // There is no saved state to return to here: the object still has to be inserted by the next
    // save, even with its owner back at none.
    EXPECT_TRUE(fresh->isInserted());
}

// Each attribute type, set through its setter on a ticket as read back from the store: to
// an equal value in another form it is no change, and a null text, blob or date is not an
// empty text or blob, nor a set date.
TEST_F(ObjectGraph, AnEqualValueOfEachTypeIsNoChangeAndAnUnsetOneIsNotAnEmptyOne)
{
    const QDateTime instant = utc(1700000000123);
    {
        auto *t = Ticket::insertNew(view());
        t->setId(7);
        t->setLevel(3);
        t->setEstimate(2.5);
        t->setWeight(1.25f);
        t->setFlagged(true);
        t->setKey(QStringLiteral(""));
        t->setSummary(QStringLiteral("x"));
        // The time is given at two hours from UTC but names the same instant.
        t->setCreatedAt(instant.toOffsetFromUtc(7200)); // kept as the same instant in UTC
        t->setPayload(QByteArray("p"));
        Ticket::insertNew(view()); // every value unset
        save(view());
    }
    open();
    // The order is descending, so the ticket with id 7 comes before the one with no id set.
    const auto read = all<Ticket>(view(), {SortDescriptor{QStringLiteral("id"), false}});
    ASSERT_EQ(read.size(), 2);
    Ticket *set = read[0], *unset = read[1];
    ASSERT_EQ(set->id(), 7);
    // The time spec needs its own check, because Qt compares dates by instant and would call the
    // two equal at any offset.
    EXPECT_EQ(set->createdAt().timeSpec(), Qt::UTC);
    EXPECT_EQ(set->createdAt(), instant);
    EXPECT_TRUE(set->key().isEmpty() && !set->key().isNull());

    // One setter call on one ticket, and whether the ticket should then count as changed. The text
    // names the case in a failure.
    struct Case
    {
        const char *what;
        Ticket *ticket;
        std::function<void(Ticket *)> set;
        bool changes;
    };
    const QList<Case> cases = {
        {"the same id", set, [](Ticket *t) { t->setId(7); }, false},
        {"another id", set, [](Ticket *t) { t->setId(8); }, true},
        {"the same level", set, [](Ticket *t) { t->setLevel(3); }, false},
        {"the same estimate", set, [](Ticket *t) { t->setEstimate(2.5); }, false},
        {"the same weight", set, [](Ticket *t) { t->setWeight(1.25f); }, false},
        {"the same flag", set, [](Ticket *t) { t->setFlagged(true); }, false},
        {"another flag", set, [](Ticket *t) { t->setFlagged(false); }, true},
        {"the same text", set, [](Ticket *t) { t->setSummary(QStringLiteral("x")); }, false},
        {"an empty text again", set, [](Ticket *t) { t->setKey(QStringLiteral("")); }, false},
        {"a null text for an empty one", set, [](Ticket *t) { t->setKey(QString()); }, true},
        {"the same instant at another offset", set,
         [&instant](Ticket *t) { t->setCreatedAt(instant.toOffsetFromUtc(-3600)); }, false},
        {"an invalid date for a set one", set, [](Ticket *t) { t->setCreatedAt(QDateTime()); }, true},
        {"the same blob", set, [](Ticket *t) { t->setPayload(QByteArray("p")); }, false},
        {"zeros for unset scalars", unset,
         [](Ticket *t) {
             // Unset scalars read as zero or false, so setting those values changes nothing a
             // reader could see.
             t->setId(0);
             t->setLevel(0);
             t->setEstimate(0);
             t->setWeight(0);
             t->setFlagged(false);
         },
         false},
        {"a null text, an invalid date and a null blob for unset ones", unset,
         [](Ticket *t) {
             // Null text and blob and an invalid date are how these types say unset, unlike the
             // empty text and blob in the cases below.
             t->setSummary(QString());
             t->setCreatedAt(QDateTime());
             t->setPayload(QByteArray());
         },
         false},
        {"an empty text for an unset one", unset, [](Ticket *t) { t->setSummary(QStringLiteral("")); }, true},
        {"an empty blob for an unset one", unset, [](Ticket *t) { t->setPayload(QByteArray("")); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.set(c.ticket);
        EXPECT_EQ(c.ticket->hasChanges(), c.changes) << qPrintable(c.ticket->changedKeys().join(QLatin1Char(' ')));
        // Each case starts from the saved values again. If a change were left over, the results
        // after it would mean nothing, so the test stops there.
        view().rollback();
        ASSERT_FALSE(view().hasChanges());
    }
    // Now the differences between null and empty are saved, in both directions, to show that the
    // store keeps them apart and not just the objects in memory.
    set->setKey(QString());
    set->setCreatedAt(QDateTime());
    unset->setSummary(QStringLiteral(""));
    save(view());
    open();
    const auto again = all<Ticket>(view(), {SortDescriptor{QStringLiteral("id"), false}});
    ASSERT_EQ(again.size(), 2);
    EXPECT_TRUE(again[0]->key().isNull());
    EXPECT_FALSE(again[0]->createdAt().isValid());
    EXPECT_TRUE(again[1]->summary().isEmpty() && !again[1]->summary().isNull());
}

// Reset drops the unsaved ticket and what the context knew, but leaves the store alone, so a fetch
// afterwards finds the one saved row.
TEST_F(ObjectGraph, ResetForgetsEverything)
{
    Ticket::insertNew(view())->setKey(QStringLiteral("kept"));
    save(view());
    Ticket::insertNew(view());
    view().reset();
    EXPECT_FALSE(view().hasChanges());
    const auto tickets = all<Ticket>(view());
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_EQ(tickets[0]->key(), QStringLiteral("kept"));
}

} // namespace
