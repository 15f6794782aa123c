/*
 * Drives the sidebar's presenter as the view would, by selection, drag, drop, rename, filter and
 * deletion, and checks the outcome in the stored nodes, the shown tree and the calls recorded by
 * the view and the window. The tests start from one fixture tree and look nodes up by name.
 * Actions take their node from the tree's selection or from a model index, so a node changed
 * directly in the store has to be fetched into the tree before it can be used there.
 */
#include "SidebarModuleFixture.h"

#include "Conversion/Query.h"
#include "Model/Board.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/SidebarDragPayload.h"
#include "Modules/Sidebar/SidebarDropRules.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {

// Favorites[Fav board, Fav folder[]], Lists[4 lists, Saved, List folder[]],
// Projects[Alpha[Alpha board, Beta board], Folder[Inner[Deep[]], Gamma], Empty] where Empty
// is a project without boards.
class SidebarPresenterTest : public SidebarModuleTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SidebarModuleTest::SetUp());
        // The root groups come first because the folders, lists and favourites below are put under
        // them.
        store->createRootGroupsIfNeeded();
        Project *alpha = makeProject(1, u"Alpha"_s, u"AL"_s);
        Project *gamma = makeProject(2, u"Gamma"_s, u"GA"_s);
        Project *empty = makeProject(3, u"Empty"_s, u"EM"_s);
        makeBoard(1, u"Alpha board"_s, u"AL"_s);
        makeBoard(2, u"Beta board"_s, u"AL"_s);
        makeBoard(3, u"Gamma board"_s, u"GA"_s);
        // The boards were made before this call, which turns the projects into nodes: Alpha gets
        // two board rows, and Empty, for which no board was made, becomes a leaf.
        ASSERT_TRUE(store->updateProjectNodes({ alpha, gamma, empty }, true).ok());
        // Order 10 places the folder behind the projects and leaves a gap in the numbers, which
        // the tests on renumbering have to close.
        SidebarTreeNode *folder = makeFolder(u"Folder"_s, projects(), 10);
        SidebarTreeNode *inner = makeFolder(u"Inner"_s, folder, 0);
        makeFolder(u"Deep"_s, inner, 0);
        // Gamma moves from the top level of Projects into the folder, behind Inner, which has
        // order 0. Deep sits inside Inner, so the tests have a node three levels below its group.
        node(u"Gamma"_s)->setParent(folder);
        node(u"Gamma"_s)->setOrder(1);
        ASSERT_TRUE(store->addIssueList(Query(u"\"·status·\" == \"Done\""_s), u"Saved"_s).ok());
        makeFolder(u"List folder"_s, lists(), 10);
        // From here on two nodes are called "Alpha board": the one under Alpha and its copy under
        // Favorites.
        interactor->addToFavorites(node(u"Alpha board"_s));
        makeFolder(u"Fav folder"_s, favorites(), 1);
        save();
        settle();
        // Fetched last, so that the tree's indexes cover everything made above.
        tree().fetch();
    }

    // The first node of that name, anywhere.
    SidebarTreeNode *node(const QString &name)
    {
        // A failed fetch reads as an empty list, so the caller gets null just as for a name that
        // no node has.
        const auto all = SidebarTreeNode::findAll(context()).valueOr({});
        for (SidebarTreeNode *candidate : all) {
            // A node marked as deleted is passed over, so a check right after a deletion sees it
            // as gone.
            if (candidate->name() == name && !candidate->isDeleted())
                return candidate;
        }
        return nullptr;
    }
    SidebarTreeNode *favoriteCopy() { return child(favorites(), u"Alpha board"_s); }
    SidebarDragPayload drag(const QStringList &names)
    {
        QModelIndexList items;
        for (const QString &name : names) {
            // "copy" stands for the favourite, because its real name is also that of the board it
            // was made from.
            SidebarTreeNode *dragged = name == u"copy" ? favoriteCopy() : node(name);
            items.append(indexOf(dragged));
        }
        EXPECT_TRUE(presenter->writeItems(items));
        // What the presenter wrote for the drag is handed back, so the drop tests work on the
        // payload of a real drag and not on one made by hand.
        return *presenter->dragPayload();
    }
};

