#pragma once

// The seams between the parts of the sidebar module: its view controller, presenter,
// interactor and data managers. The window that hosts the sidebar reaches it through
// SidebarPresenterProtocol and hears from it through SidebarPresenterDelegate.

#include "Accounts/AccountType.h"
#include "Model/ColorTag.h"
#include "Modules/Sidebar/IssueListDefault.h"
#include "Modules/Sidebar/SidebarNodeKind.h"
#include "Modules/Sidebar/SidebarPresenterDelegate.h"
#include "Operations/SyncSteps.h"
#include "Persistence/ManagedObject.h"
#include "Services/Alertable.h"
#include "Services/ErrorHandler.h"
#include "Store/CoreDataStackService.h"
#include "Support/Result.h"
#include "Support/ZuvoDataKitError.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class Board;
class JiraAPIClientProtocol;
class ManagedObjectContext;
class Project;
class Query;
class SidebarDragPayload;
class SidebarTreeController;
class SidebarTreeNode;

// The answer to a proposed drop.
enum class SidebarDropOperation { none, move };

// What a fetch of boards or projects brought: the objects the server listed, in its order,
// and whether that list is complete (every element of the answer was read). Only a
// complete list may remove the nodes of what it leaves out.
struct SidebarFetchedObjects
{
    QList<ObjectId> objectIds;
    bool isCompleteList = true;
};
using SidebarSyncResult = std::variant<SidebarFetchedObjects, ZuvoDataKitError>;

// The view controller as the presenter sees it: errors and messages go to sheets on the
// sidebar's window.
class SidebarViewControllerProtocol : public ErrorHandler, public Alertable
{
public:
    // Shows the tree controller's rows, with its selection.
    virtual void bindOutlineView(SidebarTreeController *treeController) = 0;
    // Expands these rows of the tree controller's model, in this order.
    virtual void expandItems(const QList<QModelIndex> &items) = 0;
    // Draws every row again.
    virtual void reloadData() = 0;
    // Asks the user before a folder or an issue list is deleted; answer runs once with the
    // choice (false when no question could be asked).
    virtual void confirmDeletion(
        const QString &nodeName, SidebarNodeKind kind, std::function<void(bool)> answer)
        = 0;
};

// What the presenter hears from the interactor, on the main thread.
class SidebarInteractorOutputProtocol
{
public:
    virtual ~SidebarInteractorOutputProtocol() = default;

    virtual void didFinishSynchronizing() = 0;
    // endsSynchronization is false for a failed boards step, after which the projects
    // step still runs and reports.
    virtual void didFailSynchronizing(const ZuvoDataKitError &error, bool endsSynchronization) = 0;
    // Favourites of boards or projects that the server no longer lists were removed.
    virtual void didRemoveFavorites(const QStringList &names) = 0;
};

// The interactor's requirements on its data managers' back references: none.
class SidebarLocalDataManagerOutputProtocol
{
public:
    virtual ~SidebarLocalDataManagerOutputProtocol() = default;
};

class SidebarRemoteDataManagerOutputProtocol
{
public:
    virtual ~SidebarRemoteDataManagerOutputProtocol() = default;
};

// The sidebar tree in the store, on the main context and the main thread.
class SidebarLocalDataManagerInputProtocol : public CoreDataStackService
{
public:
    virtual void setLocalRequestHandler(const std::weak_ptr<SidebarLocalDataManagerOutputProtocol> &handler)
        = 0;

    // Whether a non-root leaf without children exists (a list, a board, a favourite).
    virtual bool hasLeafNodes() = 0;
    // Makes each missing root group (the Lists group with the default lists), then saves.
    virtual bool createRootGroupsIfNeeded() = 0;
    virtual void reorderRootGroups() = 0;
    virtual SidebarTreeNode *makeDefaultIssueListNode(qint64 position, IssueListDefault::Case list) = 0;
    // A saved list at the end of the Lists group; saved at once.
    virtual Result<void, ZuvoDataKitError> addIssueList(const Query &query, const QString &name) = 0;
    // A folder without parent or order; its save is queued.
    virtual SidebarTreeNode *makeFolderNode(const QString &name) = 0;
    // A copy without parent; its save is queued.
    virtual SidebarTreeNode *makeFavoriteCopy(SidebarTreeNode *node) = 0;

