/*
 * Declares the holder that keeps the sidebar's presenter alive for the main window and merely
 * observes its view controller.
 */
#pragma once

#include "Modules/MainWindow/MainWindowSidebarProtocol.h"
#include "Modules/Sidebar/Views/SidebarWireframe.h"

#include <QPointer>

// The sidebar module as a main window holds it: its presenter and its view controller.
class MainWindowSidebar final : public MainWindowSidebarProtocol
{
public:
    explicit MainWindowSidebar(SidebarWireframe::Module module);

    QObject *viewController() const override;
    void setDelegate(const std::weak_ptr<SidebarPresenterDelegate> &delegate) override;
    void synchronize() override;
    void reloadKeepingSelection() override;
    void addSelectedNodeToFavorites() override;
    void removeSelectedNodeFromFavorites() override;
    Result<void, ZuvoDataKitError> createIssueList(const QString &name, const Query &query) override;

    const std::shared_ptr<SidebarPresenter> &presenter() const { return m_presenter; }

private:
    // Shared ownership: the presenter lives at least as long as this object, and longer if someone
    // else keeps a copy from presenter().
    std::shared_ptr<SidebarPresenter> m_presenter;
    // Not owned. It turns null when the view controller is destroyed, and viewController() then
    // returns null.
    QPointer<QObject> m_viewController;
};