TEST_F(SidebarPresenterTest, TheDropRulesKeepNodesInTheirGroupAndOutOfTheirOwnSubtree)
{
    using Rule = SidebarDropRules::Rule;
    // Each case names the rule that must decide, not just whether the drop is allowed, so a
    // refusal for the wrong reason fails as well.
    const struct
    {
        const char *name;
        QStringList dragged;
        QString target; // empty: the outline's top level
        Rule rule;
    } cases[] = {
        { "a board onto a folder of Projects", { u"Beta board"_s }, u"Folder"_s, Rule::sameRootGroup },
        { "a board onto the Projects row", { u"Beta board"_s }, u"Projects"_s, Rule::sameRootGroup },
        { "a board onto a project with boards", { u"Gamma board"_s }, u"Alpha"_s, Rule::sameRootGroup },
        { "a board onto another board", { u"Beta board"_s }, u"Gamma board"_s, Rule::targetIsBoard },
        { "a board onto a folder of Favorites", { u"Beta board"_s }, u"Fav folder"_s, Rule::otherRootGroup },
        { "a board onto the top level", { u"Beta board"_s }, QString(), Rule::noTarget },
        { "a favourite onto the Favorites row", { u"copy"_s }, u"Favorites"_s, Rule::sameRootGroup },
        { "a saved list onto another list", { u"Saved"_s },
            IssueListDefault::title(IssueListDefault::isWatching), Rule::targetIsIssueList },
        { "a saved list onto the Lists row", { u"Saved"_s }, u"Lists"_s, Rule::sameRootGroup },
        { "a saved list onto a folder of Lists", { u"Saved"_s }, u"List folder"_s, Rule::sameRootGroup },
        { "a project onto its own board", { u"Alpha"_s }, u"Alpha board"_s, Rule::targetIsBoard },
        { "a folder onto its child folder", { u"Folder"_s }, u"Inner"_s, Rule::targetInsideDragged },
        { "a folder onto a deeper descendant", { u"Folder"_s }, u"Deep"_s, Rule::targetInsideDragged },
        { "a folder onto itself", { u"Folder"_s }, u"Folder"_s, Rule::targetInsideDragged },
        { "onto a project without boards", { u"Beta board"_s }, u"Empty"_s, Rule::targetIsLeaf },
        { "every dragged node counts, not the first only", { u"Beta board"_s, u"Saved"_s }, u"Folder"_s,
            Rule::otherRootGroup },
        { "two nodes of one group", { u"Beta board"_s, u"Empty"_s }, u"Folder"_s, Rule::sameRootGroup },
    };
    for (const auto &c : cases) {
        QList<SidebarTreeNode *> dragged;
        for (const QString &name : c.dragged)
            dragged.append(name == u"copy" ? favoriteCopy() : node(name));
        SidebarTreeNode *target = c.target.isEmpty() ? nullptr : node(c.target);
        // Without this check a misspelt target would become null and be judged as the top level.
        ASSERT_TRUE(c.target.isEmpty() || target) << c.name;
        const auto decision = SidebarDropRules::decide(dragged, target);
        EXPECT_EQ(decision.rule, c.rule) << c.name;
        // Of the rules in the table, sameRootGroup alone lets the nodes move; the others must give
        // some other operation.
        EXPECT_EQ(decision.operation == SidebarDropOperation::move, c.rule == Rule::sameRootGroup) << c.name;
        // The presenter answers the same from the drag's data and the proposed row.
        const SidebarDragPayload payload = drag(c.dragged);
        const QModelIndex proposed = target ? indexOf(target) : QModelIndex();
        // An invalid index means the top level to the presenter. A target that the tree does not
        // show would also have an invalid index and be taken for the top level, so such a case is
        // left to the rules alone.
        if (!target || proposed.isValid()) {
            EXPECT_EQ(presenter->validateDrop(proposed, payload), decision.operation) << c.name;
        }
    }
    EXPECT_FALSE(presenter->writeItems({ indexOf(projects()) })) << "a root group cannot be dragged";
}

