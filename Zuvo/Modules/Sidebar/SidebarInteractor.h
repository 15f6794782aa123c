/*
 * Serves the presenter's requests with two data managers, one for the store and one for the
 * network, whose ownership it shares. The presenter and both managers are handed over by setters
 * after construction, so the wiring has to be complete before work is asked for. Answers go back
 * either as return values, as with synchronize and removeFromFavorites, or through the presenter's
 * output protocol.
 */
#pragma once

#include "Modules/Sidebar/SidebarProtocols.h"

#include <QPointer>

class ManagedObjectContext;

// The sidebar's work between the store and the network: it synchronises boards and
// projects into the tree, and makes and removes favourites and deletes nodes.
class SidebarInteractor final : public SidebarInteractorInputProtocol,
                                public SidebarRemoteDataManagerOutputProtocol,
                                public SidebarLocalDataManagerOutputProtocol,
                                public std::enable_shared_from_this<SidebarInteractor>
{
public:
    void setPresenter(const std::weak_ptr<SidebarInteractorOutputProtocol> &presenter)
    {
        m_presenter = presenter;
    }
    void setLocalDataManager(std::shared_ptr<SidebarLocalDataManagerInputProtocol> localDataManager);
    void setRemoteDataManager(std::shared_ptr<SidebarRemoteDataManagerInputProtocol> remoteDataManager);
    std::shared_ptr<SidebarLocalDataManagerInputProtocol> localDataManager() const override
    {
        return m_localDataManager;
    }
    // A reference to the member itself, so it follows a later setRemoteDataManager and must not
    // outlive this object.
    const std::shared_ptr<SidebarRemoteDataManagerInputProtocol> &remoteDataManager() const
    {
        return m_remoteDataManager;
    }

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;

    // The presenter takes false to mean that nothing is under way and takes its loader down at
    // once.
    bool synchronize() override;
    void syncDidFinish(
        SidebarSyncOperation operation, const SidebarSyncResult &result, ManagedObjectContext *mainContext);
    void projectsDidArrive(const QList<Project *> &projects, bool isCompleteList);

    void addToFavorites(SidebarTreeNode *node) override;
    // The presenter selects the returned node after refetching the tree; null leaves the selection
    // alone.
    SidebarTreeNode *removeFromFavorites(SidebarTreeNode *node) override;
    // The nodes of the node's board (else of its project) that lie in Favorites.
    QList<SidebarTreeNode *> favoriteCopies(SidebarTreeNode *node) const;
    SidebarTreeNode *favoriteCopy(SidebarTreeNode *node) const;
    SidebarTreeNode *projectsGroupFavorite(SidebarTreeNode *node) const;
    void deleteNode(SidebarTreeNode *node) override;
    void moveChildrenToParent(SidebarTreeNode *node);

private:
    void reportFailure(const ZuvoDataKitError &error, bool endsSynchronization);
    void reportRemovedFavorites(const QStringList &names);

    // Weak, because the presenter holds this object by a shared pointer; two strong ends would
    // keep both alive for good.
    std::weak_ptr<SidebarInteractorOutputProtocol> m_presenter;
    std::shared_ptr<SidebarLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<SidebarRemoteDataManagerInputProtocol> m_remoteDataManager;
};
