/*
 * Turns the sidebar's user actions and the outcome of a synchronisation into changes of the tree,
 * the view and the window's delegate. A stored tree is shown first, and the synchronisation then
 * runs behind it; m_loadAnnounced and m_announcedRoots carry what was shown over to
 * didFinishSynchronizing. Rows are passed as model indexes, resolved to nodes by the tree
 * controller, while ids serve wherever a row must be found again later. Methods that change the
 * tree's structure through the interactor or the store refetch it afterwards, and those that move,
 * add or delete rows renumber them with updateOrder.
 */
#include "Modules/Sidebar/SidebarPresenter.h"

#include "Conversion/Query.h"
#include "Model/IssueList.h"
#include "Model/ModelFetch.h"
#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/SidebarDragPayload.h"
#include "Modules/Sidebar/SidebarDropRules.h"
#include "Modules/Sidebar/SidebarTreeController.h"
#include "Modules/Sidebar/SidebarTreeModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Analytics.h"
#include "Services/ContextSaveBlocks.h"
#include "Support/DataKitStrings.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QTimer>
#include <QUuid>

SidebarPresenter::SidebarPresenter()
    : m_defaultPredicate(Predicate::fromFormat(QStringLiteral("isRoot == 1 && children.@count > 0")))
    , m_sidebarId(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_track(&Analytics::track)
{ }

SidebarPresenter::~SidebarPresenter()
{
    // The delegate's loader would otherwise stay up when the presenter goes in the middle of a
    // synchronisation.
    endLoading();
    // The model was given a plain pointer to this presenter, so it is cleared before the presenter
    // is gone.
    if (m_treeController)
        m_treeController->model()->setPresenter(nullptr);
    // Deleted only if handed over as owned, still alive and without a parent, since a QObject
    // parent deletes its children itself. The tree controller is a member and outlives this body,
    // so the view goes before the model it shows.
    if (m_ownsViewController && m_viewControllerObject && !m_viewControllerObject->parent())
        delete m_viewControllerObject.data();
}

void SidebarPresenter::setViewController(
    SidebarViewControllerProtocol *viewController, QObject *object, bool owned)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
    m_ownsViewController = owned;
}

SidebarViewControllerProtocol *SidebarPresenter::viewController() const
{
    // The interface pointer cannot tell that its object was destroyed, so the tracked object is
    // asked first. Callers must expect null.
    return m_viewControllerObject ? m_viewController : nullptr;
}

void SidebarPresenter::setInteractor(std::shared_ptr<SidebarInteractorInputProtocol> interactor)
{
    m_interactor = std::move(interactor);
}

// Created on first use and then kept. The context is read from the interactor at that moment only,
// so setInteractor has to come before the first call; a later one does not change the controller's
// context.
SidebarTreeController *SidebarPresenter::treeController()
{
    if (!m_treeController) {
        ManagedObjectContext *context = nullptr;
        if (m_interactor) {
            if (auto localDataManager = m_interactor->localDataManager())
                context = localDataManager->mainManagedObjectContext();
        }
        m_treeController = std::make_unique<SidebarTreeController>(context, m_defaultPredicate);
        m_treeController->model()->setPresenter(this);
    }
    return m_treeController.get();
}

void SidebarPresenter::track(AnalyticsEvent event) const
{
    if (m_track)
        m_track(event);
}

// Waits for the next turn of the event loop, so the expansion runs after the current change of the
// tree has been dealt with. The timer is dropped with the tree controller, and the weak pointer
// covers a presenter that is gone by then. The presenter must be owned by a shared pointer, or the
// weak one is empty and nothing opens.
void SidebarPresenter::queueExpandRootGroups()
{
    std::weak_ptr<SidebarPresenter> weak = weak_from_this();
    QTimer::singleShot(0, treeController(), [weak] {
        if (auto self = weak.lock())
            self->expandRootGroups();
    });
}

// ---- loading

void SidebarPresenter::beginLoading()
{
    // One showing of the window's loader per synchronisation under way, however it ends.
    if (m_isLoading)
        return;
    if (auto delegate = m_delegate.lock()) {
        delegate->setLoading(false);
        m_isLoading = true;
    }
}

void SidebarPresenter::endLoading()
{
    // The flag is set only when a delegate was there to be told, so hideLoading follows only a
    // loader that was asked for, and a second call does nothing.
    if (!m_isLoading)
        return;
    m_isLoading = false;
    if (auto delegate = m_delegate.lock())
        delegate->hideLoading();
}

void SidebarPresenter::treeDidLoad()
{
    if (auto delegate = m_delegate.lock())
        delegate->sidebarDidLoad();
    queueExpandRootGroups();
}

