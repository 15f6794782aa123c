/*
 * Checks how the store builds and maintains the sidebar tree: root groups with their default
 * lists, project nodes with board leaves, saved lists, favourite copies and the removal of stale
 * entries. Each test acts through store and reads the result back from the context through
 * favorites(), lists() and projects(). createRootGroupsIfNeeded has to come before saved lists or
 * project nodes are added, since both calls fail without their group. A node's place is a plain
 * number, so the tests assert the sequence of names and, where numbering matters, the numbers too.
 */
#include "SidebarTestSupport.h"

#include "Conversion/Query.h"
#include "Model/Board.h"
#include "Model/ColorTag.h"
#include "Model/IssueList.h"
#include "Model/ModelFetch.h"
#include "Model/Project.h"
#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/SidebarTreeController.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

class SidebarTreeStore : public SidebarStoreTest
{
protected:
    // A failed fetch reads as an empty list here, so a test that relies on this helper has to
    // expect some nodes to notice the failure.
    QList<SidebarTreeNode *> allNodes() { return SidebarTreeNode::findAll(context()).valueOr({}); }
    QStringList ids()
    {
        QStringList ids;
        for (SidebarTreeNode *node : allNodes())
            ids.append(node->id());
        // Sorted because the fetch promises no order; two snapshots can then be compared directly.
        ids.sort();
        return ids;
    }
    // Dereferences the lookup unchecked, so the node must already carry the raw value of a known
    // colour.
    static ColorTag colorOf(const SidebarTreeNode *node) { return *ColorTags::fromRawValue(node->color()); }
};

TEST_F(SidebarTreeStore, AnEmptyStoreGetsThreeGroupsAndFourListsInOneSave)
{
    EXPECT_FALSE(store->hasLeafNodes());
    EXPECT_TRUE(store->createRootGroupsIfNeeded());
    // Groups and lists arrive together, so the store is never saved with a Lists group that lacks
    // its default lists.
    EXPECT_EQ(saves, 1);

    ASSERT_TRUE(favorites() && lists() && projects());
    EXPECT_EQ(favorites()->order(), 1);
    EXPECT_EQ(lists()->order(), 2);
    EXPECT_EQ(projects()->order(), 3);
    for (SidebarTreeNode *group : { favorites(), lists(), projects() }) {
        EXPECT_TRUE(group->isRoot());
        EXPECT_FALSE(group->isLeaf()) << "the group's children must show";
    }
    EXPECT_EQ(childNames(lists()),
        QStringList({ IssueListDefault::title(IssueListDefault::assignedToMe),
            IssueListDefault::title(IssueListDefault::isWatching),
            IssueListDefault::title(IssueListDefault::reportedByMe),
            IssueListDefault::title(IssueListDefault::recentlyCreated) }));
    EXPECT_EQ(childOrders(lists()), QList<qint64>({ 0, 1, 2, 3 }));
    // Walks the rows and the default kinds in step, which holds only while allCases() has the same
    // order as the rows and at least as many entries.
    qint64 position = 0;
    for (SidebarTreeNode *list : SidebarTreeController::arrangedChildren(lists())) {
        const auto kind = IssueListDefault::allCases().at(position++);
        ASSERT_TRUE(list->issueList());
        EXPECT_EQ(list->issueList()->query(), IssueListDefault::query(kind));
        EXPECT_EQ(list->issueList()->name(), list->name());
        EXPECT_TRUE(list->isLeaf());
        EXPECT_FALSE(list->isRoot());
    }
    EXPECT_TRUE(store->hasLeafNodes());

    const QStringList before = ids();
    // Three groups and four lists make seven nodes. The set below drops duplicates, so the same
    // size again proves the ids distinct.
    EXPECT_EQ(before.size(), 7);
    EXPECT_EQ(QSet<QString>(before.begin(), before.end()).size(), 7) << "every id is new";
    for (const QString &id : before)
        EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                        .match(id)
                        .hasMatch())
            << qPrintable(id);

    // The call reports success even when it finds nothing to do, so the saves counter, still 1, is
    // what shows that it wrote nothing.
    EXPECT_TRUE(store->createRootGroupsIfNeeded());
    EXPECT_EQ(ids(), before) << "a second call makes nothing";
    EXPECT_EQ(saves, 1) << "and has nothing to save";
    EXPECT_EQ(count(u"IssueList"_s), 4);
}

