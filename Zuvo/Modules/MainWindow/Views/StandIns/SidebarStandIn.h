#pragma once

#include "Modules/MainWindow/MainWindowSidebarProtocol.h"

#include <QList>
#include <QPointer>

#include <memory>

class JiraAPIClientProtocol;
class ManagedObject;
class OperationQueue;
class QStandardItemModel;
class QTreeView;
class QWidget;

// Stands in for the sidebar module until it is built: the store's boards and projects in
// two groups, fetched from the site on synchronize(); a click selects one for the window.
class SidebarStandIn final : public MainWindowSidebarProtocol
{
public:
    explicit SidebarStandIn(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~SidebarStandIn() override;

    QObject *viewController() const override;
    void setDelegate(const std::weak_ptr<SidebarPresenterDelegate> &delegate) override { m_delegate = delegate; }
    void synchronize() override;
    void reloadKeepingSelection() override;
    void addSelectedNodeToFavorites() override { }
    void removeSelectedNodeFromFavorites() override { }
    Result<void, ZuvoDataKitError> createIssueList(const QString &name, const Query &query) override;

    QTreeView *outlineView() const { return m_tree; }

private:
    void reload();
    void didClick(int group, int row);

    std::shared_ptr<JiraAPIClientProtocol> m_client;
    std::weak_ptr<SidebarPresenterDelegate> m_delegate;
    std::unique_ptr<OperationQueue> m_queue;
    QPointer<QWidget> m_view;
    QTreeView *m_tree = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<QList<ManagedObject *>> m_objects;
    bool m_reloadQueued = false;
};
