// Fetch requests: unsaved work, order, limits, counts and errors.
#include "StoreFixture.h"

#include "Persistence/Predicate.h"

namespace {

using Fetching = StoreFixture;

QStringList keysOf(const QList<Ticket *> &tickets)
{
    QStringList keys;
    for (auto *t : tickets)
        keys << t->key();
    return keys;
}

Ticket *ticket(ManagedObjectContext &context, const QString &key, int level)
{
    auto *t = Ticket::insertNew(context);
    t->setKey(key);
    t->setLevel(level);
    return t;
}

PersistenceResult<QList<Ticket *>> run(ManagedObjectContext &context, const QString &format,
                                       QList<SortDescriptor> sort = {}, int limit = 0)
{
    FetchRequest request(Ticket::entityName());
    request.setPredicate(Predicate::fromFormat(format));
    request.setSortDescriptors(std::move(sort));
    request.setFetchLimit(limit);
    return context.fetch<Ticket>(request);
}

TEST_F(Fetching, SeesTheContextsUnsavedInsertsChangesAndDeletes)
{
    ticket(view(), QStringLiteral("A"), 1);
    auto *b = ticket(view(), QStringLiteral("B"), 2);
    auto *c = ticket(view(), QStringLiteral("C"), 3);
    ticket(view(), QStringLiteral("D"), 4);
    save(view());
    ticket(view(), QStringLiteral("E"), 5);
    b->setLevel(10);
    view().deleteObject(c);

    const QList<SortDescriptor> byLevel{{QStringLiteral("level")}};
    auto result = run(view(), QStringLiteral("level >= 2"), byLevel);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(keysOf(result.value()), QStringList({QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("B")}));
    result = run(view(), QStringLiteral("level >= 2"), byLevel, 2);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(keysOf(result.value()), QStringList({QStringLiteral("D"), QStringLiteral("E")}));
    result = run(view(), QStringLiteral("level < 3"), byLevel);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(keysOf(result.value()), QStringList({QStringLiteral("A")})); // B is 10 now

    FetchRequest count(Ticket::entityName());
    count.setPredicate(Predicate::fromFormat(QStringLiteral("level >= 2")));
    EXPECT_EQ(view().count(count).valueOr(-1), 3);
    count.setFetchLimit(1);
    EXPECT_EQ(view().count(count).valueOr(-1), 1);
    EXPECT_EQ(view().count(FetchRequest(Ticket::entityName())).valueOr(-1), 4);

    // The other context sees the store only.
    int stored = -1;
    background().performAndWait([&] { stored = background().count(FetchRequest(Ticket::entityName())).valueOr(-1); });
    EXPECT_EQ(stored, 4);
}

TEST_F(Fetching, SortsAreStableAndInCodePointOrder)
{
    // Code-point order puts U+1F600 after U+FFFD, unlike UTF-16 order; nil sorts first.
    const QStringList summaries = {QStringLiteral("😀"), QStringLiteral("a"), QString(), QStringLiteral("\uFFFD"),
                                   QStringLiteral("Z"), QStringLiteral("é"), QStringLiteral("a")};
    for (int i = 0; i < summaries.size(); ++i) {
        auto *t = ticket(view(), QString::number(i), i % 2);
        t->setSummary(summaries[i]);
    }
    save(view());
    const QStringList ascending = {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("1"),
                                   QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("3"),
                                   QStringLiteral("0")};
    const QList<SortDescriptor> bySummary{{QStringLiteral("summary")}};
    const QList<SortDescriptor> byLevelThenSummaryDown{{QStringLiteral("level")}, {QStringLiteral("summary"), false}};
    const QStringList levelThenDown = {QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("4"),
                                       QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                                       QStringLiteral("1")};
    // Once from SQL, once in memory (an unsaved change makes the fetch sort itself).
    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory);
        if (inMemory)
            all<Ticket>(view()).first()->setFlagged(true);
        EXPECT_EQ(keysOf(all<Ticket>(view(), bySummary)), ascending);
        EXPECT_EQ(keysOf(all<Ticket>(view(), byLevelThenSummaryDown)), levelThenDown);
    }
}

