// Fetch requests: unsaved work, order, limits, counts and errors.
#include "StoreFixture.h"

#include "Persistence/Predicate.h"

namespace {

using Fetching = StoreFixture;

// Keeps the order of the result, so comparing with a list of keys checks the order as well as the
// members.
QStringList keysOf(const QList<Ticket *> &tickets)
{
    QStringList keys;
    for (auto *t : tickets)
        keys << t->key();
    return keys;
}

// The ticket is left unsaved; a test that wants it in the store saves the context itself.
Ticket *ticket(ManagedObjectContext &context, const QString &key, int level)
{
    auto *t = Ticket::insertNew(context);
    t->setKey(key);
    t->setLevel(level);
    return t;
}

// A limit of 0 means no limit. The format takes no arguments here, so tests that pass an object or
// a list build their request themselves. With the background context this has to be called inside
// performAndWait.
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
    // From here the store still has A 1, B 2, C 3 and D 4, while this context sees A 1, D 4, E 5
    // and B 10. Each fetch below has to answer from the second list.
    ticket(view(), QStringLiteral("E"), 5);
    b->setLevel(10);
    view().deleteObject(c);

    const QList<SortDescriptor> byLevel{{QStringLiteral("level")}};
    auto result = run(view(), QStringLiteral("level >= 2"), byLevel);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(keysOf(result.value()), QStringList({QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("B")}));
    // The limit counts after the unsaved work is taken in. The first two stored rows by level
    // would be B (2) and C (3), and neither belongs in the answer: one is 10 by now, the other
    // deleted.
    result = run(view(), QStringLiteral("level >= 2"), byLevel, 2);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(keysOf(result.value()), QStringList({QStringLiteral("D"), QStringLiteral("E")}));
    result = run(view(), QStringLiteral("level < 3"), byLevel);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(keysOf(result.value()), QStringList({QStringLiteral("A")})); // B is 10 now

    FetchRequest count(Ticket::entityName());
    count.setPredicate(Predicate::fromFormat(QStringLiteral("level >= 2")));
    // The matches are B, D and E. The fallback of -1 is no possible count, so an error cannot pass
    // for an answer.
    EXPECT_EQ(view().count(count).valueOr(-1), 3);
    count.setFetchLimit(1);
    // A count keeps to the fetch limit as well: 3 matches, but 1 is reported.
    EXPECT_EQ(view().count(count).valueOr(-1), 1);
    EXPECT_EQ(view().count(FetchRequest(Ticket::entityName())).valueOr(-1), 4);

    // The other context sees the store only.
    int stored = -1;
    background().performAndWait([&] { stored = background().count(FetchRequest(Ticket::entityName())).valueOr(-1); });
    // This is 4 as well, but of other tickets: A to D, with C still there and E not yet. The
    // view's own 4 are A, B, D and E.
    EXPECT_EQ(stored, 4);
}

// Whether an entity has no object at all, unsaved ones included; and the new objects kept
// right when one of them goes before the save (the last one made takes its place).
TEST_F(Fetching, KnowsAnEntityWithoutObjectsAndKeepsTheNewOnesThroughARemoval)
{
    const EntityDescription &entity = Ticket::entityDescription();
    // The fallback is the opposite of the expected answer each time, so an error fails the check.
    EXPECT_EQ(view().hasNoObjects(entity).valueOr(false), true);
    auto *a = ticket(view(), QStringLiteral("A"), 1);
    ticket(view(), QStringLiteral("B"), 2);
    ticket(view(), QStringLiteral("C"), 3);
    EXPECT_EQ(view().hasNoObjects(entity).valueOr(true), false);
    bool storedNone = false;
    background().performAndWait([&] { storedNone = background().hasNoObjects(entity).valueOr(false); });
    EXPECT_TRUE(storedNone); // the other context sees the store only

    view().deleteObject(a);
    auto unsaved = run(view(), QStringLiteral("level > 0"));
    ASSERT_TRUE(unsaved.ok());
    // No sort is given, yet the order must be that of insertion: B before C, even though C was
    // made last and is the one moved when A goes.
    EXPECT_EQ(keysOf(unsaved.value()), QStringList({QStringLiteral("B"), QStringLiteral("C")}));
    save(view());
    background().performAndWait([&] {
        auto stored = run(background(), QStringLiteral("level > 0"));
        ASSERT_TRUE(stored.ok());
        EXPECT_EQ(keysOf(stored.value()), QStringList({QStringLiteral("B"), QStringLiteral("C")}));
        EXPECT_EQ(background().hasNoObjects(entity).valueOr(true), false);
    });

    // Deleting the stored rows must bring the entity back to having no objects, so the answer
    // cannot rest on something having been inserted once.
    auto all = run(view(), QStringLiteral("level > 0"));
    ASSERT_TRUE(all.ok());
    for (Ticket *t : all.value())
        view().deleteObject(t);
    save(view());
    EXPECT_EQ(view().hasNoObjects(entity).valueOr(false), true);
}

