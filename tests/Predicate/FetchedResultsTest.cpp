// Item models over fetches: they pass QAbstractItemModelTester while the store changes
// under them, and a change moves, inserts, removes or updates rows without a reset.
#include "Persistence/FetchedResultsModel.h"
#include "Persistence/FetchedResultsSectionModel.h"
#include "Persistence/FetchedResultsTreeModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "ShopModel.h"

#include "Person.h"
#include "Tag.h"
#include "Team.h"
#include "Ticket.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

// Collects what QAbstractItemModelTester reports while it watches a model.
class ModelCheck
{
public:
    // In Warning mode the tester logs a broken rule instead of aborting, which lets the handler
    // collect it. Declare the check after its model, so that it is destroyed first.
    explicit ModelCheck(QAbstractItemModel *model)
        : m_tester(model, QAbstractItemModelTester::FailureReportingMode::Warning)
    {
        // The list is static and may still hold what an earlier check collected.
        failures().clear();
        m_previous = qInstallMessageHandler(&ModelCheck::handler);
    }
    // Puts the previous handler back before it reports, so the failure text does not pass through
    // this one. The message handler is global to the process, so checks must not overlap unless
    // they end in reverse order.
    ~ModelCheck()
    {
        qInstallMessageHandler(m_previous);
        EXPECT_TRUE(failures().isEmpty()) << qPrintable(failures().join(QLatin1Char('\n')));
    }

private:
    // Static because a Qt message handler is a plain function and gets no pointer to the check.
    static QStringList &failures()
    {
        static QStringList list;
        return list;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        // The tester marks its reports with FAIL. Other messages are dropped while a check is
        // alive.
        if (message.contains(QLatin1String("FAIL")))
            failures().append(message);
    }

    QAbstractItemModelTester m_tester;
    QtMessageHandler m_previous = nullptr;
};

// Lets the contexts announce their changes (once per event-loop turn) and merges arrive.
void settle(const std::function<bool()> &until = {})
{
    // Without a condition this runs events for a little over 30 ms. With one it runs them until
    // the condition holds or 5 seconds have passed, and returns the same way in both cases, so the
    // caller must check the outcome itself.
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!until && timer.elapsed() > 30)
            return;
    } while ((!until || !until()) && timer.elapsed() < 5000);
}

// Keeps the order of the rows, which the tests compare. The cast is unchecked, so the list must
// hold tickets.
QStringList keysOf(const QList<ManagedObject *> &objects)
{
    QStringList keys;
    for (auto *o : objects)
        keys.append(static_cast<Ticket *>(o)->key());
    return keys;
}

// A store with a view context, where tests make unsaved tickets and watch how a model over a fetch
// follows them. The usual order is to fill the context, fetch, attach the signal spies, change
// something, and call settle() before looking at rows and signals.
class FetchedResults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        container = std::make_unique<PersistentContainer>(shopModel(), dir.filePath(s("results.sqlite")));
        ASSERT_TRUE(container->load().ok());
        context = container->viewContext();
    }

    // The ticket is left unsaved, and the models are expected to show it all the same. Without a
    // parent it is a root of the tree.
    Ticket *ticket(const char *key, int level, Ticket *parent = nullptr)
    {
        auto *t = Ticket::insertNew(*context);
        t->setKey(s(key));
        t->setLevel(level);
        t->setParent(parent);
        return t;
    }

    // The predicate text takes no arguments, so values are written into it as literals.
    static FetchRequest request(const char *predicate, QList<SortDescriptor> sorts)
    {
        FetchRequest r = Ticket::fetchRequest();
        r.setPredicate(Predicate::fromFormat(s(predicate)));
        r.setSortDescriptors(std::move(sorts));
        return r;
    }

    // Declared before the container, so that the folder outlives the open store.
    QTemporaryDir dir;
    std::unique_ptr<PersistentContainer> container;
    // Not owned here: it comes from the container and is null until SetUp() has loaded the store.
    ManagedObjectContext *context = nullptr;
};