TEST_F(Fetching, SortsThroughAToOne)
{
    auto *zed = Person::insertNew(view());
    zed->setDisplayName(QStringLiteral("Zed"));
    auto *amy = Person::insertNew(view());
    amy->setDisplayName(QStringLiteral("Amy"));
    ticket(view(), QStringLiteral("1"), 0)->setOwner(zed);
    ticket(view(), QStringLiteral("2"), 0);
    ticket(view(), QStringLiteral("3"), 0)->setOwner(amy);
    save(view());
    EXPECT_EQ(keysOf(all<Ticket>(view(), {{QStringLiteral("owner.displayName")}})),
              QStringList({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
}

TEST_F(Fetching, PredicatesThroughRelationshipsSeeUnsavedLinks)
{
    auto *ann = Person::insertNew(view());
    ann->setDisplayName(QStringLiteral("Ann"));
    auto *t1 = ticket(view(), QStringLiteral("1"), 0);
    ticket(view(), QStringLiteral("2"), 0);
    save(view());
    t1->setOwner(ann); // unsaved
    auto result = run(view(), QStringLiteral("owner.displayName == \"Ann\""));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(keysOf(result.value()), QStringList({QStringLiteral("1")}));
    FetchRequest request(Ticket::entityName());
    request.setPredicate(Predicate::fromFormat(QStringLiteral("owner == %@"), {QVariant::fromValue<ManagedObject *>(ann)}));
    auto byObject = view().fetch<Ticket>(request);
    ASSERT_TRUE(byObject.ok());
    EXPECT_EQ(byObject.value(), QList<Ticket *>({t1}));
    save(view());
    byObject = view().fetch<Ticket>(request);
    ASSERT_TRUE(byObject.ok());
    EXPECT_EQ(byObject.value(), QList<Ticket *>({t1}));
}

TEST_F(Fetching, AFailedFetchIsAnErrorNotAnEmptyAnswer)
{
    ticket(view(), QStringLiteral("A"), 1);
    save(view());
    auto unknownEntity = view().execute(FetchRequest(QStringLiteral("Nope")));
    ASSERT_FALSE(unknownEntity.ok());
    EXPECT_EQ(unknownEntity.error().code, PersistenceError::Code::InvalidFetch);
    EXPECT_FALSE(view().count(FetchRequest(QStringLiteral("Nope"))).ok());

    FetchRequest badSort(Ticket::entityName());
    badSort.setSortDescriptors({{QStringLiteral("nope")}});
    EXPECT_FALSE(view().execute(badSort).ok());
    badSort.setSortDescriptors({{QStringLiteral("tags.name")}}); // a to-many has no single value
    EXPECT_FALSE(view().execute(badSort).ok());

    auto badKey = run(view(), QStringLiteral("nope == 1"));
    EXPECT_FALSE(badKey.ok());

    // The table went away behind the store's back.
    sqlite3_exec(view().databaseHandle(), "DROP TABLE Ticket", nullptr, nullptr, nullptr);
    auto broken = view().execute(FetchRequest(Ticket::entityName()));
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().code, PersistenceError::Code::SqlError);
    EXPECT_FALSE(view().count(FetchRequest(Ticket::entityName())).ok());
}

TEST_F(Fetching, LinksToRowsTheOtherContextDeletedAreNotWritten)
{
    auto *t = ticket(view(), QStringLiteral("A"), 1);
    auto *ann = Person::insertNew(view());
    auto *red = Tag::insertNew(view());
    save(view());
    const ObjectId annId = ann->objectID(), redId = red->objectID();
    background().performAndWait([&] {
        background().deleteObject(background().existingObject(annId));
        background().deleteObject(background().existingObject(redId));
        ASSERT_TRUE(background().save().ok());
    });
    // The merge has not run here yet: these objects still look alive.
    t->setOwner(ann);
    t->addToTags(red);
    save(view());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE owner IS NOT NULL")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), 0);
    ASSERT_TRUE(waitFor([&] { return ann->isDeleted(); }));
    EXPECT_EQ(t->owner(), nullptr);
    EXPECT_TRUE(t->tags().isEmpty());
}

} // namespace
