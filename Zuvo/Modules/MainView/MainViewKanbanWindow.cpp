/*
 * Passes the board's questions and commands on to the central view's delegate, which it does not
 * keep alive. Each call locks the weak pointer for its own duration, so the delegate cannot be
 * destroyed halfway through. Once the delegate is gone, questions give no value and commands do
 * nothing, so callers need no check of their own.
 */
#include "Modules/MainView/MainViewKanbanWindow.h"

#include "Modules/MainView/MainViewProtocols.h"

MainViewKanbanWindow::MainViewKanbanWindow(std::weak_ptr<MainViewPresenterDelegate> window)
    : m_window(std::move(window))
{
}

std::optional<QString> MainViewKanbanWindow::filterText() const
{
    const auto window = m_window.lock();
    return window ? window->filterText() : std::nullopt;
}

std::optional<SortDescriptor> MainViewKanbanWindow::sortDescriptor() const
{
    const auto window = m_window.lock();
    // No value comes back both when the delegate is gone and when it has no sort order; otherwise
    // the menu item is reduced to its descriptor.
    const std::optional<SortByMenuItem> sortBy = window ? window->sortBy() : std::nullopt;
    return sortBy ? std::optional<SortDescriptor>(sortBy->sortDescriptor()) : std::nullopt;
}

void MainViewKanbanWindow::setLoading(bool resetCounter)
{
    if (const auto window = m_window.lock())
        window->showLoader(resetCounter);
}

void MainViewKanbanWindow::hideLoader()
{
    if (const auto window = m_window.lock())
        window->hideLoader();
}

void MainViewKanbanWindow::issueDidDelete(Issue *issue)
{
    if (const auto window = m_window.lock())
        window->issueDidDelete(issue);
}

void MainViewKanbanWindow::selectIssue(Issue *issue)
{
    if (const auto window = m_window.lock())
        window->selectIssue(issue);
}

void MainViewKanbanWindow::hideIssueDetail()
{
    if (const auto window = m_window.lock())
        window->hideIssueDetail();
}

void MainViewKanbanWindow::refreshIssueDetails(const QList<Issue *> &issues)
{
    if (const auto window = m_window.lock())
        window->refreshIssueDetails(issues);
}

void MainViewKanbanWindow::openIssueWindow(Issue *issue, bool reload)
{
    if (const auto window = m_window.lock())
        window->openIssueWindow(issue, reload);
}