TEST_F(SidebarTreeStore, OnlyMissingGroupsAreMadeAndReorderingCreatesOnlyAMissingListsGroup)
{
    store->createRootGroupsIfNeeded();
    const QString favoritesId = favorites()->id();
    const QString projectsId = projects()->id();
    // Leaves Favorites and Projects in place, so their ids can show below that they were kept and
    // not made anew.
    context().deleteObject(lists());
    save();

    // An order outside 1 to 3 shows that reordering resets the surviving groups as well as filling
    // the gap.
    favorites()->setOrder(7);
    store->reorderRootGroups();
    ASSERT_TRUE(lists());
    EXPECT_EQ(favorites()->id(), favoritesId);
    EXPECT_EQ(projects()->id(), projectsId);
    EXPECT_EQ(lists()->childrenCount(), 4);
    EXPECT_EQ(favorites()->order(), 1);

    context().deleteObject(favorites());
    lists()->setOrder(9);
    // Projects (0) now sorts before Lists (9). The result is still 2 for Lists and 3 for Projects,
    // so the numbers belong to the group's role and do not follow the current sequence, and the
    // missing Favorites leaves its 1 unused.
    projects()->setOrder(0);
    // Counted after the deletion, so an equal count later means that no node was made.
    const int nodes = count(u"SidebarTreeNode"_s);
    store->reorderRootGroups();
    EXPECT_FALSE(favorites()) << "only a missing Lists group makes the groups";
    EXPECT_EQ(count(u"SidebarTreeNode"_s), nodes);
    EXPECT_EQ(lists()->order(), 2);
    EXPECT_EQ(projects()->order(), 3);
}

