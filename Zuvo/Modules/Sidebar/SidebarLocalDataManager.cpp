/*
 * Builds and maintains the stored sidebar tree. New nodes come from insertNode, which supplies the
 * id and name, while its callers set order, flags and content. After a synchronisation the two
 * stale-deletion methods remove the nodes of boards and projects that are no longer listed, and
 * updateProjectNodes adds nodes for projects that have none. updateProjectNodes needs the Projects
 * group, so createRootGroupsIfNeeded must have succeeded before it. The deletions and
 * updateProjectNodes leave their changes unsaved in the main context, and a later save has to pick
 * them up.
 */
#include "Modules/Sidebar/SidebarLocalDataManager.h"

#include "Conversion/Query.h"
#include "Model/Board.h"
#include "Model/IssueList.h"
#include "Model/ModelFetch.h"
#include "Model/Project.h"
#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/SidebarTreeController.h"
#include "Persistence/KeyPath.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Support/DataKitStrings.h"

#include <QCoreApplication>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

// The predicates here take their object lists as a QList of ManagedObject pointers. A QVariant
// holding a list of Board pointers would be a different type, so each pointer is converted to the
// base class first.
template<class T> QVariant objectsArgument(const QList<T *> &objects)
{
    QList<ManagedObject *> list;
    list.reserve(objects.size());
    for (T *object : objects)
        list.append(object);
    return QVariant::fromValue(list);
}

// Names in Unicode code point order after lowercasing; a missing name is the empty text.
bool nameLess(const QString &a, const QString &b)
{
    // A strict comparison: "alpha" and "Alpha" are equal, so neither is less than the other.
    return compareStringsByCodePoint(a.toLower(), b.toLower()) < 0;
}

// The projects by lowercased name; those without a name keep their order, after the others.
QList<Project *> sortedByName(QList<Project *> projects)
{
    std::stable_sort(projects.begin(), projects.end(), [](const Project *a, const Project *b) {
        // nameLess alone would put a missing name first, as empty text. With two missing names the
        // test is false both ways, so the stable sort keeps their order.
        if (a->name().isNull() || b->name().isNull())
            return !a->name().isNull() && b->name().isNull();
        return nameLess(a->name(), b->name());
    });
    return projects;
}

QList<Board *> sortedByName(QList<Board *> boards)
{
    // Same ordering as for projects: named boards first, unnamed ones last in their given order.
    std::stable_sort(boards.begin(), boards.end(), [](const Board *a, const Board *b) {
        if (a->name().isNull() || b->name().isNull())
            return !a->name().isNull() && b->name().isNull();
        return nameLess(a->name(), b->name());
    });
    return boards;
}

} // namespace

SidebarLocalDataManager::SidebarLocalDataManager(
    ManagedObjectContext *mainContext, ManagedObjectContext *workerContext)
    : m_ownContexts(true)
    , m_mainContext(mainContext)
    , m_workerContext(workerContext)
{ }

ManagedObjectContext *SidebarLocalDataManager::mainManagedObjectContext() const
{
    // Asked anew on each call, so nothing is cached here. A given context that has since been
    // destroyed reads as null through its QPointer, and the operations below test for that.
    return m_ownContexts ? m_mainContext.data() : CoreDataStackService::mainManagedObjectContext();
}

ManagedObjectContext *SidebarLocalDataManager::workerManagedObjectContext() const
{
    return m_ownContexts ? m_workerContext.data() : CoreDataStackService::workerManagedObjectContext();
}

QString SidebarLocalDataManager::newNodeId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The node has no parent, order or flags yet and is not saved; the caller does all that. Null
// comes back only when there is no main context.
SidebarTreeNode *SidebarLocalDataManager::insertNode(const QString &name)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return nullptr;
    SidebarTreeNode *node = SidebarTreeNode::insertNew(*context);
    node->setId(newNodeId());
    node->setName(name);
    return node;
}

bool SidebarLocalDataManager::hasLeafNodes()
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return false;
    FetchRequest request = SidebarTreeNode::fetchRequest();
    request.setPredicate(
        Predicate::fromFormat(QStringLiteral("isRoot == 0 AND isLeaf == 1 AND children.@count == 0")));
    // One match is enough, since only existence is asked for. A failed count reads as no leaves.
    request.setFetchLimit(1);
    const auto counted = context->count(request);
    return counted.ok() && counted.value() > 0;
}