TEST_F(SidebarPresenterTest, ADropMovesExactlyTheDraggedNodesAndRenumbersEveryLevel)
{
    // A drop onto a folder's row makes the nodes its first children.
    SidebarDragPayload payload = drag({ u"Beta board"_s, u"Empty"_s });
    // Row -1 means on the folder itself and not between two of its rows.
    EXPECT_TRUE(presenter->acceptDrop(indexOf(node(u"Folder"_s)), -1, payload));
    EXPECT_EQ(
        childNames(node(u"Folder"_s)), QStringList({ u"Beta board"_s, u"Empty"_s, u"Inner"_s, u"Gamma"_s }));
    // Folder held Inner and Gamma; with the two dropped nodes in front, its numbers run from 0 to
    // 3. Projects, which lost Empty, keeps Alpha and Folder and closes up to 0 and 1, so the level
    // that was left is renumbered too.
    EXPECT_EQ(childOrders(node(u"Folder"_s)), QList<qint64>({ 0, 1, 2, 3 }));
    EXPECT_EQ(childOrders(projects()), QList<qint64>({ 0, 1 }));

    // Between two rows of the same parent.
    payload = drag({ u"Gamma"_s });
    // Row 1 lies between Beta board and Empty. Gamma comes from row 3 of the same parent and must
    // end up there once, with the others shifted down.
    EXPECT_TRUE(presenter->acceptDrop(indexOf(node(u"Folder"_s)), 1, payload));
    EXPECT_EQ(
        childNames(node(u"Folder"_s)), QStringList({ u"Beta board"_s, u"Gamma"_s, u"Empty"_s, u"Inner"_s }));

    // A drag started in another window's sidebar carries its own nodes.
    SidebarDragPayload other = SidebarDragPayload::make({ node(u"Inner"_s)->id() }, u"another sidebar"_s);
    // The payload names a different sidebar but this process, and that is enough for its node to
    // be found and moved.
    EXPECT_TRUE(presenter->acceptDrop(indexOf(projects()), 0, other));
    EXPECT_EQ(childNames(projects()).first(), u"Inner"_s);

    // Nothing is taken from another process, nor for an id that names no node.
    SidebarDragPayload foreign = other;
    // Only the process id differs from the payload accepted just before, so nothing else can be
    // the cause of the refusal.
    foreign.processId += 1;
    EXPECT_FALSE(presenter->acceptDrop(indexOf(node(u"Folder"_s)), 0, foreign));
    // This one carries the presenter's own sidebar id, which leaves the missing node as the reason
    // to refuse.
    SidebarDragPayload unknown = SidebarDragPayload::make({ u"no such node"_s }, presenter->sidebarId());
    EXPECT_FALSE(presenter->acceptDrop(indexOf(projects()), 0, unknown));
    // Nor onto its own descendant.
    EXPECT_FALSE(presenter->acceptDrop(indexOf(node(u"Deep"_s)), 0, drag({ u"Inner"_s })));
    // Had the drop gone through, Inner and Deep would be each other's parent, a ring cut off from
    // the root group.
    EXPECT_EQ(node(u"Deep"_s)->parent(), node(u"Inner"_s));

    // Through the model, as the view drops.
    QMimeData *mime = presenter->treeController()->model()->mimeData({ indexOf(node(u"Saved"_s)) });
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat(u"SidebarPasteboardType"_s));
    // Row -1 with a valid parent is how Qt reports a drop on the item itself. The same mime data
    // is refused here, in another root group, and accepted next in a folder of its own group.
    EXPECT_FALSE(tree().model()->canDropMimeData(mime, Qt::MoveAction, -1, 0, indexOf(projects())));
    EXPECT_TRUE(tree().model()->dropMimeData(mime, Qt::MoveAction, -1, 0, indexOf(node(u"List folder"_s))));
    EXPECT_EQ(childNames(node(u"List folder"_s)), QStringList({ u"Saved"_s }));
    QMimeData text;
    text.setText(u"dropped text"_s);
    EXPECT_FALSE(tree().model()->canDropMimeData(&text, Qt::MoveAction, -1, 0, indexOf(lists())));
    // mimeData() leaves the object to its caller.
    delete mime;
}