TEST_F(SidebarTreeStore, SavedListsGoLastAndNeedTheListsGroup)
{
    // No group exists yet, so the call must fail before it inserts anything: neither a node nor an
    // IssueList may be left behind.
    const auto missing = store->addIssueList(Query(u"\"·status·\" == \"Done\""_s), u"Done"_s);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().description(), u"Unable to find the root group Filters"_s);
    EXPECT_EQ(missing.error().title(), ZuvoDataKitError::defaultTitle());
    EXPECT_EQ(count(u"SidebarTreeNode"_s), 0);
    EXPECT_EQ(count(u"IssueList"_s), 0);

    store->createRootGroupsIfNeeded();
    // The default lists hold orders 0 to 3 and these folders 4 and 5, so the next free place is 6.
    makeFolder(u"Team"_s, lists(), 4);
    makeFolder(u"Mine"_s, lists(), 5);
    // Read after the setup, so the difference of one belongs to addIssueList alone.
    const int savesBefore = saves;
    ASSERT_TRUE(store->addIssueList(Query(u"\"·status·\" == \"Done\""_s), u"Done"_s).ok());
    SidebarTreeNode *done = child(lists(), u"Done"_s);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->order(), 6);
    EXPECT_TRUE(done->isLeaf());
    ASSERT_TRUE(done->issueList());
    EXPECT_EQ(done->issueList()->query(), u"\"·status·\" == \"Done\""_s);
    EXPECT_EQ(done->issueList()->name(), u"Done"_s);
    EXPECT_EQ(saves, savesBefore + 1);
    // addIssueList saves before it returns, unlike the copies and folders in the next test, whose
    // saves are queued.
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(SidebarTreeStore, CopiesAndFoldersAreMadeWithoutParentAndSavedLater)
{
    store->createRootGroupsIfNeeded();
    Board *board = makeBoard(1, u"Board"_s);
    Project *project = makeProject(2, u"Project"_s, u"PR"_s);
    // Order 4 is deliberately not 0: the copy made below has order 0, which shows that the
    // position is not copied.
    SidebarTreeNode *leaf = store->makeBoardNode(4, board, ColorTag::blue);
    // A project node is built by hand from a folder node, which lets the test choose green instead
    // of the colour the store would hand out.
    SidebarTreeNode *projectNode = store->makeFolderNode(u"Project"_s);
    projectNode->setProject(project);
    projectNode->setColor(ColorTags::rawValue(ColorTag::green));
    projectNode->setParent(projects());

    // The copy shares the board and takes over name, colour and leaf state, but gets its own id
    // and no parent. The caller has to attach it.
    SidebarTreeNode *boardCopy = store->makeFavoriteCopy(leaf);
    EXPECT_EQ(boardCopy->board(), board);
    EXPECT_FALSE(boardCopy->project());
    EXPECT_TRUE(boardCopy->isLeaf());
    EXPECT_EQ(boardCopy->order(), 0);
    EXPECT_EQ(boardCopy->color(), ColorTags::rawValue(ColorTag::blue));
    EXPECT_EQ(boardCopy->name(), u"Board"_s);
    EXPECT_NE(boardCopy->id(), leaf->id());
    EXPECT_FALSE(boardCopy->parent());

    SidebarTreeNode *projectCopy = store->makeFavoriteCopy(projectNode);
    EXPECT_EQ(projectCopy->project(), project);
    EXPECT_EQ(projectCopy->color(), ColorTags::rawValue(ColorTag::green));
    EXPECT_FALSE(projectCopy->issueList());

    SidebarTreeNode *folder = store->makeFolderNode(u"Folder"_s);
    EXPECT_FALSE(folder->isLeaf());
    EXPECT_FALSE(folder->parent());
    EXPECT_EQ(folder->order(), 0);

    // Must be checked before settle(), which gives the queued saves their chance to run.
    EXPECT_TRUE(context().hasChanges()) << "the saves are queued";
    settle();
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(SidebarTreeStore, NewProjectNodesTakeTheNextColoursAndTheirPlaceByName)
{
    store->createRootGroupsIfNeeded();
    // Passed out of name order. Alpha still gets the first colour and beta the second, so colours
    // are handed out by name and not by position in the argument.
    const QList<Project *> three
        = { makeProject(1, u"beta"_s), makeProject(2, u"Alpha"_s), makeProject(3, u"gamma"_s) };
    ASSERT_TRUE(store->updateProjectNodes(three, true).ok());
    EXPECT_EQ(childNames(projects()), QStringList({ u"Alpha"_s, u"beta"_s, u"gamma"_s }));
    EXPECT_EQ(childOrders(projects()), QList<qint64>({ 0, 1, 2 }));
    EXPECT_EQ(colorOf(child(projects(), u"Alpha"_s)), ColorTag::red);
    EXPECT_EQ(colorOf(child(projects(), u"beta"_s)), ColorTag::orange);
    EXPECT_EQ(colorOf(child(projects(), u"gamma"_s)), ColorTag::yellow);
    EXPECT_FALSE(child(projects(), u"Alpha"_s)->isLeaf())
        << "a project without key: no leaves, isLeaf not set";

    // Three children exist before this call, so numbering starts at 3 and gives 3, 4, 5. The
    // sequence is unchanged; only the numbers move up.
    ASSERT_TRUE(store->updateProjectNodes(three, true).ok());
    EXPECT_EQ(count(u"SidebarTreeNode"_s), 7 + 3) << "a second call makes nothing";
    EXPECT_EQ(childOrders(projects()), QList<qint64>({ 3, 4, 5 })) << "but renumbers from the count before";
}

TEST_F(SidebarTreeStore, ANewProjectGoesBeforeTheFirstGreaterNameAmongEveryChild)
{
    store->createRootGroupsIfNeeded();
    ASSERT_TRUE(store->updateProjectNodes({ makeProject(1, u"alpha"_s) }, true).ok());
    makeFolder(u"Zeta"_s, projects(), 1);
    ASSERT_TRUE(store->updateProjectNodes({ makeProject(2, u"charlie"_s) }, true).ok());
    // alpha, Zeta (a folder the user put there), charlie.
    child(projects(), u"alpha"_s)->setOrder(0);
    // By name charlie would stand ahead of Zeta. These numbers put the rows out of name order, so
    // the next insertion shows whether the search stops at the first greater name.
    child(projects(), u"Zeta"_s)->setOrder(1);
    child(projects(), u"charlie"_s)->setOrder(2);

    ASSERT_TRUE(store->updateProjectNodes({ makeProject(3, u"Delta"_s) }, true).ok());
    // Compared without regard to case, alpha is smaller than Delta and Zeta is the first greater
    // name, so Delta goes in front of Zeta although charlie comes later. Existing rows are not
    // sorted again.
    EXPECT_EQ(childNames(projects()), QStringList({ u"alpha"_s, u"Delta"_s, u"Zeta"_s, u"charlie"_s }));
    // Three children were there before the call, so the four rows are numbered from 3.
    EXPECT_EQ(childOrders(projects()), QList<qint64>({ 3, 4, 5, 6 }));
}

TEST_F(SidebarTreeStore, ColoursGoRoundAndEveryCallStartsAtRed)
{
    store->createRootGroupsIfNeeded();
    QList<Project *> eight;
    // One project more than there are colours. The names p0 to p7 sort in the order they are made,
    // so the colours can be read off row by row.
    for (int i = 0; i < 8; ++i)
        eight.append(makeProject(i + 1, u"p%1"_s.arg(i)));
    ASSERT_TRUE(store->updateProjectNodes(eight, true).ok());
    QList<ColorTag> colours;
    for (SidebarTreeNode *node : SidebarTreeController::arrangedChildren(projects()))
        colours.append(colorOf(node));
    EXPECT_EQ(colours,
        QList<ColorTag>({ ColorTag::red, ColorTag::orange, ColorTag::yellow, ColorTag::green, ColorTag::blue,
            ColorTag::purple, ColorTag::grey, ColorTag::red }));
    // The last colour given out was red, so a cycle carried on from there would give orange. Red
    // shows that the count restarts with each call.
    ASSERT_TRUE(store->updateProjectNodes({ makeProject(20, u"later"_s) }, true).ok());
    EXPECT_EQ(colorOf(child(projects(), u"later"_s)), ColorTag::red);
}

TEST_F(SidebarTreeStore, BoardLeavesFollowTheAccountsWayOfNamingProjects)
{
    store->createRootGroupsIfNeeded();
    Project *cloud = makeProject(1, u"Cloud"_s, u"CL"_s);
    Project *other = makeProject(2, u"Other"_s, u"OT"_s);
    Project *bare = makeProject(3, u"Bare"_s, u"BA"_s);
    makeBoard(11, u"zulu"_s, u"CL"_s);
    makeBoard(12, u"Alpha board"_s, u"CL"_s);
    // Differs from CL only in case, so it would show up under Cloud if the key were matched
    // loosely.
    makeBoard(13, u"Lower"_s, u"cl"_s);
    Board *shared = makeBoard(14, u"Shared"_s, u"OT"_s);
    // The second argument selects the matching rule: true goes by the board's location key, false
    // by its filter query.
    ASSERT_TRUE(store->updateProjectNodes({ cloud, other, bare }, true).ok());

    SidebarTreeNode *cloudNode = child(projects(), u"Cloud"_s);
    EXPECT_EQ(childNames(cloudNode), QStringList({ u"Alpha board"_s, u"zulu"_s }))
        << "on a cloud site the location key matches exactly";
    EXPECT_EQ(childOrders(cloudNode), QList<qint64>({ 0, 1 }));
    EXPECT_FALSE(cloudNode->isLeaf());
    // Leaves take their project's colour but not its project reference, so a leaf is recognised by
    // its board alone.
    for (SidebarTreeNode *leaf : SidebarTreeController::arrangedChildren(cloudNode)) {
        EXPECT_EQ(leaf->color(), cloudNode->color());
        EXPECT_TRUE(leaf->isLeaf());
        EXPECT_FALSE(leaf->project());
    }
    SidebarTreeNode *bareNode = child(projects(), u"Bare"_s);
    EXPECT_TRUE(bareNode->isLeaf()) << "no board: a leaf";
    EXPECT_EQ(bareNode->childrenCount(), 0);

    // On a server the filter query names the projects; a board of two gets a leaf in each.
    Project *server = makeProject(4, u"Server"_s, u"SV"_s);
    // The location key is still OT, so only the query can bring this board under Server.
    shared->setFilterQuery(u"project in (OT, SV) ORDER BY Rank"_s);
    ASSERT_TRUE(store->updateProjectNodes({ server }, false).ok());
    SidebarTreeNode *serverNode = child(projects(), u"Server"_s);
    EXPECT_EQ(childNames(serverNode), QStringList({ u"Shared"_s }));
    // One leaf from the earlier call under Other and one from this call under Server; the second
    // call does not take the first leaf away.
    EXPECT_EQ(shared->treeNodeCount(), 2);
    EXPECT_EQ(SidebarTreeController::arrangedChildren(serverNode).first()->color(), serverNode->color());
}

TEST_F(SidebarTreeStore, AProjectWithAnyNodeGetsNoNewOneAndAMissingGroupChangesNothing)
{
    // The Projects group does not exist yet, so the update fails and leaves no node behind.
    Project *project = makeProject(1, u"Fav"_s);
    const auto failed = store->updateProjectNodes({ project }, true);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind(), ZuvoDataKitError::Kind::CoreData);
    EXPECT_EQ(count(u"SidebarTreeNode"_s), 0);

    store->createRootGroupsIfNeeded();
    SidebarTreeNode *copy = store->makeFolderNode(u"Fav"_s);
    copy->setProject(project);
    // The project's only node now sits in Favorites. That is enough for the update to pass it
    // over, so Projects stays empty.
    copy->setParent(favorites());
    ASSERT_TRUE(store->updateProjectNodes({ project }, true).ok());
    EXPECT_EQ(projects()->childrenCount(), 0);
}

