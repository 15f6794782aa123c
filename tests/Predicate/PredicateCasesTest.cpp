// One table of predicate cases over a small graph of tickets, each case answered four
// ways that must agree: in memory on the objects before they are saved, through a fetch
// of the saved store (SQL), by the compiled SQL run straight on the store file, and in
// memory again on the objects read back from the store.
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Persistence/Predicate.h"
#include "Persistence/ProcessCaches.h"
#include "ShopModel.h"

#include "Person.h"
#include "Tag.h"
#include "Team.h"
#include "Ticket.h"
#include "TicketLink.h"
#include "TicketNote.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <set>

namespace {

// Decodes as UTF-8 because the table holds words such as "Ärger"; a Latin-1 reading would split
// the Ä into two characters and the folding cases would compare the wrong text.
QString s(const char *text) { return QString::fromUtf8(text); }

// Midnight in UTC, so a date in the graph and the same date in a predicate are the same instant
// whatever time zone the machine runs in.
QDateTime utc(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC); }

// Seconds since 2001-01-01 of a day, as predicate text writes dates.
QString castOf(int year, int month, int day)
{
    // Fixed notation with one decimal keeps large values out of exponent form. For 2021-01-01,
    // which is 7305 days after 2001-01-01, the text is CAST(631152000.0, "NSDate").
    return QStringLiteral("CAST(%1, \"NSDate\")").arg(predicateStoreSecondsFromDate(utc(year, month, day)), 0, 'f', 1);
}

// Finds the graph's objects in whatever context holds them now.
struct Lookup
{
    // Borrowed, not owned. The objects a Lookup returns come from this context, so a test makes
    // one Lookup per context and resolves its arguments again for each.
    ManagedObjectContext *context;

    // Fetches by one attribute, with arg filling the single %@ of format. The graph gives each
    // looked-up object a distinct value, so exactly one match is expected. EXPECT is used rather
    // than ASSERT because ASSERT can't return from a function that has a result.
    ManagedObject *find(const QString &entity, const QString &format, const QVariant &arg) const
    {
        FetchRequest request(entity);
        request.setPredicate(Predicate::fromFormat(format, {arg}));
        auto result = context->execute(request);
        EXPECT_TRUE(result.ok());
        // A failed fetch counts as 0 matches here, so value() isn't read from a result that holds
        // an error.
        EXPECT_EQ(result.ok() ? result.value().size() : 0, 1) << qPrintable(entity) << " " << qPrintable(arg.toString());
        // With no match the caller gets a null pointer, and with several the first one; in both
        // cases the failure has already been recorded above.
        return result.ok() && !result.value().isEmpty() ? result.value().first() : nullptr;
    }
    // Looks up by the id attribute set in buildGraph, so ticket(10) is the fourth ticket inserted.
    // The pointer is wrapped as a ManagedObject *, the type the test code also takes back out of
    // the variant.
    QVariant ticket(qint64 id) const { return QVariant::fromValue(find(s("Ticket"), s("id == %@"), id)); }
    QVariant person(const char *accountId) const { return QVariant::fromValue(find(s("Person"), s("accountId == %@"), s(accountId))); }
    QVariant tag(const char *name) const { return QVariant::fromValue(find(s("Tag"), s("name == %@"), s(name))); }
};

using Args = std::function<QVariantList(const Lookup &)>;

// One row of the table. Both parameterized tests below read the same row, so a new case gets
// checked by the unsaved, SQL, fetch and read-back paths without further code.
struct Case
{
    // Becomes the last part of the test's name, so googletest needs it to be unique and made of
    // letters and digits alone.
    const char *name;
    QString format;
    std::set<qint64> expected; // ticket ids
    // A function rather than ready values, because an object argument must come from the context
    // being asked, and the table is made without one. Left empty, it tests as false and the format
    // is parsed with no arguments.
    Args args = {};
};