namespace {

// Ids of the top rows in shown order. They can be compared after a refetch, and a changed sequence
// counts as a difference just as a new group does.
QStringList rootIds(SidebarTreeController *controller)
{
    QStringList ids;
    for (const QModelIndex &index : controller->arrangedObjects()) {
        if (SidebarTreeNode *node = controller->node(index))
            ids.append(node->id());
    }
    return ids;
}

} // namespace

void SidebarPresenter::synchronize()
{
    beginLoading();
    treeController()->fetch();
    if (!m_interactor) {
        endLoading();
        return;
    }
    m_loadAnnounced = false;
    // A stored tree is shown at once; the boards and projects are fetched behind it all the
    // same, so that a window always gets what changed on the server.
    auto localDataManager = m_interactor->localDataManager();
    if (localDataManager && localDataManager->hasLeafNodes()) {
        // Done before the fetch, so that the rows shown already have the groups in order and
        // include a Lists group that had to be made again.
        localDataManager->reorderRootGroups();
        treeController()->fetch();
        treeDidLoad();
        // Both values are set before the interactor starts, so they are in place even if it
        // reports back from within the call.
        m_loadAnnounced = true;
        m_announcedRoots = rootIds(treeController());
    }
    // Nothing was started, so the loader and the announcement are cleared here instead of waiting
    // for a report.
    if (!m_interactor->synchronize()) {
        m_loadAnnounced = false;
        endLoading();
    }
}

void SidebarPresenter::didFinishSynchronizing()
{
    endLoading();
    // No stored tree was shown at the start, so this is the first moment the delegate can be told
    // that the sidebar has loaded.
    if (!m_loadAnnounced) {
        treeDidLoad();
    } else {
        // Groups the user collapsed meanwhile stay so; a group that has just appeared opens.
        treeController()->fetch();
        // If Lists and Projects were announced and Favorites is now there too, the ids differ and
        // the groups are opened. With the same ids nothing is expanded.
        if (rootIds(treeController()) != m_announcedRoots)
            queueExpandRootGroups();
    }
    m_loadAnnounced = false;
}

void SidebarPresenter::didFailSynchronizing(const ZuvoDataKitError &error, bool endsSynchronization)
{
    // An error may concern one step while the rest goes on; the loader then stays up. The view is
    // given the error in both cases.
    if (endsSynchronization) {
        endLoading();
        m_loadAnnounced = false;
    }
    if (SidebarViewControllerProtocol *view = viewController())
        view->handle(error);
}

void SidebarPresenter::didRemoveFavorites(const QStringList &names)
{
    SidebarViewControllerProtocol *view = viewController();
    if (!view)
        return;
    //% "Favorites removed"
    const QString title = DataKitStrings::localized(
        QT_TRID_NOOP("SidebarPresenter_removedFavorites_title"), "Favorites removed");
    //% "The server no longer lists %1, so it was removed from your favorites."
    const QString message
        = DataKitStrings::localized(QT_TRID_NOOP("SidebarPresenter_removedFavorites_message"),
            "The server no longer lists %1, so it was removed from your favorites.")
              .arg(QLocale().createSeparatedList(names));
    view->showAlert(title, message);
}

// ---- the tree

void SidebarPresenter::viewDidLoad()
{
    if (SidebarViewControllerProtocol *view = viewController())
        view->bindOutlineView(treeController());
}

void SidebarPresenter::reloadKeepingSelection()
{
    // Taken before the reload, which may drop the view's selection, and put back after it.
    // Persistent indexes follow their rows if the model moves them.
    const QList<QPersistentModelIndex> selected = treeController()->selectionIndexPaths();
    if (SidebarViewControllerProtocol *view = viewController())
        view->reloadData();
    treeController()->setSelectionIndexPaths(selected);
}

void SidebarPresenter::didSelectNode(SidebarTreeNode *node)
{
    auto delegate = m_delegate.lock();
    if (!node || !delegate)
        return;
    // The order decides for a node with several objects: a favourite copy carries over both board
    // and project, and the board wins. A folder or root group has none of the three, so the
    // delegate hears nothing.
    if (Board *board = node->board())
        delegate->sidebarDidSelectBoard(board, node->isFavorite());
    else if (Project *project = node->project())
        delegate->sidebarDidSelectProject(project, node->isFavorite());
    else if (IssueList *issueList = node->issueList())
        delegate->sidebarDidSelectIssueList(issueList);
}