TEST_F(SidebarTreeStore, StaleBoardsGoWithEveryNodeAndTheirFavoritesAreNamed)
{
    store->createRootGroupsIfNeeded();
    Board *kept = makeBoard(1, u"Kept"_s, u"PR"_s);
    Board *stale = makeBoard(2, u"Gone"_s, u"PR"_s);
    Project *project = makeProject(1, u"Project"_s, u"PR"_s);
    ASSERT_TRUE(store->updateProjectNodes({ project }, true).ok());
    // Gives the stale board a second node besides its leaf under the project, so both places have
    // to be cleared.
    SidebarTreeNode *copy = store->makeFavoriteCopy(child(child(projects(), u"Project"_s), u"Gone"_s));
    copy->setParent(favorites());
    save();

    // The argument lists the boards to keep; whatever it omits is removed, here together with its
    // leaf and its favourite.
    EXPECT_EQ(store->deleteStaleBoards({ kept }), QStringList({ u"Gone"_s }));
    EXPECT_TRUE(stale->isDeleted());
    EXPECT_FALSE(kept->isDeleted());
    EXPECT_EQ(childNames(child(projects(), u"Project"_s)), QStringList({ u"Kept"_s }));
    EXPECT_EQ(favorites()->childrenCount(), 0);
    EXPECT_EQ(store->deleteStaleBoards({ kept }), QStringList()) << "nothing more to remove";
}