// The graph:
//   1 "ABC-1"  owner ann, team Core, tags ui+backend, flagged, subtasks 2 and 3, linked from 2 and 3
//   2 "ABC-2"  owner bob, parent 1, tag ui, links to 1
//   3 "abc-3"  no owner, parent 1, team Web, no summary, no date, links to 1
//   4 "XYZ-10" owner "nameless" (no display name), parent 2, a note, a payload, linked from a link without source
//   11 no key  owner ann, empty summary
void buildGraph(ManagedObjectContext &context)
{
    // Called once for the container that is saved and once for the one that isn't, so both hold
    // the same graph. Answers are compared by the ids set here, since the object pointers differ
    // between the two.
    auto *ann = Person::insertNew(context);
    ann->setDisplayName(s("Ann Ärger"));
    ann->setAccountId(s("a1"));
    auto *bob = Person::insertNew(context);
    bob->setDisplayName(s("Bob"));
    bob->setAccountId(s("b2"));
    auto *nameless = Person::insertNew(context);
    // Has an account id but no display name. With it, owner.displayName == nil has two ways to
    // hold: ticket 3 has no owner at all, ticket 10 has an owner whose name is nil.
    nameless->setAccountId(s("n3"));

    auto *core = Team::insertNew(context);
    core->setName(s("Core"));
    core->setId(1);
    auto *web = Team::insertNew(context);
    web->setName(s("Web"));
    web->setId(2);

    auto *ui = Tag::insertNew(context);
    ui->setName(s("ui"));
    auto *backend = Tag::insertNew(context);
    backend->setName(s("backend"));
    // Attached to no ticket, so the Tag table has a row that must not make any ticket match.
    auto *unused = Tag::insertNew(context);
    unused->setName(s("unused"));

    // Sets just id and key. Attributes a ticket doesn't set below keep the model's defaults, and
    // the table relies on that: level <= 1 expects ticket 10 and flagged == 0 expects 2, 3, 10 and
    // 11.
    auto ticket = [&](qint64 id, const QString &key) {
        auto *t = Ticket::insertNew(context);
        t->setId(id);
        t->setKey(key);
        return t;
    };
    auto *t1 = ticket(1, s("ABC-1"));
    t1->setLevel(1);
    t1->setEstimate(1.5);
    // 0.5 and 2.25 have exact float values, so comparing the stored float with the double in
    // weight == 2.25 holds. A value like 0.1 would differ between the two types.
    t1->setWeight(0.5f);
    t1->setFlagged(true);
    t1->setSummary(s("Ärger im Büro"));
    t1->setCreatedAt(utc(2020, 1, 1));
    t1->setOwner(ann);
    t1->setTeam(core);
    t1->addToTags(ui);
    t1->addToTags(backend);

    auto *t2 = ticket(2, s("ABC-2"));
    t2->setLevel(2);
    t2->setWeight(2.25f);
    t2->setSummary(s("crash on start"));
    t2->setCreatedAt(utc(2021, 6, 1));
    t2->setOwner(bob);
    t2->setParent(t1);
    t2->addToTags(ui);

    // The lower-case key separates case-sensitive from caseless matching: BEGINSWITH[c] 'ABC-'
    // finds tickets 1, 2 and 3. Summary, date and owner stay unset to feed the nil cases.
    auto *t3 = ticket(3, s("abc-3"));
    t3->setLevel(3);
    t3->setEstimate(-2.5);
    t3->setParent(t1);
    t3->setTeam(web);

    // This fourth ticket has id 10, the number used in the expected sets. Its parent is ticket 2,
    // whose parent is ticket 1, which makes it the one ticket that parent.parent.key == 'ABC-1'
    // reaches.
    auto *t4 = ticket(10, s("XYZ-10"));
    t4->setSummary(s("CRASH report"));
    t4->setOwner(nameless);
    t4->setParent(t2);
    t4->setPayload(QByteArray("\x01\x02", 2));
    auto *note = TicketNote::insertNew(context);
    note->setText(s("n"));
    t4->setNote(note);

    // A null QString leaves the key nil, so this ticket is the answer to key == nil and also
    // belongs to the answer of key != 'ABC-1'.
    auto *t5 = ticket(11, QString());
    t5->setLevel(5);
    t5->setSummary(s(""));
    t5->setOwner(ann);

    // Either end may be null. Link ids are a numbering of their own and have nothing to do with
    // ticket ids.
    auto link = [&](Ticket *source, Ticket *destination, qint64 id) {
        auto *l = TicketLink::insertNew(context);
        l->setId(id);
        l->setSource(source);
        l->setDestination(destination);
    };
    link(t2, t1, 1);
    link(t3, t1, 2);
    // Ticket 10 gets an inward link whose source is nil. The link still counts, so
    // linksInward.@count >= 1 holds, and ANY linksInward.source.key != 'ABC-2' holds too because a
    // nil key differs from the text.
    link(nullptr, t4, 3);
    // A link that points nowhere: a related row of no ticket.
    link(t3, nullptr, 4);
}

// Serves as the expected set of cases that match everything and as the test for "everything" in
// the random run. It stands above cases(), which copies it.
const std::set<qint64> all = {1, 2, 3, 10, 11};