TEST_F(SidebarPresenterTest, AFavoriteIsOneCopyAndRemovingItRemovesEveryCopy)
{
    EXPECT_EQ(childNames(favorites()), QStringList({ u"Alpha board"_s, u"Fav folder"_s }));
    // The node under Projects, which the favourite was copied from; the copy is reached through
    // favoriteCopy() instead.
    SidebarTreeNode *leaf = node(u"Alpha board"_s);
    EXPECT_TRUE(leaf->isFavorite());
    EXPECT_EQ(favoriteCopy()->color(), leaf->color());
    EXPECT_TRUE(favoriteCopy()->isLeaf());

    // Again from the leaf, and from the copy itself: still one copy.
    tree().setSelectionIndexPath(indexOf(leaf));
    // Works on the selected node, so each call needs its selection set first.
    presenter->addSelectedNodeToFavorites();
    tree().setSelectionIndexPath(indexOf(favoriteCopy()));
    presenter->addSelectedNodeToFavorites();
    EXPECT_EQ(childNames(favorites()), QStringList({ u"Alpha board"_s, u"Fav folder"_s }));

    // A project's favourite is a leaf: it shows no boards.
    tree().setSelectionIndexPath(indexOf(node(u"Alpha"_s)));
    presenter->addSelectedNodeToFavorites();
    SidebarTreeNode *projectCopy = child(favorites(), u"Alpha"_s);
    ASSERT_TRUE(projectCopy);
    EXPECT_TRUE(projectCopy->isLeaf());
    tree().fetch();
    // The leaf flag decides here: Alpha has two boards, yet its copy must have no rows, even after
    // a fresh fetch.
    EXPECT_EQ(tree().model()->rowCount(indexOf(projectCopy)), 0);

    // Folders and lists are no favourites.
    tree().setSelectionIndexPath(indexOf(node(u"Saved"_s)));
    presenter->addSelectedNodeToFavorites();
    EXPECT_FALSE(child(favorites(), u"Saved"_s));

    // A second copy made by an earlier version goes too, from the copy or from the leaf.
    SidebarTreeNode *second = store->makeFavoriteCopy(leaf);
    // makeFavoriteCopy() is called directly, past the check that keeps a favourite to one copy.
    // The parent and the leaf flag are set by hand to make the duplicate complete.
    second->setParent(favorites());
    second->setIsLeaf(true);
    tree().fetch();
    tree().setSelectionIndexPath(indexOf(favoriteCopy()));
    presenter->removeSelectedNodeFromFavorites();
    // The lookup goes by name below Favorites, so a remaining duplicate would be found here as
    // well.
    EXPECT_FALSE(favoriteCopy());
    EXPECT_FALSE(leaf->isFavorite());
    EXPECT_EQ(tree().selectedObjects(), QList<SidebarTreeNode *>({ leaf }))
        << "the node under Projects is selected";

    // This time the original is selected and not the copy: removal has to work from either end.
    tree().setSelectionIndexPath(indexOf(node(u"Alpha"_s)));
    presenter->removeSelectedNodeFromFavorites();
    EXPECT_FALSE(child(favorites(), u"Alpha"_s));
    EXPECT_EQ(childNames(favorites()), QStringList({ u"Fav folder"_s }));
}