// One model goes through an edit, an insert, a move, two removals and two filters, so each step
// starts from the rows the last one left. The signal counts add up over the test.
TEST_F(FetchedResults, listFollowsLocalChangesRowByRow)
{
    ticket("B", 1);
    auto *c = ticket("C", 2);
    ticket("A", 1);
    ticket("Z", 0);
    ASSERT_TRUE(context->save().ok());

    FetchedResultsModel model(context, request("level > 0", {{s("key"), true}}));
    ModelCheck check(&model);
    ASSERT_TRUE(model.performFetch().ok());
    EXPECT_EQ(keysOf(model.arrangedObjects()), (QStringList{s("A"), s("B"), s("C")}));
    // Lets the announcements of the setup pass before the spies start to count.
    settle();

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

    // A change that keeps the order updates its row only.
    c->setSummary(s("edited"));
    settle();
    ASSERT_EQ(changed.size(), 1);
    // C is the third of A, B, C, so its row is 2.
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(layouts.size(), 0);

    // An unsaved insert that matches becomes a row in its place.
    ticket("BB", 3);
    settle();
    ASSERT_EQ(inserted.size(), 1);
    // Argument 1 of rowsInserted is the first new row. BB sorts after A and B and lands in row 2.
    EXPECT_EQ(inserted.first().at(1).toInt(), 2);
    EXPECT_EQ(keysOf(model.arrangedObjects()), (QStringList{s("A"), s("B"), s("BB"), s("C")}));

    // A change of the sort key moves the row; a persistent index follows the object.
    QPersistentModelIndex followed = model.indexOf(c);
    // The key "0" sorts before "A", so the last row becomes the first. The move must come as one
    // layout change, because a removal and an insert would lose the persistent index.
    c->setKey(s("0"));
    settle();
    EXPECT_EQ(layouts.size(), 1);
    EXPECT_EQ(keysOf(model.arrangedObjects()), (QStringList{s("0"), s("A"), s("B"), s("BB")}));
    EXPECT_EQ(followed.row(), 0);
    EXPECT_EQ(model.objectAt(followed), c);

    // Leaving the predicate, or being deleted, removes the row.
    c->setLevel(0);
    settle();
    EXPECT_EQ(removed.size(), 1);
    // The ticket with key "0" has already left through its level, so the first row is now A, and B
    // and BB remain.
    context->deleteObject(model.arrangedObjects().first());
    settle();
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(keysOf(model.arrangedObjects()), (QStringList{s("B"), s("BB")}));

    // The filter narrows in memory.
    model.setFilterPredicate(Predicate::fromFormat(s("key ENDSWITH 'B'")));
    // Read without settle(), since a new filter takes effect at once. Both keys end in B, so this
    // one removes nothing, and the next filter replaces it.
    EXPECT_EQ(keysOf(model.arrangedObjects()), (QStringList{s("B"), s("BB")}));
    model.setFilterPredicate(Predicate::fromFormat(s("key == 'BB'")));
    EXPECT_EQ(keysOf(model.arrangedObjects()), (QStringList{s("BB")}));
    EXPECT_EQ(resets.size(), 0);
}

// The fetch is for tickets but its predicate reads a person's name. A change to that person must
// refresh the rows although no ticket changed, and a change to an object off the key paths must
// not.
TEST_F(FetchedResults, listFollowsChangesReachedThroughKeyPathsAndSkipsOthers)
{
    auto *ann = Person::insertNew(*context);
    ann->setDisplayName(s("Ann"));
    auto *tag = Tag::insertNew(*context);
    tag->setName(s("ui"));
    ticket("A", 1)->setOwner(ann);
    // Has no owner, so the key path ends in null and the ticket does not match.
    ticket("B", 1);
    FetchedResultsModel model(context, request("owner.displayName BEGINSWITH 'An'", {{s("key"), true}}));
    ModelCheck check(&model);
    ASSERT_TRUE(model.performFetch().ok());
    settle();
    EXPECT_EQ(keysOf(model.arrangedObjects()), (QStringList{s("A")}));
    QSignalSpy followed(&model, &FetchedResultsNodeModel::contentChanged);

    tag->setName(s("backend")); // no key path of the fetch reaches tags
    settle();
    EXPECT_EQ(followed.size(), 0);

    ann->setDisplayName(s("Bea")); // the predicate reads it through owner
    settle();
    EXPECT_EQ(followed.size(), 1);
    EXPECT_TRUE(model.arrangedObjects().isEmpty());
}