TEST_F(Fetching, SortsAreStableAndInCodePointOrder)
{
    // Code-point order puts U+1F600 after U+FFFD, unlike UTF-16 order; nil sorts first.
    const QStringList summaries = {QStringLiteral("😀"), QStringLiteral("a"), QString(), QStringLiteral("\uFFFD"),
                                   QStringLiteral("Z"), QStringLiteral("é"), QStringLiteral("a")};
    // The key of each ticket is its index in the list above, so the expected orders below read as
    // indexes. Even indexes get level 0, odd ones level 1.
    for (int i = 0; i < summaries.size(); ++i) {
        auto *t = ticket(view(), QString::number(i), i % 2);
        t->setSummary(summaries[i]);
    }
    save(view());
    // Nil, "Z", the two "a", "é", U+FFFD, then the emoji. The two "a" tie, and 1 stays before 6 as
    // they were saved.
    const QStringList ascending = {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("1"),
                                   QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("3"),
                                   QStringLiteral("0")};
    const QList<SortDescriptor> bySummary{{QStringLiteral("summary")}};
    const QList<SortDescriptor> byLevelThenSummaryDown{{QStringLiteral("level")}, {QStringLiteral("summary"), false}};
    // Level 0 has the indexes 0, 2, 4 and 6, which fall from the emoji over "a" and "Z" to nil, so
    // 0, 6, 4, 2. Level 1 has 1, 3 and 5, which fall from U+FFFD over "é" to "a", so 3, 5, 1. Nil
    // comes last when the order is turned round.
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
    // Ticket 2 has no owner. It must stay in the result, with nil as its sort value and so in
    // first place; a join that dropped rows without an owner would lose it.
    EXPECT_EQ(keysOf(all<Ticket>(view(), {{QStringLiteral("owner.displayName")}})),
              QStringList({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
}

TEST_F(Fetching, WithoutASortStoredRowsComeInTheOrderTheyWereSaved)
{
    // The ids fall as the rows are saved: a fetch through the index of id reads them in
    // the other order, and so does a sort whose keys tie.
    auto *ann = Person::insertNew(view());
    ann->setDisplayName(QStringLiteral("Ann"));
    QVariantList ids;
    for (int i = 0; i < 12; ++i) {
        auto *t = ticket(view(), QString::number(i), i % 2);
        // Key "0" gets id 100 and key "11" gets id 89, so the order of the ids is exactly the
        // reverse of the order of saving.
        t->setId(100 - i);
        t->setOwner(ann);
        ids.append(qint64(100 - i));
    }
    save(view());
    const QStringList saved = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                               QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11")};
    // One fetch and the keys it must return, in order. Every format takes the list of ids as its
    // one argument.
    struct Case
    {
        const char *name;
        QString format;
        QList<SortDescriptor> sort;
        int limit;
        bool faults;
        QStringList keys;
    };
    // With a limit of 3 the answer is the first three saved, ids 100, 99 and 98, not the lowest
    // ids 89, 90 and 91 that an index would meet first. The range id > 89 leaves out key "11"
    // alone, hence eleven keys. All tickets have the same owner, so the sort by owner ties
    // throughout; the sort by level gives the even keys, then the odd ones, each half as saved.
    const QList<Case> cases = {
        {"by ids", QStringLiteral("id IN %@"), {}, 0, false, saved},
        {"by ids, as faults", QStringLiteral("id IN %@"), {}, 0, true, saved},
        {"by ids, the first three", QStringLiteral("id IN %@"), {}, 3, false, saved.mid(0, 3)},
        {"by a range of ids", QStringLiteral("id > 89 AND id IN %@"), {}, 0, false, saved.mid(0, 11)},
        {"ties of a sort through a to-one", QStringLiteral("id IN %@"), {{QStringLiteral("owner.displayName")}}, 0,
         false, saved},
        {"ties of a sort by level", QStringLiteral("id IN %@"), {{QStringLiteral("level")}}, 0, false,
         {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8"),
          QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"),
          QStringLiteral("9"), QStringLiteral("11")}},
    };
    // On a store just opened (nothing registered), then again with every object known.
    for (bool reopened : {true, false}) {
        // Opening replaces the container, so ann and the tickets made above must not be used from
        // here on. The ids are plain numbers and stay good.
        if (reopened)
            open();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reopened ? ", store just opened" : ""));
            FetchRequest request(Ticket::entityName());
            // The list is wrapped in one QVariant so that it fills the single %@ as a whole,
            // instead of counting as twelve arguments.
            request.setPredicate(Predicate::fromFormat(c.format, {QVariant(ids)}));
            request.setSortDescriptors(c.sort);
            request.setFetchLimit(c.limit);
            request.setReturnsObjectsAsFaults(c.faults);
            auto result = view().fetch<Ticket>(request);
            ASSERT_TRUE(result.ok()) << qPrintable(result.error().message);
            // For the cases with faults, reading the key is what loads the values, so these also
            // check that each fault belongs to the right row.
            EXPECT_EQ(keysOf(result.value()), c.keys);
        }
    }
}