TEST_F(SidebarPresenterTest, FoldersGoWhereTheSelectionIsAndTheirDeletionIsConfirmed)
{
    presenter->createFolder();
    EXPECT_FALSE(node(u"New folder"_s)) << "no folder without a selection";

    QStringList events;
    // Set after the first attempt, so the list holds only the event of the folder that is really
    // made.
    presenter->setEventTracker([&events](AnalyticsEvent event) { events.append(analyticsEventName(event)); });
    tree().setSelectionIndexPath(indexOf(node(u"Beta board"_s)));
    presenter->createFolder();
    const QString newFolder = u"New folder"_s;
    // The folder goes beside the selected row and not into it: Beta board was at position 1, the
    // new folder takes that place and Beta board moves to 2.
    EXPECT_EQ(childNames(node(u"Alpha"_s)), QStringList({ u"Alpha board"_s, newFolder, u"Beta board"_s }));
    EXPECT_EQ(childOrders(node(u"Alpha"_s)), QList<qint64>({ 0, 1, 2 }));
    EXPECT_EQ(events, QStringList({ u"Create new folder"_s }));

    // Deleting a folder asks first; its children take its place in its parent.
    view->agree = false;
    presenter->requestDeletion(node(u"Folder"_s));
    EXPECT_EQ(view->questions, QStringList({ u"Folder"_s }));
    EXPECT_TRUE(node(u"Folder"_s)) << "kept when the user says no";
    view->agree = true;
    presenter->requestDeletion(node(u"Folder"_s));
    EXPECT_FALSE(node(u"Folder"_s));
    // Folder stood third, behind Alpha and Empty. Its children Inner and Gamma take that place in
    // their own order, and the level is numbered anew from 0 to 3.
    EXPECT_EQ(childNames(projects()), QStringList({ u"Alpha"_s, u"Empty"_s, u"Inner"_s, u"Gamma"_s }));
    EXPECT_EQ(childOrders(projects()), QList<qint64>({ 0, 1, 2, 3 }));

    // A list goes with its IssueList; projects and boards are never deleted.
    const int listsBefore = count(u"IssueList"_s);
    presenter->requestDeletion(node(u"Saved"_s));
    EXPECT_FALSE(node(u"Saved"_s));
    EXPECT_EQ(count(u"IssueList"_s), listsBefore - 1);
    presenter->requestDeletion(node(u"Alpha"_s));
    presenter->requestDeletion(node(u"Alpha board"_s));
    EXPECT_TRUE(node(u"Alpha"_s) && node(u"Alpha board"_s));
    // Two questions about Folder and one about Saved. Alpha and its board are turned down without
    // asking the user.
    EXPECT_EQ(view->questions.size(), 3);
}

TEST_F(SidebarPresenterTest, ClicksGoToTheWindowAndSearchShowsMatchingProjectsAndBoards)
{
    // Seven actions follow, but the window hears of five: a folder and a root group open nothing.
    // The favourite is reported with a mark of its own, so the window can tell it from the board
    // under Projects.
    presenter->didSelectNode(favoriteCopy());
    presenter->didSelectNode(node(u"Beta board"_s));
    presenter->didSelectNode(node(u"Alpha"_s));
    presenter->didSelectNode(node(u"Saved"_s));
    presenter->didSelectNode(node(u"Folder"_s));
    presenter->didSelectNode(projects());
    presenter->createIssueListRequested();
    EXPECT_EQ(delegate->calls,
        QStringList({ u"board Alpha board favorite"_s, u"board Beta board"_s, u"project Alpha"_s,
            u"list Saved"_s, u"newList"_s }));

    presenter->filter(u"PHA B"_s);
    // The text matches inside a name, across its space and whatever the case: "PHA B" is in "Alpha
    // board" but not in "Alpha".
    EXPECT_EQ(shownTree(), u"Alpha board[]"_s) << "the favourite copy is left out";
    presenter->filter(u"gAm"_s);
    // The matches stand at the top level, without their groups and folders. Gamma board appears
    // twice, once as a match of its own and once as the child of the matching project.
    EXPECT_EQ(shownTree(), u"Gamma board[] Gamma[Gamma board]"_s);
    settle();
    // Forgets what was expanded so far, so that what is recorded next can only come from clearing
    // the filter.
    view->expanded.clear();
    presenter->filter(QString());
    settle();
    EXPECT_EQ(shownTree().left(10), u"Favorites["_s);
    // Clearing the filter must open the root groups in one request that names all three.
    ASSERT_EQ(view->expanded.size(), 1);
    EXPECT_EQ(view->expanded.first(), QStringList({ u"Favorites"_s, u"Lists"_s, u"Projects"_s }));
}