// The expected sets pin two-valued logic, unlike SQL's own: a comparison with nil is true or
// false, never unknown. Nil makes != true and an ordering false, and NOT simply inverts. So NOT
// (summary CONTAINS 'crash') includes ticket 3, which has no summary, where plain SQL would give
// NULL and drop the row.
std::vector<Case> cases()
{
    // ANY needs one matching element, so an empty collection fails it. Ticket 1 has tags ui and
    // backend and passes ANY tags.name != 'ui' through backend; ticket 2 has ui alone and fails;
    // tickets without tags fail as well. A count behind a nil step is nil, not 0:
    // parent.subtasks.@count != 2 takes 1 and 11, which have no parent, and 10, whose parent has
    // one subtask.
    return {
        // strings
        {"stringEquals", s("key == 'ABC-1'"), {1}},
        {"stringEqualsIsCaseSensitive", s("key == %@"), {}, [](const Lookup &) { return QVariantList{s("abc-1")}; }},
        {"stringEqualsCaseless", s("key ==[c] 'abc-1'"), {1}},
        {"stringNotEqualsIncludesNil", s("key != 'ABC-1'"), {2, 3, 10, 11}},
        {"stringIsNil", s("key == nil"), {11}},
        {"stringIsNotNil", s("key != nil"), {1, 2, 3, 10}},
        {"beginsWithCaseless", s("summary BEGINSWITH[c] 'crash'"), {2, 10}},
        {"beginsWithKey", s("key BEGINSWITH[c] 'ABC-'"), {1, 2, 3}},
        {"containsIsCaseSensitive", s("summary CONTAINS 'crash'"), {2}},
        {"containsCaseless", s("summary CONTAINS[c] 'crash'"), {2, 10}},
        {"containsFoldsDiacritics", s("summary CONTAINS[cd] 'arg'"), {1}},
        {"containsFoldsCaseOfNonAscii", s("summary CONTAINS[c] 'äRGER'"), {1}},
        {"containsWithoutFoldingKeepsUmlaut", s("summary CONTAINS 'arg'"), {}},
        {"containsFoldsBothWays", s("summary CONTAINS[cd] 'BÜRO'"), {1}},
        {"equalsFolded", s("summary ==[cd] 'arger im buro'"), {1}},
        {"endsWith", s("summary ENDSWITH 'report'"), {10}},
        {"containsEmptyMatchesEveryText", s("summary CONTAINS ''"), {1, 2, 10, 11}},
        {"notContainsIncludesNil", s("NOT (summary CONTAINS 'crash')"), {1, 3, 10, 11}},
        {"stringOrderIsCodePointOrder", s("summary < 'b'"), {10, 11}},
        {"stringInList", s("key IN %@"), {2, 3}, [](const Lookup &) { return QVariantList{QVariant(QStringList{s("ABC-2"), s("abc-3")})}; }},
        {"stringInListCaseless", s("key IN[c] {'abc-2', 'nope'}"), {2}},
        // numbers and bools
        {"intGreater", s("level > 1"), {2, 3, 11}},
        {"intLessOrEqual", s("level <= 1"), {1, 10}},
        {"intEqualsReal", s("level == 1.0"), {1}},
        {"int64Argument", s("id == %lld"), {10}, [](const Lookup &) { return QVariantList{qint64(10)}; }},
        {"doubleNegative", s("estimate < 0"), {3}},
        {"doubleEquals", s("estimate == 1.5"), {1}},
        {"floatEquals", s("weight == 2.25"), {2}},
        {"floatGreater", s("weight > 0.4"), {1, 2}},
        {"boolYes", s("flagged == YES"), {1}},
        {"boolAsNumber", s("flagged == 0"), {2, 3, 10, 11}},
        {"boolArgument", s("flagged == %@"), {1}, [](const Lookup &) { return QVariantList{true}; }},
        {"idInList", s("id IN {1, 3, 99}"), {1, 3}},
        {"idInLongList", s("id IN %@"), {1, 2, 3, 10, 11},
         [](const Lookup &) {
             // Ids 1 to 500 take in the five tickets, so the answer is the whole graph while the
             // other 495 values must match nothing.
             QVariantList ids;
             for (qint64 i = 1; i <= 500; ++i)
                 ids.append(i);
             // The explicit QVariant makes the list one element, one argument for the one %@.
             // Without it the braces could yield the 500 ids as 500 separate arguments.
             return QVariantList{QVariant(ids)};
         }},
        {"inEmptyList", s("id IN {}"), {}},
        {"notInEmptyList", s("NOT (id IN {})"), all},
        // dates
        {"dateCastAfter", s("createdAt >= ") + castOf(2021, 1, 1), {2}},
        {"dateArgumentBefore", s("createdAt < %@"), {1}, [](const Lookup &) { return QVariantList{utc(2021, 1, 1)}; }},
        {"dateEquals", s("createdAt == %@"), {2}, [](const Lookup &) { return QVariantList{utc(2021, 6, 1)}; }},
        {"dateIsNil", s("createdAt == nil"), {3, 10, 11}},
        {"notDateBeforeIncludesNil", s("NOT (createdAt < ") + castOf(2021, 1, 1) + s(")"), {2, 3, 10, 11}},
        {"orderingWithNilIsFalse", s("createdAt > nil OR summary < nil"), {}},
        // objects
        {"selfIn", s("SELF IN %@"), {1, 10},
         [](const Lookup &l) { return QVariantList{QVariant(QVariantList{l.ticket(1), l.ticket(10)})}; }},
        {"notSelfIn", s("NOT (self IN %@)"), {2, 3, 11},
         [](const Lookup &l) {
             // Passes a QList of object pointers, where selfIn above passes a QVariantList of
             // wrapped objects. An IN argument has to work in both forms.
             return QVariantList{QVariant::fromValue(QList<ManagedObject *>{l.ticket(1).value<ManagedObject *>(),
                                                                             l.ticket(10).value<ManagedObject *>()})};
         }},
        {"selfEquals", s("self == %@"), {2}, [](const Lookup &l) { return QVariantList{l.ticket(2)}; }},
        {"toOneEqualsObject", s("owner == %@"), {1, 11}, [](const Lookup &l) { return QVariantList{l.person("a1")}; }},
        {"toOneNotEqualsIncludesNil", s("owner != %@"), {2, 3, 10}, [](const Lookup &l) { return QVariantList{l.person("a1")}; }},
        {"toOneIsNil", s("owner == nil"), {3}},
        {"toOneIsNotNil", s("owner != nil"), {1, 2, 10, 11}},
        {"toOneInObjects", s("owner IN %@"), {2, 10},
         [](const Lookup &l) { return QVariantList{QVariant(QVariantList{l.person("b2"), l.person("n3")})}; }},
        {"objectOfOtherEntityNeverEquals", s("owner == %@"), {}, [](const Lookup &l) { return QVariantList{l.tag("ui")}; }},
        {"boolComparedWithObject", s("flagged == %@"), {}, [](const Lookup &l) { return QVariantList{l.person("a1")}; }},
        // key paths through to-ones
        {"keyPathEquals", s("owner.displayName == 'Bob'"), {2}},
        {"keyPathWithSelf", s("self.owner.accountId == 'b2'"), {2}},
        {"keyPathNotEqualsWithNilInMiddle", s("owner.displayName != 'Bob'"), {1, 3, 10, 11}},
        {"keyPathNilInMiddleIsNil", s("owner.displayName == nil"), {3, 10}},
        {"keyPathContainsFolded", s("owner.displayName CONTAINS[cd] 'ARGER'"), {1, 11}},
        {"notKeyPathBeginsWith", s("NOT (owner.displayName BEGINSWITH 'B')"), {1, 3, 10, 11}},
        {"notKeyPathContainsFolded", s("NOT (owner.displayName CONTAINS[cd] 'arger')"), {2, 3, 10}},
        {"twoStepContainsFolded", s("parent.owner.displayName CONTAINS[cd] 'ARGER'"), {2, 3}},
        {"keyPathEndsWithFolded", s("team.name ENDSWITH[cd] 'RE' OR key ==[cd] 'xyz-10'"), {1, 10}},
        {"twoStepKeyPath", s("parent.owner.displayName == 'Ann Ärger'"), {2, 3}},
        {"keyPathToKey", s("parent.parent.key == 'ABC-1'"), {10}},
        {"keyPathNumberWithNilInMiddle", s("parent.level < 5"), {2, 3, 10}},
        {"keyPathNilAtEitherStep", s("parent.team.name == nil"), {1, 10, 11}},
        {"keyPathIn", s("team.name IN {'Core'} AND flagged == true"), {1}},
        {"keyPathOr", s("team.name == 'Core' OR team.name == 'Web'"), {1, 3}},
        // to-manys
        {"anyToManyAttribute", s("ANY tags.name == 'ui'"), {1, 2}},
        {"anyNotEquals", s("ANY tags.name != 'ui'"), {1}},
        {"notAny", s("NOT (ANY tags.name == 'ui')"), {3, 10, 11}},
        {"anyObject", s("ANY tags == %@"), {1, 2}, [](const Lookup &l) { return QVariantList{l.tag("ui")}; }},
        {"anyInObjects", s("ANY tags IN %@"), {1}, [](const Lookup &l) { return QVariantList{QVariant(QVariantList{l.tag("backend")})}; }},
        {"toManyWithoutAnyReadsAsAny", s("tags.name == 'backend'"), {1}},
        {"anyThroughToOne", s("ANY linksInward.source.key == 'ABC-2'"), {1}},
        {"anyThroughToOneNilElement", s("ANY linksInward.source.key != 'ABC-2'"), {1, 10}},
        {"anyOutward", s("ANY linksOutward.destination.key == 'ABC-1'"), {2, 3}},
        {"anyNested", s("ANY subtasks.tags.name == 'ui'"), {1}},
        {"anyAfterToOne", s("ANY parent.tags.name == 'backend'"), {2, 3}},
        {"anyFolded", s("ANY tags.name CONTAINS[cd] 'BACK'"), {1}},
        {"notAnyInverseWithARowOfNoTicket", s("NOT (ANY linksInward.source.key == 'abc-3')"), {2, 3, 10, 11}},
        {"notAnyObject", s("NOT (ANY tags == %@)"), {3, 10, 11}, [](const Lookup &l) { return QVariantList{l.tag("ui")}; }},
        {"countPositive", s("subtasks.@count > 0"), {1, 2}},
        {"countExact", s("subtasks.@count == 2"), {1}},
        {"countManyToManyZero", s("tags.@count == 0"), {3, 10, 11}},
        {"countInverse", s("linksInward.@count >= 1"), {1, 10}},
        {"countAfterToOne", s("parent.subtasks.@count == 2"), {2, 3}},
        {"countAfterNilIsNil", s("parent.subtasks.@count != 2"), {1, 10, 11}},
        {"countOfToOne", s("note.@count == 1"), {10}},
        {"countOfOwnerTickets", s("owner.tickets.@count == 2"), {1, 11}},
        // blobs, mismatched kinds, constants
        {"blobIsNil", s("payload == nil"), {1, 2, 3, 11}},
        {"textComparedWithNumber", s("summary == 5"), {}},
        {"textNotEqualNumber", s("summary != 5"), all},
        {"numberComparedWithText", s("level == 'x' OR level < 'x'"), {}},
        {"truePredicate", s("TRUEPREDICATE"), all},
        {"falsePredicate", s("FALSEPREDICATE"), {}},
        {"nested", s("(flagged == NO AND (level >= 2 OR owner == nil)) && !(key ENDSWITH '3')"), {2, 11}},
    };
}