void SidebarPresenter::filter(const QString &searchText)
{
    // An empty text restores the grouped tree. Otherwise the top level becomes the projects and
    // boards whose name contains the text in any letter case. Nodes directly under Favorites are
    // left out, so a favourite does not appear beside its original. The text is passed as an
    // argument, so quotes in it are not read as predicate syntax.
    const Predicate predicate = searchText.isEmpty()
        ? m_defaultPredicate
        : Predicate::fromFormat(QStringLiteral("name CONTAINS[c] %@ AND (project != nil OR board != nil ) "
                                               "AND parent.isRootGroupFavorites == 0"),
            { searchText });
    treeController()->setFetchPredicate(predicate);
    queueExpandRootGroups();
}

void SidebarPresenter::expandRootGroups()
{
    SidebarViewControllerProtocol *view = viewController();
    if (!view)
        return;
    const QModelIndexList roots = treeController()->arrangedObjects();
    QList<QModelIndex> groups;
    using Flag = bool (SidebarTreeNode::*)() const;
    // The groups are collected in the fixed order Favorites, Lists, Projects, whatever order the
    // rows have. A group that is not shown is skipped, as happens during a search, when the view
    // gets an empty list.
    for (Flag flag : { Flag(&SidebarTreeNode::isRootGroupFavorites),
             Flag(&SidebarTreeNode::isRootGroupIssueList), Flag(&SidebarTreeNode::isRootGroupProjects) }) {
        for (const QModelIndex &index : roots) {
            SidebarTreeNode *node = treeController()->node(index);
            if (node && (node->*flag)()) {
                groups.append(index);
                break;
            }
        }
    }
    view->expandItems(groups);
}

// Starts at the children of the top rows; the order of the top rows themselves is not touched.
void SidebarPresenter::updateOrder()
{
    for (const QModelIndex &root : treeController()->arrangedObjects())
        updateOrder(root);
}

// Writes the shown sequence back into the nodes, counted from 0 under each parent: children
// ordered 2, 3 and 5 become 0, 1 and 2. Call it once the rows stand where they should, because it
// takes the present arrangement as the right one.
void SidebarPresenter::updateOrder(const QModelIndex &treeNode)
{
    const QModelIndexList children = treeController()->childIndexes(treeNode);
    for (qsizetype position = 0; position < children.size(); ++position) {
        SidebarTreeNode *node = treeController()->node(children[position]);
        if (!node)
            continue;
        // An equal value is not written again, so nodes already in place are not marked as
        // changed.
        if (node->order() != position)
            node->setOrder(position);
        if (node->childrenCount() > 0)
            updateOrder(children[position]);
    }
}

SidebarTreeNode *SidebarPresenter::nodeOf(const QModelIndex &item) const
{
    // Reads the member directly, so a mere question about a row never creates the controller.
    return m_treeController ? m_treeController->node(item) : nullptr;
}

// Gives the node's id as a lasting name for the row, and item() turns it back into an index. An
// index itself would not do, as it is only good for the present model.
QVariant SidebarPresenter::persistentObject(const QModelIndex &item) const
{
    const SidebarTreeNode *node = nodeOf(item);
    if (!node || node->id().isNull())
        return {};
    return node->id();
}

QModelIndex SidebarPresenter::item(const QVariant &persistentObject) const
{
    // Anything that is not a string cannot have come from persistentObject and yields an invalid
    // index.
    if (persistentObject.typeId() != QMetaType::QString)
        return {};
    return treeNode(persistentObject.toString());
}

// Searches depth first: each row is compared before its children, and the first match ends the
// search. Only rows in the current tree are found, so a node hidden by a search yields an invalid
// index.
QModelIndex SidebarPresenter::treeNode(const QString &id, const QModelIndex &parent) const
{
    if (!m_treeController)
        return {};
    for (const QModelIndex &index : m_treeController->childIndexes(parent)) {
        const SidebarTreeNode *node = m_treeController->node(index);
        if (node && node->id() == id)
            return index;
        const QModelIndex below = treeNode(id, index);
        if (below.isValid())
            return below;
    }
    return {};
}

// Root groups are headings and cannot be selected. An index without a node is refused here and in
// isGroupItem alike, so the two are not simply opposites.
bool SidebarPresenter::shouldSelect(const QModelIndex &item) const
{
    const SidebarTreeNode *node = nodeOf(item);
    return node && !node->isRoot();
}

bool SidebarPresenter::isGroupItem(const QModelIndex &item) const
{
    const SidebarTreeNode *node = nodeOf(item);
    return node && node->isRoot();
}