TEST_F(SidebarTreeStore, StaleProjectsLoseTheirNodesButStay)
{
    store->createRootGroupsIfNeeded();
    Project *kept = makeProject(1, u"Kept"_s, u"KE"_s);
    Project *stale = makeProject(2, u"Gone"_s, u"GO"_s);
    makeBoard(1, u"Board of Gone"_s, u"GO"_s);
    ASSERT_TRUE(store->updateProjectNodes({ kept, stale }, true).ok());
    SidebarTreeNode *copy = store->makeFavoriteCopy(child(projects(), u"Gone"_s));
    copy->setParent(favorites());
    // The one leaf belongs to Gone's node, as Kept has no board. The favourite copy adds none, so
    // copying a project does not copy its children.
    const int boardLeaves = int(SidebarTreeNode::findAllBoards(context()).valueOr({}).size());
    EXPECT_EQ(boardLeaves, 1);

    EXPECT_EQ(store->deleteStaleProjectNodes({ kept }), QStringList({ u"Gone"_s }));
    EXPECT_EQ(childNames(projects()), QStringList({ u"Kept"_s }));
    // Unlike a stale board, which is deleted itself, a stale project loses only its nodes, here
    // the one under Projects and the favourite.
    EXPECT_FALSE(stale->isDeleted()) << "the project itself stays in the store";
    EXPECT_EQ(favorites()->childrenCount(), 0);
    EXPECT_TRUE(SidebarTreeNode::findAllBoards(context()).valueOr({}).isEmpty())
        << "the node's leaves go with it";
}

} // namespace
