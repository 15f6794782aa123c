/*
 * Runs the sidebar's synchronization and its changes to favourites and nodes. synchronize() starts
 * the remote fetch with the worker context; syncDidFinish() gets the object ids of a step, looks
 * them up in the main context, has stale nodes removed when the list is complete and, after the
 * projects, has the project nodes updated and tells the presenter. A favourite is kept in two
 * places, as a flag on the nodes of a board or project and as a copy under the Favorites group,
 * and adding or removing one changes both.
 */
#include "Modules/Sidebar/SidebarInteractor.h"

#include "Model/Board.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/SidebarTreeController.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Support/DataKitStrings.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Every node of the node's board, then every node of its project.
QList<SidebarTreeNode *> nodesOfBoardAndProject(const SidebarTreeNode *node)
{
    // A node with both gives both lists, and the node itself can be among them; the callers only
    // set a flag, so repeats change nothing.
    QList<SidebarTreeNode *> nodes;
    if (Board *board = node->board())
        nodes += board->treeNode().values();
    if (Project *project = node->project())
        nodes += project->treeNode().values();
    return nodes;
}

// The nodes that stand for the same board as the node or, without a board, the same project.
QList<SidebarTreeNode *> nodesOfSameObject(const SidebarTreeNode *node)
{
    // The board is tested first: for a node with both, its project's other nodes must not pass for
    // copies of the board.
    if (Board *board = node->board())
        return board->treeNode().values();
    if (Project *project = node->project())
        return project->treeNode().values();
    return {};
}

template<class T> QList<T *> objectsOf(const QList<ObjectId> &ids, ManagedObjectContext *context)
{
    QList<T *> objects;
    if (!context)
        return objects;
    // Ids that lead to no object, a deleted one or another entity are skipped, so the result can
    // be shorter than the ids. The entity test is what makes the static_cast valid.
    for (const ObjectId &id : ids) {
        ManagedObject *object = context->existingObject(id);
        if (object && !object->isDeleted() && object->entity().name == T::entityName())
            objects.append(static_cast<T *>(object));
    }
    return objects;
}

} // namespace

void SidebarInteractor::setLocalDataManager(
    std::shared_ptr<SidebarLocalDataManagerInputProtocol> localDataManager)
{
    m_localDataManager = std::move(localDataManager);
}

void SidebarInteractor::setRemoteDataManager(
    std::shared_ptr<SidebarRemoteDataManagerInputProtocol> remoteDataManager)
{
    m_remoteDataManager = std::move(remoteDataManager);
}

ManagedObjectContext *SidebarInteractor::mainManagedObjectContext() const
{
    return m_localDataManager ? m_localDataManager->mainManagedObjectContext() : nullptr;
}

ManagedObjectContext *SidebarInteractor::workerManagedObjectContext() const
{
    return m_localDataManager ? m_localDataManager->workerManagedObjectContext() : nullptr;
}

void SidebarInteractor::reportFailure(const ZuvoDataKitError &error, bool endsSynchronization)
{
    if (auto presenter = m_presenter.lock())
        presenter->didFailSynchronizing(error, endsSynchronization);
}

void SidebarInteractor::reportRemovedFavorites(const QStringList &names)
{
    if (names.isEmpty())
        return;
    if (auto presenter = m_presenter.lock())
        presenter->didRemoveFavorites(names);
}

// Returns true after reporting a missing local data manager itself, false without a remote one,
// and otherwise what sync() returns.
bool SidebarInteractor::synchronize()
{
    if (!m_localDataManager) {
        reportFailure(ZuvoDataKitError::coreData(), true);
        return true;
    }
    ManagedObjectContext *workerContext = m_localDataManager->workerManagedObjectContext();
    // The results come later, when the main context may be gone; a null one makes objectsOf()
    // return empty lists, which delete nothing.
    QPointer<ManagedObjectContext> mainContext = m_localDataManager->mainManagedObjectContext();
    if (!m_remoteDataManager)
        return false;
    // The interactor lives on until the queued results have been handled, also when its
    // window has closed meanwhile.
    auto self = shared_from_this();
    return m_remoteDataManager->sync(
        workerContext, [self, mainContext](SidebarSyncOperation operation, const SidebarSyncResult &result) {
            self->syncDidFinish(operation, result, mainContext.data());
        });
}