bool SidebarLocalDataManager::createRootGroupsIfNeeded()
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return true;
    // A group is made only when its look-up worked and found none: a failed fetch must not
    // make a second group.
    const auto favorites = SidebarTreeNode::findRootGroupFavorites(*context);
    // The look-up has three outcomes: failed, found, or worked and found nothing. Only the last
    // one creates the group, which makes repeated calls harmless to groups that exist. The same
    // test guards the two groups below.
    if (favorites.ok() && !favorites.value()) {
        //% "Favorites"
        SidebarTreeNode *group = insertNode(
            DataKitStrings::localized(QT_TRID_NOOP("SidebarLocalDataManager_Favorites_title"), "Favorites"));
        group->setOrder(1);
        group->setIsRoot(true);
        group->setIsRootGroupFavorites(true);
        group->setChildren({});
    }
    const auto lists = SidebarTreeNode::findRootGroupIssueLists(*context);
    if (lists.ok() && !lists.value()) {
        //% "Lists"
        SidebarTreeNode *group = insertNode(
            DataKitStrings::localized(QT_TRID_NOOP("SidebarLocalDataManager_Lists_title"), "Lists"));
        group->setOrder(2);
        group->setIsRoot(true);
        group->setIsLeaf(false);
        group->setIsRootGroupIssueList(true);
        group->setChildren({});
        QSet<SidebarTreeNode *> children;
        qint64 position = 0;
        // The children form an unordered set, so the sequence of the default lists lives only in
        // their order values, counted from 0 as the cases are listed.
        for (IssueListDefault::Case list : IssueListDefault::allCases())
            children.insert(makeDefaultIssueListNode(position++, list));
        group->setChildren(children);
    }
    const auto projects = SidebarTreeNode::findRootGroupProjects(*context);
    if (projects.ok() && !projects.value()) {
        //% "Projects"
        SidebarTreeNode *group = insertNode(
            DataKitStrings::localized(QT_TRID_NOOP("SidebarLocalDataManager_Projects_title"), "Projects"));
        group->setOrder(3);
        group->setIsRoot(true);
        group->setIsRootGroupProjects(true);
        group->setChildren({});
    }
    // Also saves what was changed before, such as the deletions of a synchronisation.
    saveContextIfChanged(context);
    return true;
}

// Makes a leaf together with its own IssueList, both named by the list's title. The node has no
// parent until the caller puts it among a group's children.
SidebarTreeNode *SidebarLocalDataManager::makeDefaultIssueListNode(
    qint64 position, IssueListDefault::Case list)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return nullptr;
    const QString title = IssueListDefault::title(list);
    SidebarTreeNode *node = insertNode(title);
    node->setOrder(position);
    node->setIsRoot(false);
    node->setIsLeaf(true);
    node->setIssueList(IssueList::create(title, IssueListDefault::query(list), *context));
    return node;
}

void SidebarLocalDataManager::reorderRootGroups()
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return;
    const auto lists = SidebarTreeNode::findRootGroupIssueLists(*context);
    // Only a missing Lists group triggers the creation, but that call then makes whichever of the
    // other groups are missing too.
    if (lists.ok() && !lists.value())
        createRootGroupsIfNeeded();
    // Looked up after the creation step, so that a group made just now is included. The numbers
    // match those that createRootGroupsIfNeeded gives.
    const std::pair<ImportResult<SidebarTreeNode *>, qint64> groups[] = {
        { SidebarTreeNode::findRootGroupFavorites(*context), 1 },
        { SidebarTreeNode::findRootGroupIssueLists(*context), 2 },
        { SidebarTreeNode::findRootGroupProjects(*context), 3 },
    };
    for (const auto &[group, order] : groups) {
        // A group that is missing or could not be fetched is passed over, and the others still get
        // their place. The new values are not saved here.
        if (group.ok() && group.value())
            group.value()->setOrder(order);
    }
}

