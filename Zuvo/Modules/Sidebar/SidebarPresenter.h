#pragma once

#include "Modules/Sidebar/SidebarProtocols.h"
#include "Persistence/Predicate.h"
#include "Services/AnalyticsEvent.h"

#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <memory>

class QObject;
class SidebarTreeController;

// The sidebar's presenter: it holds the tree controller whose rows the view shows, routes
// clicks to the hosting window, searches, synchronises, and carries out the user's
// changes to the tree (favourites, folders, lists, deletions and drags).
class SidebarPresenter final : public SidebarPresenterProtocol,
                               public SidebarInteractorOutputProtocol,
                               public std::enable_shared_from_this<SidebarPresenter>
{
public:
    // Sends a usage event; by default through the analytics client.
    using EventTracker = std::function<void(AnalyticsEvent event)>;

    SidebarPresenter();
    ~SidebarPresenter() override;

    // The view controller is held until it is destroyed. With owned, one that no widget
    // took as its child by then goes with the presenter.
    void setViewController(
        SidebarViewControllerProtocol *viewController, QObject *object, bool owned = false);
    SidebarViewControllerProtocol *viewController() const;
    void setInteractor(std::shared_ptr<SidebarInteractorInputProtocol> interactor);
    std::shared_ptr<SidebarInteractorInputProtocol> interactor() const override { return m_interactor; }
    void setEventTracker(EventTracker tracker) { m_track = std::move(tracker); }

    void setDelegate(const std::weak_ptr<SidebarPresenterDelegate> &delegate) override
    {
        m_delegate = delegate;
    }
    std::shared_ptr<SidebarPresenterDelegate> delegate() const { return m_delegate.lock(); }
    const Predicate &defaultPredicate() const { return m_defaultPredicate; }
    SidebarTreeController *treeController() override;

    void synchronize() override;
    void reloadKeepingSelection() override;
    void addSelectedNodeToFavorites() override;
    void removeSelectedNodeFromFavorites() override;
    Result<void, ZuvoDataKitError> createIssueList(const QString &name, const Query &query) override;

    void viewDidLoad() override;
    void didSelectNode(SidebarTreeNode *node) override;
    void createFolder() override;
    void filter(const QString &searchText) override;
    QVariant persistentObject(const QModelIndex &item) const override;
    QModelIndex item(const QVariant &persistentObject) const override;
    bool shouldSelect(const QModelIndex &item) const override;
    bool isGroupItem(const QModelIndex &item) const override;
    std::optional<SidebarNodeKind> kind(const QModelIndex &item) const override;
    bool canDelete(const QModelIndex &item) const override;
    void requestDeletion(SidebarTreeNode *node) override;
    void deleteNode(SidebarTreeNode *node) override;
    void createIssueListRequested() override;
    void rename(const QModelIndex &item, const QString &name) override;

    bool writeItems(const QModelIndexList &items) override;
    std::optional<SidebarDragPayload> dragPayload() const override;
    SidebarDropOperation validateDrop(
        const QModelIndex &proposedItem, const SidebarDragPayload &payload) override;
    bool acceptDrop(const QModelIndex &item, int childIndex, const SidebarDragPayload &payload) override;

    // Writes the shown order back into the nodes: each child's order is its row.
    void updateOrder();
    void updateOrder(const QModelIndex &treeNode);
    // Depth first, below the parent (the top level for an invalid index).
    QModelIndex treeNode(const QString &id, const QModelIndex &parent = {}) const;
    void expandRootGroups();

    void didFinishSynchronizing() override;
    void didFailSynchronizing(const ZuvoDataKitError &error, bool endsSynchronization) override;
    void didRemoveFavorites(const QStringList &names) override;

    // Whether the window's loader is shown for this sidebar.
    bool isLoading() const { return m_isLoading; }
    // The id of this sidebar in the drags it starts.
    const QString &sidebarId() const { return m_sidebarId; }

private:
    SidebarTreeNode *nodeOf(const QModelIndex &item) const;
    QList<SidebarTreeNode *> draggedNodes(const SidebarDragPayload &payload) const;
    void queueExpandRootGroups();
    void track(AnalyticsEvent event) const;
    void beginLoading();
    void endLoading();
    // The stored tree is shown: the hosting window hears that the sidebar has loaded.
    void treeDidLoad();

    QPointer<QObject> m_viewControllerObject;
    SidebarViewControllerProtocol *m_viewController = nullptr;
    bool m_ownsViewController = false;
    std::shared_ptr<SidebarInteractorInputProtocol> m_interactor;
    std::weak_ptr<SidebarPresenterDelegate> m_delegate;
    Predicate m_defaultPredicate;
    std::unique_ptr<SidebarTreeController> m_treeController;
    QList<QPersistentModelIndex> m_dragNodes;
    QStringList m_dragNodeIds;
    QString m_sidebarId;
    EventTracker m_track;
    bool m_isLoading = false;
    // The stored tree was announced for the synchronisation under way.
    bool m_loadAnnounced = false;
    QStringList m_announcedRoots;
};