// The cast relies on the caller passing tickets, as the fetches here do. Collecting into a set
// makes the comparison independent of the order in which a fetch returns its rows.
std::set<qint64> idsOf(const QList<ManagedObject *> &objects)
{
    std::set<qint64> ids;
    for (auto *o : objects)
        ids.insert(static_cast<Ticket *>(o)->id());
    return ids;
}

// Asks the predicate about one object at a time, without a fetch of its own. This is the in-memory
// side that the SQL and fetch answers are held against. The objects must be tickets, as in idsOf.
std::set<qint64> evaluateAll(const Predicate &predicate, const QList<ManagedObject *> &tickets)
{
    std::set<qint64> ids;
    for (auto *o : tickets) {
        if (predicate.evaluate(o))
            ids.insert(static_cast<Ticket *>(o)->id());
    }
    return ids;
}

// Shared by both fixtures below, each of which gets its own set-up and tear-down run. The graph is
// built once per suite and not per test, which holds together because the tests read it and change
// nothing. The unsaved context must not be saved or reset by a test, since its objects exist
// nowhere else.
class PredicateGraph : public ::testing::Test
{
protected:
    // Order matters: load, build, save, then reset, and only then open the second connection, so
    // the file already holds the rows it is going to read.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        container = new PersistentContainer(shopModel(), dir->filePath(s("cases.sqlite")));
        ASSERT_TRUE(container->load().ok());
        buildGraph(*container->viewContext());
        ASSERT_TRUE(container->viewContext()->save().ok());
        // Drops the objects just inserted, so later fetches build theirs from the stored rows and
        // don't hand back the instances the setters filled.
        container->viewContext()->reset();