TEST_F(FetchedResults, listFollowsSavesOfTheOtherContext)
{
    ticket("A", 1);
    ASSERT_TRUE(context->save().ok());
    FetchedResultsModel model(context, request("level > 0", {{s("key"), true}}));
    ModelCheck check(&model);
    ASSERT_TRUE(model.performFetch().ok());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    ManagedObjectContext *background = container->backgroundContext();
    // The ticket is made in the background context's own block and belongs to that context. The
    // view context learns of it through the save.
    background->performAndWait([background] {
        auto *t = Ticket::insertNew(*background);
        t->setKey(s("B"));
        t->setLevel(5);
        ASSERT_TRUE(background->save().ok());
    });
    // Waits for the row itself, because the time the merge takes to arrive is not fixed.
    settle([&] { return model.rowCount() == 2; });
    EXPECT_EQ(keysOf(model.arrangedObjects()), (QStringList{s("A"), s("B")}));
    EXPECT_EQ(resets.size(), 0);
}

// The board column's arrangement: the object being created comes first, whatever the sort.
class CreatingFirstModel : public FetchedResultsModel
{
public:
    using FetchedResultsModel::FetchedResultsModel;

protected:
    // Moves the first flagged ticket to the front and stops there, so further flagged ones keep
    // their sorted place: with B and C flagged, A, B, C becomes B, A, C. The list is the method's
    // own copy, and the objects must be tickets.
    QList<ManagedObject *> arrange(QList<ManagedObject *> objects) const override
    {
        for (qsizetype i = 0; i < objects.size(); ++i) {
            if (static_cast<Ticket *>(objects[i])->flagged()) {
                objects.move(i, 0);
                break;
            }
        }
        return objects;
    }
};

TEST_F(FetchedResults, subclassesRearrange)
{
    ticket("A", 1);
    ticket("B", 1)->setFlagged(true);
    ticket("C", 1)->setFlagged(true);
    CreatingFirstModel model(context, request("TRUEPREDICATE", {{s("key"), true}}));
    ModelCheck check(&model);
    ASSERT_TRUE(model.performFetch().ok());
    EXPECT_EQ(keysOf(model.arrangedObjects()), (QStringList{s("B"), s("A"), s("C")}));
    model.setDisplayKeyPath(s("key"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), s("B"));
}

// The fetch supplies the roots, and the subtasks key path supplies the children below them. The
// test covers the order within a level, a leaf that hides its child, and an insert below a root.
TEST_F(FetchedResults, treeShowsChildrenPerLevelAndFollowsThem)
{
    auto *root1 = ticket("R1", 0);
    auto *root2 = ticket("R2", 0);
    ticket("c-low", 1, root1);
    ticket("c-high", 9, root1);
    auto *leaf = ticket("leaf", 5, root2);
    leaf->setFlagged(true);
    ticket("hidden", 1, leaf);

    FetchedResultsTreeModel model(context, request("parent == nil", {{s("key"), true}}), s("subtasks"));
    // A ticket whose flagged is true counts as a leaf: its children are not shown, even if it has
    // some.
    model.setLeafKeyPath(s("flagged"));
    // Level 1 is the children of the roots, sorted here by falling level, so c-high with 9 comes
    // before c-low with 1.
    model.setLevelSortDescriptors(1, {{s("level"), false}});
    ModelCheck check(&model);
    ASSERT_TRUE(model.performFetch().ok());

    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex r1 = model.index(0, 0);
    EXPECT_EQ(model.objectAt(r1), root1);
    ASSERT_EQ(model.rowCount(r1), 2);
    EXPECT_EQ(static_cast<Ticket *>(model.objectAt(model.index(0, 0, r1)))->key(), s("c-high"));
    const QModelIndex leafIndex = model.index(0, 0, model.index(1, 0));
    EXPECT_EQ(model.objectAt(leafIndex), leaf);
    EXPECT_FALSE(model.hasChildren(leafIndex));
    // The leaf does have a child, "hidden", which the model must not count while the flag is set.
    EXPECT_EQ(model.rowCount(leafIndex), 0);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    ticket("c-mid", 5, root1);
    settle();
    ASSERT_EQ(inserted.size(), 1);
    // Argument 0 is the parent, here R1, and argument 1 the row within it. Level 5 falls between 9
    // and 1, so c-mid becomes row 1.
    EXPECT_EQ(inserted.first().at(0).value<QModelIndex>(), QModelIndex(model.index(0, 0)));
    EXPECT_EQ(inserted.first().at(1).toInt(), 1);

    // A leaf that stops being one shows its children.
    leaf->setFlagged(false);
    settle();
    EXPECT_TRUE(model.hasChildren(leafIndex));
    EXPECT_EQ(model.rowCount(model.indexOf(leaf)), 1);
    EXPECT_EQ(resets.size(), 0);
}