Result<void, ZuvoDataKitError> SidebarLocalDataManager::addIssueList(const Query &query, const QString &name)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return ZuvoDataKitError::coreData();
    const auto lists = SidebarTreeNode::findRootGroupIssueLists(*context);
    if (!lists.ok())
        return lists.error();
    SidebarTreeNode *group = lists.value();
    if (!group) {
        return ZuvoDataKitError::custom(
            ZuvoDataKitError::defaultTitle(), QStringLiteral("Unable to find the root group Filters"));
    }
    SidebarTreeNode *node = insertNode(name);
    // Read before the node joins the group, so it is the next free place: with four lists ordered
    // 0 to 3 the new one gets 4.
    node->setOrder(group->childrenCount());
    node->setIsRoot(false);
    node->setIsLeaf(true);
    IssueList *list = IssueList::create(name, query.query, *context);
    node->setIssueList(list);
    node->setParent(group);
    // This save is immediate, unlike those of folders and favourite copies, because the caller is
    // told whether the list was kept.
    if (auto failed = saveContextIfChanged(context)) {
        // Reported as a failure, so nothing of it may stay behind for a later save: the
        // caller keeps the query and may save it again.
        context->deleteObject(node);
        // The list was created as an object of its own, so it is removed by its own call as well.
        context->deleteObject(list);
        return *failed;
    }
    return {};
}

// The folder is returned without a parent; the caller has to insert it into the tree. Its save is
// put off, not done on return.
SidebarTreeNode *SidebarLocalDataManager::makeFolderNode(const QString &name)
{
    SidebarTreeNode *node = insertNode(name);
    if (!node)
        return nullptr;
    node->setIsRootGroupProjects(false);
    node->setIsRootGroupFavorites(false);
    node->setIsRoot(false);
    node->setIsLeaf(false);
    saveContextLater(mainManagedObjectContext());
    return node;
}

// The copy is a new node with its own id that points to the same board and project. Children,
// parent and issue list are not carried over, and isFavorite is taken as it stands on the source,
// so marking and placing the copy is left to the caller.
SidebarTreeNode *SidebarLocalDataManager::makeFavoriteCopy(SidebarTreeNode *node)
{
    if (!node)
        return nullptr;
    SidebarTreeNode *copy = insertNode(node->name());
    if (!copy)
        return nullptr;
    copy->setIsFavorite(node->isFavorite());
    copy->setIsRoot(node->isRoot());
    copy->setIsLeaf(node->isLeaf());
    copy->setIsRootGroupProjects(node->isRootGroupProjects());
    copy->setIsRootGroupFavorites(node->isRootGroupFavorites());
    copy->setOrder(0);
    copy->setColor(node->color());
    copy->setBoard(node->board());
    copy->setProject(node->project());
    saveContextLater(mainManagedObjectContext());
    return copy;
}

// Both callers have checked the main context before coming here. The result names each removed
// favourite once, even if several deleted nodes bear the same name.
QStringList SidebarLocalDataManager::deleteNodes(const QList<SidebarTreeNode *> &nodes)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    QStringList favorites;
    for (SidebarTreeNode *node : nodes) {
        if (node->isDeleted())
            continue;
        // Asked before the deletion, while the node still has its place in the tree.
        if (node->isInsideRootGroupFavorites() && !favorites.contains(node->name()))
            favorites.append(node->name());
        context->deleteObject(node);
    }
    return favorites;
}

// The argument lists the boards to keep, not those to remove. It has to be complete: with boards A
// and B stored and only A passed, B goes, and with an empty list every stored board goes.
QStringList SidebarLocalDataManager::deleteStaleBoards(const QList<Board *> &boards)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return {};
    const auto stale = ModelFetch::all<Board>(
        *context, Predicate::fromFormat(QStringLiteral("NOT (self IN %@)"), { objectsArgument(boards) }));
    if (!stale.ok() || stale.value().isEmpty())
        return {};
    const auto nodes = ModelFetch::all<SidebarTreeNode>(
        *context, Predicate::fromFormat(QStringLiteral("board IN %@"), { objectsArgument(stale.value()) }));
    // Without the nodes nothing is deleted, since removing the boards alone would leave rows that
    // show no board.
    if (!nodes.ok())
        return {};
    const QStringList favorites = deleteNodes(nodes.value());
    for (Board *board : stale.value())
        context->deleteObject(board);
    return favorites;
}