void SidebarInteractor::syncDidFinish(
    SidebarSyncOperation operation, const SidebarSyncResult &result, ManagedObjectContext *mainContext)
{
    if (const auto *error = std::get_if<ZuvoDataKitError>(&result)) {
        // The projects step still follows a failed boards step.
        reportFailure(*error, operation == SidebarSyncOperation::projects);
        return;
    }
    const auto &fetched = std::get<SidebarFetchedObjects>(result);
    if (operation == SidebarSyncOperation::boards) {
        // The ids were fetched with the worker context, so the objects are looked up anew in the
        // main context before use.
        const QList<Board *> boards = objectsOf<Board>(fetched.objectIds, mainContext);
        // Only a complete, non-empty list tells which boards are gone: an empty or partly
        // read answer would otherwise take every board node and favourite with it.
        if (m_localDataManager && fetched.isCompleteList && !boards.isEmpty())
            reportRemovedFavorites(m_localDataManager->deleteStaleBoards(boards));
        return;
    }
    projectsDidArrive(objectsOf<Project>(fetched.objectIds, mainContext), fetched.isCompleteList);
}

void SidebarInteractor::projectsDidArrive(const QList<Project *> &projects, bool isCompleteList)
{
    if (!m_localDataManager) {
        reportFailure(ZuvoDataKitError::coreData(), true);
        return;
    }
    if (isCompleteList && !projects.isEmpty())
        reportRemovedFavorites(m_localDataManager->deleteStaleProjectNodes(projects));
    // The root groups have to exist before updateProjectNodes() works under Projects. They are
    // also made when the account type turns out to be unknown.
    m_localDataManager->createRootGroupsIfNeeded();
    const std::optional<AccountType> type
        = m_remoteDataManager ? m_remoteDataManager->accountType() : std::optional<AccountType>();
    if (!type) {
        //% "Zuvo does not know whether the signed-in account is on a cloud site or a server."
        reportFailure(
            ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                DataKitStrings::localized(QT_TRID_NOOP("Error_no_account_type"),
                    "Zuvo does not know whether the signed-in account is on a cloud site or a server.")),
            true);
        return;
    }
    // A missing Projects group leaves the tree as it is; the rest still runs.
    (void)m_localDataManager->updateProjectNodes(projects, *type == AccountType::cloud);
    if (!projects.isEmpty())
        saveObjectContextLater(projects.first());
    if (auto presenter = m_presenter.lock())
        presenter->didFinishSynchronizing();
}

// Deleted nodes can still be listed by their board or project, so they are skipped. The node
// itself is included when it lies under Favorites.
QList<SidebarTreeNode *> SidebarInteractor::favoriteCopies(SidebarTreeNode *node) const
{
    QList<SidebarTreeNode *> copies;
    for (SidebarTreeNode *other : nodesOfSameObject(node)) {
        if (!other->isDeleted() && other->isInsideRootGroupFavorites())
            copies.append(other);
    }
    return copies;
}

SidebarTreeNode *SidebarInteractor::favoriteCopy(SidebarTreeNode *node) const
{
    const QList<SidebarTreeNode *> copies = favoriteCopies(node);
    return copies.isEmpty() ? nullptr : copies.first();
}

SidebarTreeNode *SidebarInteractor::projectsGroupFavorite(SidebarTreeNode *node) const
{
    for (SidebarTreeNode *other : nodesOfSameObject(node)) {
        if (!other->isDeleted() && other->isInsideRootGroupProjects() && other->isFavorite())
            return other;
    }
    return nullptr;
}

void SidebarInteractor::addToFavorites(SidebarTreeNode *node)
{
    if (!m_localDataManager || !node || node->isDeleted())
        return;
    // Only boards and projects are favourites; a copy of anything else would be a row
    // that shows nothing.
    if (!node->board() && !node->project())
        return;
    ManagedObjectContext *context = m_localDataManager->mainManagedObjectContext();
    if (!context)
        return;
    // The Favorites group is looked up before any flag is set, so a missing group leaves the nodes
    // unmarked.
    const auto favorites = SidebarTreeNode::findRootGroupFavorites(*context);
    if (!favorites.ok() || !favorites.value())
        return;
    node->setIsFavorite(true);
    for (SidebarTreeNode *other : nodesOfBoardAndProject(node))
        other->setIsFavorite(true);
    // One copy per board or project: adding it again changes nothing more.
    if (favoriteCopy(node)) {
        // The flags set above may still be new, so they are saved even without a new copy.
        saveContextLater(context);
        return;
    }
    SidebarTreeNode *copy = m_localDataManager->makeFavoriteCopy(node);
    if (!copy)
        return;
    copy->setParent(favorites.value());
    // As a leaf the copy takes no drops, and deleteNode() moves no children out of it.
    copy->setIsLeaf(true);
    saveObjectContextLater(copy);
}