// Sections are top rows named by a value of their objects. The test moves a ticket between
// sections, empties one, and then names sections by a flag and by a key path through a
// relationship.
TEST_F(FetchedResults, sectionsGroupByKeyPathAndFollowMoves)
{
    auto *core = Team::insertNew(*context);
    core->setName(s("Core"));
    auto *a = ticket("A", 1);
    a->setTeam(core);
    ticket("B", 2);
    auto *c = ticket("C", 1);
    ticket("D", 2)->setFlagged(true);

    // The section's key path is also the first sort key, which keeps tickets of one section
    // together; the key orders them within it.
    FetchedResultsSectionModel model(context, request("TRUEPREDICATE", {{s("level"), true}, {s("key"), true}}),
                                     s("level"));
    ModelCheck check(&model);
    ASSERT_TRUE(model.performFetch().ok());
    ASSERT_EQ(model.sectionCount(), 2);
    EXPECT_EQ(model.sectionNameAt(0), s("1"));
    // A section's display text is its name, so row 1 reads "2".
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), s("2"));
    EXPECT_EQ(keysOf(model.objectsInSection(0)), (QStringList{s("A"), s("C")}));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    // Moving to another section: out of one, into the other.
    c->setLevel(2);
    settle();
    EXPECT_EQ(keysOf(model.objectsInSection(0)), (QStringList{s("A")}));
    EXPECT_EQ(keysOf(model.objectsInSection(1)), (QStringList{s("B"), s("C"), s("D")}));
    // The move comes as one removed and one inserted row, as the two places have different
    // parents.
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(inserted.size(), 1);

    // A section that empties goes; a new value makes a new section.
    a->setLevel(7);
    settle();
    ASSERT_EQ(model.sectionCount(), 2);
    EXPECT_EQ(model.sectionNameAt(0), s("2"));
    EXPECT_EQ(model.sectionNameAt(1), s("7"));
    EXPECT_EQ(resets.size(), 0);

    // Names of other kinds of values.
    FetchedResultsSectionModel byFlag(context, request("TRUEPREDICATE", {{s("flagged"), true}}), s("flagged"));
    ASSERT_TRUE(byFlag.performFetch().ok());
    ASSERT_EQ(byFlag.sectionCount(), 2);
    // A boolean gives the names "0" and "1". Only D is flagged, so both sections exist.
    EXPECT_EQ(byFlag.sectionNameAt(0), s("0"));
    EXPECT_EQ(byFlag.sectionNameAt(1), s("1"));
    FetchedResultsSectionModel byTeam(context, request("TRUEPREDICATE", {{s("team.name"), true}}), s("team.name"));
    ASSERT_TRUE(byTeam.performFetch().ok());
    ASSERT_EQ(byTeam.sectionCount(), 2);
    // Tickets without a team have no name to group by. They share a section with an empty name,
    // which sorts before "Core".
    EXPECT_EQ(byTeam.sectionNameAt(0), s(""));
    EXPECT_EQ(byTeam.sectionNameAt(1), s("Core"));
}

// An unknown attribute passes the predicate's parser and fails in the fetch. A model with rows
// reports that by a signal and keeps them, while a direct performFetch() returns the error.
TEST_F(FetchedResults, aFailedFetchIsAnErrorAndKeepsTheRows)
{
    ticket("A", 1);
    FetchedResultsModel model(context, request("TRUEPREDICATE", {}));
    ASSERT_TRUE(model.performFetch().ok());
    QSignalSpy failed(&model, &FetchedResultsNodeModel::fetchFailed);
    // Setting the predicate fetches at once, so the signal is counted without settle().
    model.setFetchPredicate(Predicate::fromFormat(s("nosuch == 1")));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    FetchedResultsModel broken(context, request("nosuch == 1", {}));
    EXPECT_FALSE(broken.performFetch().ok());
}

} // namespace