// Works like deleteStaleBoards with the projects to keep, but deletes only the tree nodes; the
// Project objects themselves stay in the store.
QStringList SidebarLocalDataManager::deleteStaleProjectNodes(const QList<Project *> &projects)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return {};
    const auto stale = ModelFetch::all<Project>(
        *context, Predicate::fromFormat(QStringLiteral("NOT (self IN %@)"), { objectsArgument(projects) }));
    if (!stale.ok() || stale.value().isEmpty())
        return {};
    const auto nodes = ModelFetch::all<SidebarTreeNode>(
        *context, Predicate::fromFormat(QStringLiteral("project IN %@"), { objectsArgument(stale.value()) }));
    if (!nodes.ok())
        return {};
    return deleteNodes(nodes.value());
}

Result<void, ZuvoDataKitError> SidebarLocalDataManager::updateProjectNodes(
    const QList<Project *> &projects, bool isCloud)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return ZuvoDataKitError::coreData();
    const auto found = SidebarTreeNode::findRootGroupProjects(*context);
    if (!found.ok() || !found.value())
        return ZuvoDataKitError::coreData();
    SidebarTreeNode *group = found.value();

    // A working copy of the group's children in shown order. New project nodes are slotted into
    // it, and the whole list is written back at the end.
    QList<SidebarTreeNode *> working = sortedChildren(group);
    const qint64 existing = working.size();
    ColorTag color = ColorTag::grey;
    for (Project *project : sortedByName(projects)) {
        const auto nodes = SidebarTreeNode::find(project, *context);
        // Skipped when it has a node anywhere (moved, or a favourite copy), and when the
        // look-up failed: a second node must not be made for one that exists.
        if (!nodes.ok() || !nodes.value().isEmpty())
            continue;
        // Advanced only for a project that gets a node. If A already has one and B and C do not, B
        // gets the first colour after grey and C the next.
        color = ColorTags::next(color);
        SidebarTreeNode *node = insertNode(project->name());
        node->setProject(project);
        node->setColor(ColorTags::rawValue(color));
        node->setIsFavorite(false);
        node->setIsRootGroupProjects(false);
        node->setIsRootGroupFavorites(false);
        node->setIsRoot(false);

        const QString name = project->name();
        // Finds the first node whose name sorts after the new one: Beta goes between Alpha and
        // Gamma. Existing nodes are not sorted again, so an arrangement made by hand is kept, and
        // a project goes after another of the same name.
        const auto before = std::find_if(working.begin(), working.end(),
            [&name](const SidebarTreeNode *other) { return nameLess(name, other->name()); });
        working.insert(before, node);

        const QString projectKey = project->key();
        // Both board look-ups need the key. The node is already in the working list, so a project
        // without a key still shows, just without boards.
        if (projectKey.isEmpty())
            continue;
        const auto boards = isCloud ? Board::findAllWith(projectKey, *context)
                                    : Board::findAllWithFilterQueryIncluding(projectKey, *context);
        QSet<SidebarTreeNode *> leaves;
        if (boards.ok()) {
            qint64 position = 0;
            for (Board *board : sortedByName(boards.value()))
                leaves.insert(makeBoardNode(position++, board, color));
        }
        node->setChildren(leaves);
        // A failed board look-up leaves the set empty too, and the project then counts as a leaf.
        node->setIsLeaf(leaves.isEmpty());
    }
    QSet<SidebarTreeNode *> children;
    for (qsizetype k = 0; k < working.size(); ++k) {
        // Only the relative order matters among siblings. With 2 nodes before and 1 added, the
        // three get 2, 3 and 4.
        working[k]->setOrder(k + existing);
        children.insert(working[k]);
    }
    // Replaces the whole set of children, which is why it was filled with the old nodes as well as
    // the new.
    group->setChildren(children);
    return {};
}

// A leaf for one board, in the colour its project was given. It comes back without a parent;
// updateProjectNodes adds it to the project's children.
SidebarTreeNode *SidebarLocalDataManager::makeBoardNode(qint64 position, Board *board, ColorTag color)
{
    SidebarTreeNode *node = insertNode(board->name());
    if (!node)
        return nullptr;
    node->setOrder(position);
    node->setIsFavorite(false);
    node->setIsRootGroupProjects(false);
    node->setIsRootGroupFavorites(false);
    node->setIsRoot(false);
    node->setIsLeaf(true);
    node->setBoard(board);
    node->setColor(ColorTags::rawValue(color));
    return node;
}

QList<SidebarTreeNode *> SidebarLocalDataManager::sortedChildren(SidebarTreeNode *node)
{
    // In the order the tree shows them, ties included.
    return SidebarTreeController::arrangedChildren(node);
}