TEST_F(SidebarPresenterTest, RowsAnswerForTheirKindAndTheirIdSurvivesARelaunch)
{
    const struct
    {
        QString name;
        // Optional because the presenter answers so: an index without a node has no kind.
        std::optional<SidebarNodeKind> kind;
        bool selectable;
        bool deletable;
    } rows[] = {
        { u"Projects"_s, SidebarNodeKind::rootGroup, false, false },
        { u"Alpha"_s, SidebarNodeKind::project, true, false },
        { u"Beta board"_s, SidebarNodeKind::board, true, false },
        { IssueListDefault::title(IssueListDefault::assignedToMe), SidebarNodeKind::issueList, true, true },
        { u"Folder"_s, SidebarNodeKind::folder, true, true },
    };
    for (const auto &row : rows) {
        const QModelIndex index = indexOf(node(row.name));
        ASSERT_TRUE(index.isValid()) << qPrintable(row.name);
        EXPECT_EQ(presenter->kind(index), row.kind) << qPrintable(row.name);
        EXPECT_EQ(presenter->shouldSelect(index), row.selectable) << qPrintable(row.name);
        EXPECT_EQ(presenter->isGroupItem(index), row.kind == SidebarNodeKind::rootGroup)
            << qPrintable(row.name);
        EXPECT_EQ(presenter->canDelete(index), row.deletable) << qPrintable(row.name);
        // The model's flags and the presenter's answer must agree, or the view would offer a
        // selection that the presenter refuses.
        EXPECT_EQ(bool(tree().model()->flags(index) & Qt::ItemIsSelectable), row.selectable)
            << qPrintable(row.name);
    }
    EXPECT_EQ(presenter->kind(QModelIndex()), std::nullopt);
    EXPECT_FALSE(presenter->canDelete(QModelIndex()));

    const QModelIndex deep = indexOf(node(u"Deep"_s));
    // What is stored for a row is the node's own id and not its position, so it still leads to the
    // node after rows have moved.
    const QVariant id = presenter->persistentObject(deep);
    EXPECT_EQ(id.toString(), node(u"Deep"_s)->id());
    EXPECT_EQ(presenter->item(id), deep) << "found three levels down";
    // A stored value that is no node id gives an invalid index.
    EXPECT_FALSE(presenter->item(QVariant(42)).isValid());

    // Orders written back from the shown rows: no gaps at any depth, groups keep theirs.
    node(u"Gamma"_s)->setOrder(40);
    // The new order has to reach the tree first, because updateOrder() numbers the nodes by the
    // rows shown. Gamma stays behind Inner, and its 40 becomes 1.
    tree().fetch();
    presenter->updateOrder();
    EXPECT_EQ(childOrders(node(u"Folder"_s)), QList<qint64>({ 0, 1 }));
    EXPECT_EQ(childOrders(projects()), QList<qint64>({ 0, 1, 2 }));
    EXPECT_EQ(childOrders(lists()), QList<qint64>({ 0, 1, 2, 3, 4, 5 }));
    // The root groups count from 1 and are left out of the renumbering, which starts each level
    // below them at 0.
    EXPECT_EQ(QList<qint64>({ favorites()->order(), lists()->order(), projects()->order() }),
        QList<qint64>({ 1, 2, 3 }));
}