        // A connection apart from the container's, read-only so the raw SQL can't alter the store.
        // SQLite takes file names as UTF-8; the temporary byte array lives until the call returns.
        ASSERT_EQ(sqlite3_open_v2(dir->filePath(s("cases.sqlite")).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        // SQLite keeps application-defined functions per connection, so this one needs its own
        // registration. Compiled SQL that calls one of them would otherwise fail to prepare here.
        registerPredicateSqlFunctions(db);

        // Has its own file and is not saved after buildGraph, so whatever a fetch finds in it
        // comes from objects pending in its context.
        unsavedContainer = new PersistentContainer(shopModel(), dir->filePath(s("unsaved.sqlite")));
        ASSERT_TRUE(unsavedContainer->load().ok());
        buildGraph(*unsavedContainer->viewContext());
    }
    static void TearDownTestSuite()
    {
        // The connection and both containers go before the directory, because deleting a
        // QTemporaryDir removes the files they work on. Null pointers from a set-up that stopped
        // early are harmless in each of these calls.
        sqlite3_close(db);
        delete unsavedContainer;
        delete container;
        delete dir;
    }

    // Runs a compiled condition directly on the store file, past the context and its objects.
    // Bindings are applied in list order to the parameters of the fragment, and the ids of the
    // rows found come back as a set.
    static std::set<qint64> runSql(const SqlFragment &fragment)
    {
        // The id column is qualified with the alias t0, so it stays unambiguous when the condition
        // brings in further tables that have an id as well.
        const QByteArray sql = "SELECT t0.\"id\" FROM \"Ticket\" t0 WHERE " + fragment.sql.toUtf8();
        sqlite3_stmt *statement = nullptr;
        std::set<qint64> ids;
        // When preparing fails, SQLite leaves the statement null. The expectation prints the error
        // and the text, and the function carries on to return an empty set.
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db) << "\n" << sql.constData();
        for (int i = 0; i < fragment.bindings.size(); ++i) {
            const QVariant &v = fragment.bindings[i];
            if (v.typeId() == QMetaType::QString) {
                const QByteArray text = v.toString().toUtf8();
                // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it copy
                // the bytes, which is needed because text is destroyed at the end of this block,
                // before the statement is stepped.
                sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(statement, i + 1, v.toDouble());
            } else {
                // Whatever is neither text nor a double is bound as an integer; a bool true
                // becomes 1.
                sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            }
        }
        // The null check covers a failed prepare. Any step result other than a row ends the loop.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            ids.insert(sqlite3_column_int64(statement, 0));
        // Needed on every run, as sqlite3_close refuses to close a connection that still has open
        // statements. Finalizing a null statement does nothing.
        sqlite3_finalize(statement);
        return ids;
    }

    // Static because googletest's suite-level set-up is static and each test runs in a new fixture
    // object. SetUpTestSuite allocates these and TearDownTestSuite frees them.
    static QTemporaryDir *dir;
    static PersistentContainer *container;
    static PersistentContainer *unsavedContainer;
    static sqlite3 *db;
};

// Static members that aren't inline need one definition outside the class. Null until the suite's
// set-up has run.
QTemporaryDir *PredicateGraph::dir = nullptr;
PersistentContainer *PredicateGraph::container = nullptr;
PersistentContainer *PredicateGraph::unsavedContainer = nullptr;
sqlite3 *PredicateGraph::db = nullptr;

// Adds the parameter through WithParamInterface because PredicateGraph already derives from
// testing::Test. That leaves the graph usable for the plain TEST_F tests further down as well.
class PredicateCases : public PredicateGraph, public ::testing::WithParamInterface<Case>
{
};

// Parses the format twice, once for each context, since object arguments must come from the
// context being asked. Both predicates then have to produce the hand-written expected set by every
// route.
TEST_P(PredicateCases, sameAnswerSavedAndUnsaved)
{
    const Case &c = GetParam();

    // Unsaved: every object lives only in memory.
    ManagedObjectContext *fresh = unsavedContainer->viewContext();
    const QVariantList freshArgs = c.args ? c.args(Lookup{fresh}) : QVariantList();
    auto unsavedPredicate = Predicate::parse(c.format, freshArgs);
    ASSERT_TRUE(unsavedPredicate.ok()) << qPrintable(unsavedPredicate.error().message);
    auto unsavedTickets = fresh->execute(Ticket::fetchRequest());
    ASSERT_TRUE(unsavedTickets.ok());
    // Guards the cases that expect nothing: with no tickets to evaluate, they would pass without
    // having tested the predicate.
    ASSERT_EQ(unsavedTickets.value().size(), 5);
    EXPECT_EQ(evaluateAll(unsavedPredicate.value(), unsavedTickets.value()), c.expected) << "in memory, unsaved";
    FetchRequest unsavedFetch = Ticket::fetchRequest();
    unsavedFetch.setPredicate(unsavedPredicate.value());
    auto unsavedFetched = fresh->execute(unsavedFetch);
    ASSERT_TRUE(unsavedFetched.ok()) << qPrintable(unsavedFetched.error().message);
    EXPECT_EQ(idsOf(unsavedFetched.value()), c.expected) << "fetch of unsaved objects";

    // Saved: the store answers.
    ManagedObjectContext *context = container->viewContext();
    // Starts the saved half from an empty context, so objects left by an earlier case don't stand
    // in for stored rows. The arguments are resolved after it, not before.
    context->reset();
    const QVariantList args = c.args ? c.args(Lookup{context}) : QVariantList();
    auto predicate = Predicate::parse(c.format, args);
    ASSERT_TRUE(predicate.ok()) << qPrintable(predicate.error().message);
    // Compiles against the entity as the shop model describes it, and falls back on the generated
    // class's own description when the model has no entity of that name.
    auto sql = predicate.value().toSql(shopModel().entity(s("Ticket")) ? *shopModel().entity(s("Ticket"))
                                                                         : Ticket::entityDescription());
    ASSERT_TRUE(sql.ok()) << qPrintable(sql.error().message);
    EXPECT_EQ(runSql(sql.value()), c.expected) << "SQL: " << qPrintable(sql.value().sql);

    // Uses the same predicate object as the raw SQL above. If that check passes and this one
    // fails, the difference lies in how the context runs the fetch and not in the compiled
    // condition.
    FetchRequest fetch = Ticket::fetchRequest();
    fetch.setPredicate(predicate.value());
    auto fetched = context->execute(fetch);
    ASSERT_TRUE(fetched.ok()) << qPrintable(fetched.error().message);
    EXPECT_EQ(idsOf(fetched.value()), c.expected) << "fetch of saved objects";

    // In memory again, on objects read back from the store.
    auto storedTickets = context->execute(Ticket::fetchRequest());
    ASSERT_TRUE(storedTickets.ok());
    EXPECT_EQ(evaluateAll(predicate.value(), storedTickets.value()), c.expected) << "in memory, saved";
}

