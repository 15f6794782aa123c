/*
 * Passes the main window's calls on to the sidebar's presenter. Without a presenter the calls that
 * return nothing do nothing, and createIssueList() reports an error instead, so the main window
 * need not check first.
 */
#include "Modules/MainWindow/Views/MainWindowSidebar.h"

#include "Modules/Sidebar/SidebarPresenter.h"
#include "Modules/Sidebar/Views/SidebarViewController.h"

MainWindowSidebar::MainWindowSidebar(SidebarWireframe::Module module)
    : m_presenter(std::move(module.presenter))
    , m_viewController(module.viewController)
{ }

QObject *MainWindowSidebar::viewController() const
{
    return m_viewController;
}

void MainWindowSidebar::setDelegate(const std::weak_ptr<SidebarPresenterDelegate> &delegate)
{
    if (m_presenter)
        m_presenter->setDelegate(delegate);
}

void MainWindowSidebar::synchronize()
{
    if (m_presenter)
        m_presenter->synchronize();
}

void MainWindowSidebar::reloadKeepingSelection()
{
    if (m_presenter)
        m_presenter->reloadKeepingSelection();
}

void MainWindowSidebar::addSelectedNodeToFavorites()
{
    if (m_presenter)
        m_presenter->addSelectedNodeToFavorites();
}

void MainWindowSidebar::removeSelectedNodeFromFavorites()
{
    if (m_presenter)
        m_presenter->removeSelectedNodeFromFavorites();
}

Result<void, ZuvoDataKitError> MainWindowSidebar::createIssueList(const QString &name, const Query &query)
{
    // The caller waits for a result, so a missing presenter has to come back as a failure;
    // noAccount is the error used for it.
    if (!m_presenter)
        return ZuvoDataKitError::noAccount();
    return m_presenter->createIssueList(name, query);
}