TEST_F(SidebarPresenterTest, SavedListsComeBackAsAResultAndEditsRename)
{
    QStringList events;
    presenter->setEventTracker([&events](AnalyticsEvent event) { events.append(analyticsEventName(event)); });
    EXPECT_TRUE(presenter->createIssueList(u"Mine"_s, Query(u"\"·assignee·\" == \"Me\""_s)).ok());
    ASSERT_TRUE(child(lists(), u"Mine"_s));
    // Four built-in lists, Saved and List folder make six. The order is that count and not one
    // more than the highest order, which would be 11, as List folder has 10.
    EXPECT_EQ(child(lists(), u"Mine"_s)->order(), 6) << "the number of the group's children before it";
    EXPECT_EQ(events, QStringList({ u"Create Issue List"_s }));

    const QModelIndex mine = indexOf(node(u"Mine"_s));
    ASSERT_TRUE(mine.isValid()) << "the tree shows it at once";
    EXPECT_TRUE(tree().model()->setData(mine, u"Renamed"_s));
    // The index from before the rename still leads to the same node.
    EXPECT_EQ(node(u"Renamed"_s), tree().node(mine));
    // Queued work gets its turn before the context is checked for unsaved changes.
    QCoreApplication::processEvents();
    EXPECT_FALSE(context().hasChanges()) << "a confirmed rename is saved at once";
    EXPECT_FALSE(tree().model()->setData(indexOf(node(u"Alpha"_s)), u"Not a project name"_s))
        << "project names are the server's";

    // Without its root group a new list has no place to go, which the caller must learn from the
    // result.
    context().deleteObject(lists());
    const auto failed = presenter->createIssueList(u"Lost"_s, Query(u"x"_s));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().description(), u"Unable to find the root group Filters"_s);
    // Comes last, since it takes the module apart: a presenter without an interactor answers with
    // an error too.
    presenter->setInteractor(nullptr);
    EXPECT_EQ(presenter->createIssueList(u"x"_s, Query()).error().kind(), ZuvoDataKitError::Kind::Empty);
}

TEST_F(SidebarPresenterTest, TheTreeModelStaysConsistentThroughEveryChange)
{
    // The tester follows the model's signals and ends the test program at the first broken rule.
    // That is why most steps below have no check of their own: getting through them is the test.
    QAbstractItemModelTester tester(tree().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    presenter->filter(u"a"_s);
    presenter->filter(QString());
    tree().setSelectionIndexPath(indexOf(node(u"Beta board"_s)));
    presenter->createFolder();
    // Moves two top-level rows at once, one of them with children, and deleting the folder next
    // sends its rows back up to Projects.
    presenter->acceptDrop(indexOf(node(u"Folder"_s)), 0, drag({ u"Alpha"_s, u"Empty"_s }));
    presenter->requestDeletion(node(u"Folder"_s));
    tree().setSelectionIndexPath(indexOf(favoriteCopy()));
    presenter->removeSelectedNodeFromFavorites();
    presenter->reloadKeepingSelection();
    save();
    settle();
    // A project that arrives from outside, with no action in the sidebar, has to appear in the
    // tree as well.
    ASSERT_TRUE(store->updateProjectNodes({ makeProject(9, u"Late"_s, u"LA"_s) }, true).ok());
    settle();
    EXPECT_TRUE(indexOf(node(u"Late"_s)).isValid());
    // An empty root group leaves the top level.
    context().deleteObject(child(favorites(), u"Fav folder"_s));
    settle();
    // The favourite copy was removed above, so the folder was the last row of Favorites; the group
    // now has no index even though its node is still in the store.
    EXPECT_FALSE(indexOf(favorites()).isValid());
}

} // namespace