TEST_F(Fetching, PredicatesThroughRelationshipsSeeUnsavedLinks)
{
    auto *ann = Person::insertNew(view());
    ann->setDisplayName(QStringLiteral("Ann"));
    auto *t1 = ticket(view(), QStringLiteral("1"), 0);
    ticket(view(), QStringLiteral("2"), 0);
    save(view());
    // The stored row still has no owner, so a fetch that asked the store alone would find nothing.
    t1->setOwner(ann); // unsaved
    auto result = run(view(), QStringLiteral("owner.displayName == \"Ann\""));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(keysOf(result.value()), QStringList({QStringLiteral("1")}));
    FetchRequest request(Ticket::entityName());
    // The variant is made with the base class pointer, as its type is taken from the template
    // argument and not from the object.
    request.setPredicate(Predicate::fromFormat(QStringLiteral("owner == %@"), {QVariant::fromValue<ManagedObject *>(ann)}));
    auto byObject = view().fetch<Ticket>(request);
    ASSERT_TRUE(byObject.ok());
    EXPECT_EQ(byObject.value(), QList<Ticket *>({t1}));
    save(view());
    // The same request once more: now the link is in the store, and the answer must not change
    // with the save.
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
    // A request that does not fit the model has a code of its own, apart from the SqlError that a
    // failing statement gives further down.
    EXPECT_EQ(unknownEntity.error().code, PersistenceError::Code::InvalidFetch);
    EXPECT_FALSE(view().count(FetchRequest(QStringLiteral("Nope"))).ok());

    FetchRequest badSort(Ticket::entityName());
    badSort.setSortDescriptors({{QStringLiteral("nope")}});
    EXPECT_FALSE(view().execute(badSort).ok());
    badSort.setSortDescriptors({{QStringLiteral("tags.name")}}); // a to-many has no single value
    EXPECT_FALSE(view().execute(badSort).ok());

    // The predicate is made from the text alone, without knowing the entity, so the unknown key
    // comes up only when the fetch runs.
    auto badKey = run(view(), QStringLiteral("nope == 1"));
    EXPECT_FALSE(badKey.ok());

    // The table went away behind the store's back.
    sqlite3_exec(view().databaseHandle(), "DROP TABLE Ticket", nullptr, nullptr, nullptr);
    // The ticket saved above is still known to this context. The fetch must report the failure all
    // the same, and not answer from the objects it has in memory.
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
    // This blocks the view's thread until the background save is done, so the two rows are gone
    // from the store before the links below are made.
    background().performAndWait([&] {
        background().deleteObject(background().existingObject(annId));
        background().deleteObject(background().existingObject(redId));
        ASSERT_TRUE(background().save().ok());
    });
    // The merge has not run here yet: these objects still look alive.
    t->setOwner(ann);
    t->addToTags(red);
    // The save has to go through and leave out just the two dead links: the ticket keeps a null
    // owner, and the join table gets no row.
    save(view());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE owner IS NOT NULL")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), 0);
    // Waiting lets the merge run on this thread. It marks ann as deleted and also takes the links
    // off the ticket in memory, so that it agrees with the store again.
    ASSERT_TRUE(waitFor([&] { return ann->isDeleted(); }));
    EXPECT_EQ(t->owner(), nullptr);
    EXPECT_TRUE(t->tags().isEmpty());
}