SidebarTreeNode *SidebarInteractor::removeFromFavorites(SidebarTreeNode *node)
{
    if (!node || node->isDeleted())
        return nullptr;
    // Both lookups come before the flags are cleared: projectsGroupFavorite() finds only a node
    // whose favourite flag is still set, and would return null afterwards.
    const QList<SidebarTreeNode *> copies = favoriteCopies(node);
    SidebarTreeNode *underProjects = projectsGroupFavorite(node);
    for (SidebarTreeNode *other : nodesOfBoardAndProject(node))
        other->setIsFavorite(false);
    node->setIsFavorite(false);
    // Every copy goes, also when the node under Projects is gone (its board or project
    // left the server's list, or it was never found).
    if (m_localDataManager) {
        if (ManagedObjectContext *context = m_localDataManager->mainManagedObjectContext()) {
            for (SidebarTreeNode *copy : copies) {
                if (IssueList *list = copy->issueList())
                    context->deleteObject(list);
                context->deleteObject(copy);
            }
        }
    }
    // The node is tested again after the deletions, so the caller gets a live node under Projects
    // or null.
    return underProjects && !underProjects->isDeleted() ? underProjects : nullptr;
}

void SidebarInteractor::deleteNode(SidebarTreeNode *node)
{
    if (!node || node->isDeleted())
        return;
    // The children move out before the node is deleted, so that they can outlive it. A root group
    // or a leaf skips this step.
    if (!node->isRoot() && !node->isLeaf())
        moveChildrenToParent(node);
    if (!m_localDataManager)
        return;
    ManagedObjectContext *context = m_localDataManager->mainManagedObjectContext();
    if (!context)
        return;
    if (IssueList *list = node->issueList())
        context->deleteObject(list);
    context->deleteObject(node);
}

void SidebarInteractor::moveChildrenToParent(SidebarTreeNode *node)
{
    // A node without a parent hands its children to the Projects group.
    SidebarTreeNode *target = node->parent();
    if (!target) {
        ManagedObjectContext *context = mainManagedObjectContext();
        if (!context)
            return;
        const auto projects = SidebarTreeNode::findRootGroupProjects(*context);
        if (!projects.ok() || !projects.value())
            return;
        target = projects.value();
    }
    // The children take the node's place among the target's children, in their own order.
    const QList<SidebarTreeNode *> children = SidebarTreeController::arrangedChildren(node);
    QList<SidebarTreeNode *> arranged = SidebarTreeController::arrangedChildren(target);
    qsizetype position = arranged.indexOf(node);
    // The node is not among the target's children when the target is the Projects group chosen
    // above. Its order then gives the place: with children of orders 0, 1 and 2 and a node of
    // order 1, position is 2; if no order is higher, it is the end.
    if (position < 0) {
        position = std::find_if(arranged.cbegin(), arranged.cend(), [node](const SidebarTreeNode *other) {
            return other->order() > node->order();
        }) - arranged.cbegin();
    } else {
        arranged.removeAt(position);
    }
    // With A, N, B under the target and x, y under N, position is 1 and N is already taken out; x
    // goes in at 1 and y at 2, which gives A, x, y, B.
    for (qsizetype k = 0; k < children.size(); ++k)
        arranged.insert(position + k, children[k]);
    // Both lists were read before any parent changes, so setParent() cannot disturb the order
    // worked out above.
    for (SidebarTreeNode *child : children)
        child->setParent(target);
    for (qsizetype k = 0; k < arranged.size(); ++k)
        arranged[k]->setOrder(k);
    // The node leaves its parent, so its old order no longer stands among the new ones.
    node->setParent(nullptr);
}