    // Deletes every other board and its nodes (nothing saved). A board that a favourite
    // shows goes too; the names of the favourites removed are returned.
    virtual QStringList deleteStaleBoards(const QList<Board *> &boards) = 0;
    // Deletes the nodes of every other project (the projects stay; nothing saved); the
    // names of the favourites removed are returned.
    virtual QStringList deleteStaleProjectNodes(const QList<Project *> &projects) = 0;
    // Adds a node, with a leaf per board, for every project without any node, and
    // renumbers the Projects group's children; fails (changing nothing) without that group.
    virtual Result<void, ZuvoDataKitError> updateProjectNodes(const QList<Project *> &projects, bool isCloud)
        = 0;
    virtual SidebarTreeNode *makeBoardNode(qint64 position, Board *board, ColorTag color) = 0;
    // The node's children by ascending order, ties in the order the tree shows them.
    virtual QList<SidebarTreeNode *> sortedChildren(SidebarTreeNode *node) = 0;
};

// The network side: the serial queue of the boards and projects fetches.
class SidebarRemoteDataManagerInputProtocol
{
public:
    using Completion = std::function<void(SidebarSyncOperation, const SidebarSyncResult &)>;

    virtual ~SidebarRemoteDataManagerInputProtocol() = default;

    virtual void setRemoteRequestHandler(const std::weak_ptr<SidebarRemoteDataManagerOutputProtocol> &handler)
        = 0;
    // Cancels what is queued, then queues the boards fetch and the projects fetch after
    // it. Only the operations of the latest call report, each at most once. False when
    // nothing could be queued (no client).
    virtual bool sync(ManagedObjectContext *workerContext, Completion completion) = 0;
    virtual std::optional<AccountType> accountType() const = 0;
    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;
};

class SidebarInteractorInputProtocol : public CoreDataStackService
{
public:
    // Fetches boards and projects and rebuilds the nodes from them. True when a report
    // (finish or failure) will come; false when nothing could start.
    virtual bool synchronize() = 0;
    virtual void addToFavorites(SidebarTreeNode *node) = 0;
    // Removes every favourite copy of the node's board or project and clears their flags;
    // the node under Projects to select, or null.
    virtual SidebarTreeNode *removeFromFavorites(SidebarTreeNode *node) = 0;
    virtual void deleteNode(SidebarTreeNode *node) = 0;
    virtual std::shared_ptr<SidebarLocalDataManagerInputProtocol> localDataManager() const = 0;
};

// The presenter, as the view controller and the hosting window drive it. Items are
// indexes of the tree controller's model; any other index stands for no node.
class SidebarPresenterProtocol
{
public:
    virtual ~SidebarPresenterProtocol() = default;

    virtual void setDelegate(const std::weak_ptr<SidebarPresenterDelegate> &delegate) = 0;

    // The window drives these.
    virtual void synchronize() = 0;
    virtual void reloadKeepingSelection() = 0;
    virtual void addSelectedNodeToFavorites() = 0;
    virtual void removeSelectedNodeFromFavorites() = 0;
    virtual Result<void, ZuvoDataKitError> createIssueList(const QString &name, const Query &query) = 0;
    // The interactor, for the application's menu action that synchronises every window's
    // sidebar without its loader.
    virtual std::shared_ptr<SidebarInteractorInputProtocol> interactor() const = 0;

    // The view controller drives these.
    virtual void viewDidLoad() = 0;
    virtual void didSelectNode(SidebarTreeNode *node) = 0;
    virtual void createFolder() = 0;
    virtual void filter(const QString &searchText) = 0;
    virtual QVariant persistentObject(const QModelIndex &item) const = 0;
    virtual QModelIndex item(const QVariant &persistentObject) const = 0;
    virtual bool shouldSelect(const QModelIndex &item) const = 0;
    virtual bool isGroupItem(const QModelIndex &item) const = 0;
    virtual std::optional<SidebarNodeKind> kind(const QModelIndex &item) const = 0;
    virtual bool canDelete(const QModelIndex &item) const = 0;
    // Deletes the folder or list once the user has agreed.
    virtual void requestDeletion(SidebarTreeNode *node) = 0;
    virtual void deleteNode(SidebarTreeNode *node) = 0;
    virtual void createIssueListRequested() = 0;
    virtual void rename(const QModelIndex &item, const QString &name) = 0;

    // Drag and drop: whether a drag of these rows may start, and what it carries.
    virtual bool writeItems(const QModelIndexList &items) = 0;
    virtual std::optional<SidebarDragPayload> dragPayload() const = 0;
    virtual SidebarDropOperation validateDrop(
        const QModelIndex &proposedItem, const SidebarDragPayload &payload)
        = 0;
    virtual bool acceptDrop(const QModelIndex &item, int childIndex, const SidebarDragPayload &payload) = 0;

    virtual SidebarTreeController *treeController() = 0;
};