// An object of a model made in the test.
class Note : public ManagedObject
{
public:
    // Adds no accessors of its own; the test reads and writes its values by key.
    Note(const EntityDescription &entity, ManagedObjectContext *context) : ManagedObject(entity, context) {}
};

TEST(FetchingTwoModels, EachReadsItsOwnColumns)
{
    // Two models whose first entity has the same name and other columns: the statement
    // texts that fetches keep for the process belong to one model each.
    auto makeModel = [](bool withNumber) {
        // Both models get the same model, entity and class names, and differ in one attribute
        // only. Anything kept under the entity's name alone would therefore be shared between them
        // by mistake.
        auto model = std::make_unique<ModelDescription>();
        model->name = QStringLiteral("Notes");
        EntityDescription e;
        e.name = QStringLiteral("Note");
        e.className = QStringLiteral("Note");
        // Appended before the text, so that the text is the second attribute in one model and the
        // first in the other. A statement or column position taken from the wrong model would then
        // show up in the values read.
        if (withNumber)
            e.attributes.append(AttributeDescription{QStringLiteral("number"), AttributeType::Int64, -1, false, false});
        e.attributes.append(AttributeDescription{QStringLiteral("text"), AttributeType::String, -1, false, false});
        e.factory = [](const EntityDescription &entity, ManagedObjectContext *context) -> ManagedObject * {
            return new Note(entity, context);
        };
        model->addEntity(std::move(e));
        // finalize returns an error text, and an empty one means that the model is valid. It comes
        // after the entity is added and before a container uses the model.
        EXPECT_EQ(model->finalize(), QString());
        return model;
    };
    // Both live until the test ends, so each outlasts the containers made from it, and both are in
    // the process at the same time.
    const auto plain = makeModel(false), numbered = makeModel(true);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto *model : {plain.get(), numbered.get()}) {
        const bool withNumber = model == numbered.get();
        SCOPED_TRACE(withNumber ? "with a number" : "text only");
        const QString path = dir.filePath(withNumber ? QStringLiteral("b.sqlite") : QStringLiteral("a.sqlite"));
        // The first round writes the note and lets its container go at the end of the pass. The
        // second opens the same file with a new container, so what it reads comes from the store
        // and not from an object still in memory.
        for (bool reopened : {false, true}) {
            PersistentContainer container(*model, path);
            ASSERT_TRUE(container.load().ok());
            ManagedObjectContext &context = *container.viewContext();
            if (!reopened) {
                ManagedObject *note = context.insertNewObject(QStringLiteral("Note"));
                note->setValueForKey(QStringLiteral("text"), withNumber ? QStringLiteral("b") : QStringLiteral("a"));
                if (withNumber)
                    note->setValueForKey(QStringLiteral("number"), qint64(7));
                ASSERT_TRUE(context.save().ok());
                continue;
            }
            // The empty format stands for a request without a predicate. Both requests match the
            // one note, but they need different statements, so each kind is tried with both
            // models.
            for (const char *format : {"", "text != nil"}) {
                FetchRequest request(QStringLiteral("Note"));
                if (*format)
                    request.setPredicate(Predicate::fromFormat(QString::fromUtf8(format)));
                auto fetched = context.execute(request);
                ASSERT_TRUE(fetched.ok()) << qPrintable(fetched.error().message);
                ASSERT_EQ(fetched.value().size(), 1);
                const ManagedObject *note = fetched.value().first();
                EXPECT_EQ(note->valueForKey(QStringLiteral("text")).toString(),
                          withNumber ? QStringLiteral("b") : QStringLiteral("a"));
                if (withNumber) {
                    EXPECT_EQ(note->valueForKey(QStringLiteral("number")).toLongLong(), 7);
                }
            }
        }
    }
}

} // namespace