// The order of the tests matters. The root flag comes first, a node with both board and project
// counts as a board, and a folder is whatever has none of these.
std::optional<SidebarNodeKind> SidebarPresenter::kind(const QModelIndex &item) const
{
    const SidebarTreeNode *node = nodeOf(item);
    if (!node)
        return std::nullopt;
    if (node->isRoot())
        return SidebarNodeKind::rootGroup;
    if (node->issueList())
        return SidebarNodeKind::issueList;
    if (node->board())
        return SidebarNodeKind::board;
    if (node->project())
        return SidebarNodeKind::project;
    return SidebarNodeKind::folder;
}

bool SidebarPresenter::canDelete(const QModelIndex &item) const
{
    const SidebarTreeNode *node = nodeOf(item);
    if (!node)
        return false;
    // Saved lists and folders may go. Project and board rows follow the server's data and may not,
    // which includes their favourite copies; those are taken out by
    // removeSelectedNodeFromFavorites.
    if (node->issueList())
        return true;
    if (node->project() || node->board())
        return false;
    return !node->isRoot();
}

void SidebarPresenter::rename(const QModelIndex &item, const QString &name)
{
    SidebarTreeNode *node = nodeOf(item);
    // A row needs a name to be read and found: an emptied or blank name keeps the old one.
    if (!node || node->name() == name || name.trimmed().isEmpty())
        return;
    node->setName(name);
    // The list bears the row's name too (the window's title reads it there).
    if (IssueList *list = node->issueList())
        list->setName(name);
    // A confirmed rename is kept at once, not only when the program quits in good order.
    saveObjectContextLater(node);
}

// ---- favourites, folders and lists

void SidebarPresenter::addSelectedNodeToFavorites()
{
    const QList<SidebarTreeNode *> selected = treeController()->selectedObjects();
    if (selected.isEmpty())
        return;
    if (m_interactor)
        m_interactor->addToFavorites(selected.first());
    // The first favourite makes the Favorites group appear, and it should open so that the new row
    // can be seen.
    queueExpandRootGroups();
}

void SidebarPresenter::removeSelectedNodeFromFavorites()
{
    const QList<SidebarTreeNode *> selected = treeController()->selectedObjects();
    if (selected.isEmpty() || !m_interactor)
        return;
    SidebarTreeNode *underProjects = m_interactor->removeFromFavorites(selected.first());
    // The tree is refetched before the index is looked up, since the removal has changed the rows.
    // Selecting the returned node keeps a selection after the favourite's own row is gone.
    treeController()->fetch();
    if (underProjects)
        treeController()->setSelectionIndexPath(treeController()->indexOf(underProjects));
}

void SidebarPresenter::createFolder()
{
    const QModelIndex selected = treeController()->selectionIndexPath();
    SidebarTreeNode *selectedNode = nodeOf(selected);
    // The folder joins the selected node's parent; without one it would never show.
    if (!selectedNode || !selectedNode->parent() || !m_interactor)
        return;
    auto localDataManager = m_interactor->localDataManager();
    if (!localDataManager)
        return;
    //% "New folder"
    SidebarTreeNode *folder = localDataManager->makeFolderNode(
        DataKitStrings::localized(QT_TRID_NOOP("SidebarPresenter_newgroup_title"), "New folder"));
    if (!folder)
        return;
    track(AnalyticsEvent::createNewFolder);
    // The folder has no parent until this call places it at the selected row; updateOrder then
    // turns the new arrangement into order values.
    treeController()->insertNode(folder, selected);
    updateOrder();
}

void SidebarPresenter::requestDeletion(SidebarTreeNode *node)
{
    SidebarViewControllerProtocol *view = viewController();
    if (!node || !view)
        return;
    const QModelIndex index = treeController()->indexOf(node);
    if (!canDelete(index))
        return;
    const auto nodeKind = kind(index);
    ManagedObjectContext *context = node->managedObjectContext();
    QPointer<ManagedObjectContext> weakContext(context);
    // The question may stay open for long, so the callback keeps the object id and guarded
    // pointers, not the node, which could be gone by the answer.
    const ObjectId id = node->objectID();
    std::weak_ptr<SidebarPresenter> weak = weak_from_this();
    // The node is looked up again once the user has answered: the store may have changed
    // while the question was open.
    view->confirmDeletion(
        node->name(), nodeKind.value_or(SidebarNodeKind::folder), [weak, weakContext, id](bool agreed) {
            auto self = weak.lock();
            if (!agreed || !self || !weakContext)
                return;
            ManagedObject *object = weakContext->existingObject(id);
            // The entity name is checked before the static cast below, which does no check of its
            // own.
            if (!object || object->isDeleted() || object->entity().name != SidebarTreeNode::entityName())
                return;
            self->deleteNode(static_cast<SidebarTreeNode *>(object));
        });
}

