#pragma once

#include "Modules/Sidebar/SidebarProtocols.h"

#include <QPointer>

class ManagedObjectContext;

// The sidebar tree in the store: the three root groups, the default and saved issue
// lists, folders, favourite copies, and the project and board nodes that follow a
// synchronisation. It keeps no data of its own; every operation works on the main context,
// on the main thread.
class SidebarLocalDataManager final : public SidebarLocalDataManagerInputProtocol
{
public:
    // Without contexts, those of the application's store controller.
    SidebarLocalDataManager() = default;
    SidebarLocalDataManager(ManagedObjectContext *mainContext, ManagedObjectContext *workerContext);

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;

    void setLocalRequestHandler(const std::weak_ptr<SidebarLocalDataManagerOutputProtocol> &handler) override
    {
        m_localRequestHandler = handler;
    }

    bool hasLeafNodes() override;
    bool createRootGroupsIfNeeded() override;
    void reorderRootGroups() override;
    SidebarTreeNode *makeDefaultIssueListNode(qint64 position, IssueListDefault::Case list) override;
    Result<void, ZuvoDataKitError> addIssueList(const Query &query, const QString &name) override;
    SidebarTreeNode *makeFolderNode(const QString &name) override;
    SidebarTreeNode *makeFavoriteCopy(SidebarTreeNode *node) override;

    QStringList deleteStaleBoards(const QList<Board *> &boards) override;
    QStringList deleteStaleProjectNodes(const QList<Project *> &projects) override;
    Result<void, ZuvoDataKitError> updateProjectNodes(
        const QList<Project *> &projects, bool isCloud) override;
    SidebarTreeNode *makeBoardNode(qint64 position, Board *board, ColorTag color) override;
    QList<SidebarTreeNode *> sortedChildren(SidebarTreeNode *node) override;

    // A new node id: a random UUID, upper-case, 36 characters.
    static QString newNodeId();

private:
    SidebarTreeNode *insertNode(const QString &name);
    // Deletes the nodes (and, for a board leaf's favourite, records the name).
    QStringList deleteNodes(const QList<SidebarTreeNode *> &nodes);

    bool m_ownContexts = false;
    QPointer<ManagedObjectContext> m_mainContext;
    QPointer<ManagedObjectContext> m_workerContext;
    std::weak_ptr<SidebarLocalDataManagerOutputProtocol> m_localRequestHandler;
};