// The first fetch of a format text in the program compiles its SQL and binds the values
// from the predicate as every later one does: with nothing kept, each case answers so.
TEST_P(PredicateCases, firstFetchOfItsTextAnswersAsInMemory)
{
    const Case &c = GetParam();
    ManagedObjectContext *context = container->viewContext();
    context->reset();
    // Must come before the parse, so nothing of this text is kept. The argument lookups that
    // follow run fetches themselves, but with texts such as "accountId == %@" that no case uses,
    // so the case's own text is still new at its fetch.
    emptyProcessCaches();
    const QVariantList args = c.args ? c.args(Lookup{context}) : QVariantList();
    auto predicate = Predicate::parse(c.format, args);
    ASSERT_TRUE(predicate.ok()) << qPrintable(predicate.error().message);
    FetchRequest fetch = Ticket::fetchRequest();
    fetch.setPredicate(predicate.value());
    auto fetched = context->execute(fetch);
    ASSERT_TRUE(fetched.ok()) << qPrintable(fetched.error().message);
    EXPECT_EQ(idsOf(fetched.value()), c.expected);
}

// Makes one test of each TEST_P per row, named after the row, as in
// Table/PredicateCases.sameAnswerSavedAndUnsaved/stringEquals.
INSTANTIATE_TEST_SUITE_P(Table, PredicateCases, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Random predicates over every kind of key path, operator, option and value: the SQL
// answer and the in-memory answers, saved and unsaved, are always the same.
class PredicateAgreement : public PredicateGraph
{
};

// A recipe, not a predicate: the text is shared, while the arguments are made separately for the
// saved and the unsaved context. The args stand in the order of the %@ in format, one for each.
struct RandomPredicate
{
    QString format;
    // Which argument each %@ takes, resolved in the context at hand.
    QList<std::function<QVariant(const Lookup &)>> args;
};

// Builds a text by recursion, where shapes 1 and 2 join two parts, 3 negates one, and 0, 4 and 5
// give a single comparison. From depth 2 on the shape is fixed at 0, so a text has at most four
// comparisons. The draws come from the passed generator, so a given seed yields the same sequence
// of texts.
RandomPredicate randomPredicate(QRandomGenerator &random, int depth = 0)
{
    auto pick = [&random](const auto &list) { return list[random.bounded(int(std::size(list)))]; };
    RandomPredicate result;
    const int shape = depth >= 2 ? 0 : random.bounded(6);
    if (shape == 1 || shape == 2) {
        // Two statements fix the order of the draws. As operands of one expression they could be
        // evaluated in either order, and the same seed could give other texts under another
        // compiler.
        RandomPredicate a = randomPredicate(random, depth + 1);
        RandomPredicate b = randomPredicate(random, depth + 1);
        // Both sides get parentheses, so an OR inside an AND keeps its grouping and isn't
        // regrouped by precedence.
        result.format = QLatin1Char('(') + a.format + (shape == 1 ? s(") AND (") : s(") OR (")) + b.format + QLatin1Char(')');
        // The left side's arguments come first, matching the left-to-right order of the
        // placeholders.
        result.args = a.args + b.args;
        return result;
    }
    if (shape == 3) {
        RandomPredicate a = randomPredicate(random, depth + 1);
        result.format = s("NOT (") + a.format + QLatin1Char(')');
        result.args = a.args;
        return result;
    }
    static const char *const keyPaths[] = {
        "key", "summary", "level", "estimate", "weight", "flagged", "createdAt", "payload", "owner",
        "owner.displayName", "owner.accountId", "parent.key", "parent.level", "parent.owner.displayName",
        "team.name", "tags.name", "ANY tags.name", "ANY tags", "ANY linksInward.source.key",
        "ANY linksOutward.destination", "subtasks.@count", "tags.@count", "note.@count",
        "parent.subtasks.@count", "SELF", "ANY subtasks.tags.name", "note.text", "ANY parent.tags.name",
    };
    static const char *const operators[] = {"==", "!=", "<", "<=", ">", ">=", "IN", "CONTAINS", "BEGINSWITH", "ENDSWITH"};
    static const char *const options[] = {"", "", "[c]", "[cd]", "[d]"};
    const QString op = QString::fromLatin1(pick(operators));
    // Writes for instance tags.name CONTAINS[cd] %@. Path, operator and option are drawn
    // independently, so many combinations make no sense for the attribute's type, and those must
    // agree too.
    result.format = QString::fromLatin1(pick(keyPaths)) + QLatin1Char(' ') + op + QString::fromLatin1(pick(options)) + s(" %@");
    using Make = std::function<QVariant(const Lookup &)>;
    // Values of each kind the graph stores, plus nil, many of them taken from it so that equality
    // has a chance to match. Paired with a random key path they often have the wrong type.
    static const QList<QVariant> plain = {
        QVariant(), s(""), s("ABC-1"), s("abc"), s("Ärger"), s("arg"), s("ÄRGER IM BÜRO"), s("Bob"), s("ui"),
        s("crash"), s("CRASH report"), s("b"), s("n"), 0, 1, 2, 5, qint64(10), 2.25, -2.5, 0.5, 1.5, true, false,
        utc(2020, 1, 1), utc(2021, 1, 1), utc(2021, 6, 1), QByteArray("\x01\x02", 2),
    };
    // Six in ten arguments are plain values; an owner, a tag, a ticket and a list get one in ten
    // each.
    const int kind = random.bounded(10);
    Make make;
    if (kind < 6) {
        // The value is drawn now and captured by copy, so both contexts receive the same one. Only
        // the object lookups wait until the recipe is used.
        const QVariant value = pick(plain);
        make = [value](const Lookup &) { return value; };
    } else if (kind == 6) {
        make = [](const Lookup &l) { return l.person("a1"); };
    } else if (kind == 7) {
        make = [](const Lookup &l) { return l.tag("ui"); };
    } else if (kind == 8) {
        make = [](const Lookup &l) { return l.ticket(1); };
    } else {
        static const QList<QVariantList> lists = {
            {1, 2}, {s("ABC-1"), s("abc-3"), s("Bob")}, {true}, {2.25, 0}, {}, {QVariant(), s("ui")},
        };
        const QVariantList list = pick(lists);
        make = [list, &random](const Lookup &l) {
            Q_UNUSED(random);
            // Adds an owner and a ticket to the plain values, so one list mixes kinds that no
            // single key path can match as a whole.
            QVariantList items = list;
            items.append(l.person("b2"));
            items.append(l.ticket(2));
            return QVariant(items);
        };
    }
    if (op == s("IN")) {
        // The copy is needed because make is replaced in the next statement and the new function
        // still has to call the old one. IN takes a list, so a single value becomes a list of one:
        // 5 turns into {5}.
        Make inner = make;
        make = [inner](const Lookup &l) {
            const QVariant v = inner(l);
            return v.typeId() == QMetaType::QVariantList ? v : QVariant(QVariantList{v});
        };
    } else if (kind == 9) {
        // A list is valid after IN alone, so for the other operators the drawn list is replaced by
        // an object.
        make = [](const Lookup &l) { return l.person("b2"); };
    }
    result.args.append(make);
    return result;
}

TEST_F(PredicateAgreement, randomPredicatesGiveTheSameAnswerEverywhere)
{
    // A fixed seed gives the same 3000 predicates on every run, so a failure can be reproduced.
    QRandomGenerator random(31337);
    ManagedObjectContext *fresh = unsavedContainer->viewContext();
    ManagedObjectContext *context = container->viewContext();
    // The one reset of this test. The tickets fetched next are evaluated in every round, so the
    // context must keep them from here on.
    context->reset();
    auto unsavedTickets = fresh->execute(Ticket::fetchRequest());
    auto storedTickets = context->execute(Ticket::fetchRequest());
    ASSERT_TRUE(unsavedTickets.ok() && storedTickets.ok());
    int compiled = 0;
    int telling = 0; // answers that are neither nothing nor everything
    for (int round = 0; round < 3000; ++round) {
        const RandomPredicate recipe = randomPredicate(random);
        QVariantList savedArgs, unsavedArgs;
        // Each maker is called once per context. Plain values come out equal, and objects come out
        // as each context's own instance.
        for (const auto &make : recipe.args) {
            savedArgs.append(make(Lookup{context}));
            unsavedArgs.append(make(Lookup{fresh}));
        }
        auto saved = Predicate::parse(recipe.format, savedArgs);
        auto unsaved = Predicate::parse(recipe.format, unsavedArgs);
        // The generator writes well-formed texts alone, so a parse failure here is an error and
        // not a round to skip.
        ASSERT_TRUE(saved.ok() && unsaved.ok()) << qPrintable(recipe.format);
        auto sql = saved.value().toSql(Ticket::entityDescription());
        if (!sql.ok())
            continue; // ordering objects or blobs: not a predicate the store can answer
        ++compiled;
        // The SQL answer is the yardstick in this test, since a random predicate has no expected
        // set written down.
        const std::set<qint64> inSql = runSql(sql.value());
        if (!inSql.empty() && inSql != all)
            ++telling;
        EXPECT_EQ(evaluateAll(saved.value(), storedTickets.value()), inSql)
            << qPrintable(saved.value().predicateFormat()) << "\nSQL: " << qPrintable(sql.value().sql);
        EXPECT_EQ(evaluateAll(unsaved.value(), unsavedTickets.value()), inSql)
            << qPrintable(unsaved.value().predicateFormat());
    }
    // Rounds without SQL are skipped, so these two floors make sure enough remained: over 2000 of
    // 3000 compiled, and over 300 with an answer that separates some tickets from others.
    EXPECT_GT(compiled, 2000);
    EXPECT_GT(telling, 300) << compiled;
}

// The SQL of a format text is compiled once per entity and kind of arguments and then
// only bound: one text with arguments of every kind, and lists of every length (padded
// to shared lengths, or bound as one JSON array when long), must answer as in memory.
TEST_F(PredicateAgreement, oneTextKeepsTheRightAnswerForArgumentsOfEveryShape)
{
    ManagedObjectContext *context = container->viewContext();
    context->reset();
    ManagedObjectContext *fresh = unsavedContainer->viewContext();
    auto storedTickets = context->execute(Ticket::fetchRequest());
    auto unsavedTickets = fresh->execute(Ticket::fetchRequest());
    ASSERT_TRUE(storedTickets.ok() && unsavedTickets.ok());
    // Both lookups stay in use below, because some rows deliberately pass an object of the unsaved
    // context to a predicate asked of the saved one.
    const Lookup saved{context};
    const Lookup unsaved{fresh};

    // Lists cycling through these values (ids of tickets and some that are not).
    auto listOf = [](const QVariantList &pool, int length) {
        QVariantList list;
        for (int i = 0; i < length; ++i)
            list.append(pool[(i * 7 + length) % pool.size()]);
        return QVariant(list);
    };
    // 99 and -5 belong to no ticket. The ticket keys in the next list are written in the opposite
    // case from the stored ones, so IN[c] finds them and a plain IN does not.
    const QVariantList ids = {qint64(1), qint64(2), qint64(3), qint64(10), qint64(11), qint64(99), qint64(-5)};
    const QVariantList keys = {s("abc-1"), s("ABC-3"), s("nope"), s("xyz-10"), s("")};
    struct Row
    {
        QString format;
        QVariant arg;
        bool unsavedToo = false; // no objects among the arguments
    };
    QList<Row> rows;
    // The lengths run from an empty list into the long ones and include neighbours such as 8 and
    // 9, which the checks at the end show to lie in different shapes.
    for (int length : {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 100, 199, 200, 201, 250, 3, 1}) {
        rows.append({s("id IN %@"), listOf(ids, length), true});
        rows.append({s("key IN[c] %@"), listOf(keys, length), true});
        rows.append({s("NOT (key IN %@)"), listOf(keys, length), true});
    }
    QVariantList mixed = listOf(ids, 20).toList();
    // One double among integers makes the list mixed; 2.0 still has to match the ticket whose id
    // is the integer 2.
    mixed.append(2.0);
    rows.append({s("id IN %@"), QVariant(mixed), true});
    rows.append({s("level IN %@"), listOf({qint64(1), qint64(5), qint64(0), qint64(8)}, 12), true});
    const QVariant ann = saved.person("a1"), bob = saved.person("b2");
    // The value fills both placeholders, so one side usually meets a kind it can't equal: the text
    // "ABC-1" finds ticket 1 by key, the number 1 finds it by id. As these rows share a text, a
    // row can meet what the one before it left kept, with another kind of argument.
    for (const QVariant &value : {QVariant(s("ABC-1")), QVariant(qint64(1)), QVariant(), QVariant(s("abc-3")), saved.ticket(2)})
        rows.append({s("key == %@ OR id == %@"), value});
    // Goes through an owner, nil, an owner from the other context, and a ticket where an owner is
    // expected. The text stays the same while what has to be bound changes.
    for (const QVariant &value : {ann, QVariant(), unsaved.person("a1"), bob, saved.ticket(1)})
        rows.append({s("owner == %@"), value});
    rows.append({s("owner IN %@"), QVariant(QVariantList{ann, bob})});
    rows.append({s("owner IN %@"), QVariant(QVariantList{unsaved.person("a1"), unsaved.person("b2")})});
    rows.append({s("owner IN %@"), QVariant(QVariantList{bob, ann, bob})});
    // Mixes a stored owner with one that has no row in this store, so the two must be told apart
    // within one list.
    rows.append({s("owner IN %@"), QVariant(QVariantList{ann, unsaved.person("b2")})});
    rows.append({s("owner IN %@"), QVariant(QVariantList{saved.ticket(1), saved.ticket(2)})});
    rows.append({s("SELF IN %@"), QVariant(QVariantList{saved.ticket(1), saved.ticket(10), saved.ticket(11)})});
    rows.append({s("SELF IN %@"), QVariant(QVariantList{saved.ticket(2)})});

    for (const Row &row : rows) {
        QVariantList args{row.arg};
        // Parsing fails when a placeholder has no argument, so a text with two of them gets the
        // value twice.
        if (row.format.count(s("%@")) == 2)
            args.append(row.arg);
        auto predicate = Predicate::parse(row.format, args);
        ASSERT_TRUE(predicate.ok()) << qPrintable(row.format);
        const QString label = predicate.value().predicateFormat();
        // No answers are written in the rows: evaluating the stored tickets in memory sets the
        // expected result for the SQL and for both fetches.
        const std::set<qint64> expected = evaluateAll(predicate.value(), storedTickets.value());
        auto sql = predicate.value().toSql(Ticket::entityDescription());
        ASSERT_TRUE(sql.ok()) << qPrintable(label);
        EXPECT_EQ(runSql(sql.value()), expected) << qPrintable(label) << "\nSQL: " << qPrintable(sql.value().sql);
        FetchRequest fetch = Ticket::fetchRequest();
        fetch.setPredicate(predicate.value());
        auto fetched = context->execute(fetch);
        ASSERT_TRUE(fetched.ok()) << qPrintable(label);
        EXPECT_EQ(idsOf(fetched.value()), expected) << qPrintable(label);
        // The same as the first fetch of its text, with nothing kept.
        emptyProcessCaches();
        // Parsed anew as well, so nothing of the predicate above is carried over. Its value() is
        // read directly because the same text and arguments have already parsed.
        FetchRequest first = Ticket::fetchRequest();
        first.setPredicate(Predicate::parse(row.format, args).value());
        auto fetchedFirst = context->execute(first);
        ASSERT_TRUE(fetchedFirst.ok()) << qPrintable(label);
        EXPECT_EQ(idsOf(fetchedFirst.value()), expected) << qPrintable(label) << " (first of its text)";
        // Objects not saved yet are matched in memory (long id lists through a set).
        if (!row.unsavedToo)
            continue;
        // The fetch made for the saved context can be reused here because rows marked unsavedToo
        // have no objects among their arguments.
        auto fetchedUnsaved = fresh->execute(fetch);
        ASSERT_TRUE(fetchedUnsaved.ok()) << qPrintable(label);
        EXPECT_EQ(idsOf(fetchedUnsaved.value()), evaluateAll(predicate.value(), unsavedTickets.value()))
            << qPrintable(label) << " (unsaved)";
        // Both containers hold the same graph, so the unsaved answer must also equal the one
        // worked out on the stored tickets.
        EXPECT_EQ(idsOf(fetchedUnsaved.value()), expected) << qPrintable(label) << " (unsaved)";
    }

    // Lists of about the same length share one kept text.
    auto idsIn = [&](int length) {
        // Compiles without running: the checks below compare just the text and the shape id, not
        // the answers.
        return Predicate::fromFormat(s("id IN %@"), {listOf(ids, length)}).toSql(Ticket::entityDescription()).value();
    };
    EXPECT_EQ(idsIn(5).shapeId, idsIn(7).shapeId);
    // Lists of 5 and 8 ids give the very same text, so the shorter one must be filled up to the
    // longer one's number of parameters. With 9 ids the shape changes, and from 201 to 300 it
    // doesn't.
    EXPECT_EQ(idsIn(5).sql, idsIn(8).sql);
    EXPECT_NE(idsIn(5).shapeId, idsIn(9).shapeId);
    EXPECT_EQ(idsIn(201).shapeId, idsIn(300).shapeId);
    // Rules out that the equal ids of lengths 5 and 7 are merely both zero.
    EXPECT_NE(idsIn(5).shapeId, 0u);
}

} // namespace