// Refetches so that the row disappears, then closes the gap it left in the order of its siblings.
void SidebarPresenter::deleteNode(SidebarTreeNode *node)
{
    if (m_interactor)
        m_interactor->deleteNode(node);
    treeController()->fetch();
    updateOrder();
}

void SidebarPresenter::createIssueListRequested()
{
    if (auto delegate = m_delegate.lock())
        delegate->sidebarDidRequestNewIssueList();
}

Result<void, ZuvoDataKitError> SidebarPresenter::createIssueList(const QString &name, const Query &query)
{
    track(AnalyticsEvent::createIssueList);
    // Stands as the answer when there is no interactor or no local data manager to do the work.
    Result<void, ZuvoDataKitError> result = ZuvoDataKitError::empty();
    if (m_interactor) {
        if (auto localDataManager = m_interactor->localDataManager())
            result = localDataManager->addIssueList(query, name);
    }
    treeController()->fetch();
    return result;
}

// ---- drag and drop

bool SidebarPresenter::writeItems(const QModelIndexList &items)
{
    // Cleared first, so nothing of an earlier drag remains.
    m_dragNodes.clear();
    m_dragNodeIds.clear();
    for (const QModelIndex &item : items)
        m_dragNodes.append(QPersistentModelIndex(item));
    for (const QModelIndex &item : items) {
        // Checked for all rows before any is resolved, because an index from another model must
        // not be handed to this tree controller.
        if (!item.isValid() || !m_treeController || item.model() != m_treeController->model())
            return false;
    }
    for (const QModelIndex &item : items) {
        const SidebarTreeNode *node = nodeOf(item);
        if (!node)
            continue;
        // One root group among the rows refuses the whole drag, since the groups keep their
        // places.
        if (node->isRoot())
            return false;
        m_dragNodeIds.append(node->id());
    }
    return true;
}

std::optional<SidebarDragPayload> SidebarPresenter::dragPayload() const
{
    // Without ids there is nothing to move, so no payload is made. Otherwise it also carries this
    // sidebar's own id.
    if (m_dragNodeIds.isEmpty())
        return std::nullopt;
    return SidebarDragPayload::make(m_dragNodeIds, m_sidebarId);
}

QList<SidebarTreeNode *> SidebarPresenter::draggedNodes(const SidebarDragPayload &payload) const
{
    // The ids name nodes of this program's store; a drag from another process, or with an
    // id that names no node, moves nothing.
    if (!payload.isFromThisProcess() || payload.nodeIds.isEmpty() || !m_treeController)
        return {};
    ManagedObjectContext *context = m_treeController->managedObjectContext();
    if (!context)
        return {};
    const auto found = ModelFetch::all<SidebarTreeNode>(*context,
        Predicate::fromFormat(
            QStringLiteral("id IN %@"), { QVariant(ModelFetch::textArguments(payload.nodeIds)) }));
    if (!found.ok())
        return {};
    // The fetch does not return nodes in the order of the ids. The map restores the order of the
    // drag, and a repeated id counts once: B, A, B gives B, A.
    QHash<QString, SidebarTreeNode *> byId;
    for (SidebarTreeNode *node : found.value())
        byId.insert(node->id(), node);
    QList<SidebarTreeNode *> nodes;
    for (const QString &id : payload.nodeIds) {
        SidebarTreeNode *node = byId.value(id);
        if (!node)
            return {};
        if (!nodes.contains(node))
            nodes.append(node);
    }
    return nodes;
}

// Only answers whether the drop is allowed and changes nothing, so it can be asked repeatedly
// during a drag.
SidebarDropOperation SidebarPresenter::validateDrop(
    const QModelIndex &proposedItem, const SidebarDragPayload &payload)
{
    return SidebarDropRules::validate(draggedNodes(payload), nodeOf(proposedItem));
}

bool SidebarPresenter::acceptDrop(const QModelIndex &item, int childIndex, const SidebarDragPayload &payload)
{
    SidebarTreeNode *target = nodeOf(item);
    const QList<SidebarTreeNode *> dragged = draggedNodes(payload);
    // The rules are applied again at the drop itself, to freshly fetched nodes, because the tree
    // may have changed since validateDrop. A refusal leaves the tree untouched.
    if (SidebarDropRules::validate(dragged, target) != SidebarDropOperation::move)
        return false;
    treeController()->moveNodes(dragged, target, childIndex);
    // The nodes stand in their new rows now, and their order values have to follow, or the next
    // sort would undo the move.
    updateOrder();
    return true;
}
