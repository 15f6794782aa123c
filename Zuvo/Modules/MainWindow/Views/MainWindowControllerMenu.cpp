// What the application menu asks of the main window and has it do.
#include "Modules/MainWindow/Views/MainWindowController.h"

#include "Model/Board.h"
#include "Modules/Backlog/BacklogPresenterProtocol.h"
#include "Modules/Kanban/KanbanPresenterProtocol.h"
#include "Modules/MainView/MainViewProtocols.h"
#include "Modules/MainWindow/MainWindowPresenter.h"

#include <QToolBar>

// The bar sits in the titlebar accessory, so before one exists the request is dropped and not
// remembered for later.
void MainWindowController::setQuickFiltersBarShown(bool shown)
{
    if (m_titlebarAccessory)
        m_titlebarAccessory->setVisible(shown);
}

// Translates the main view's kind into the menu's own enum. An empty result means there is no
// presenter or no main view presenter, which differs from ViewMode::none, where a main view exists
// and reports the kind none.
std::optional<MenuContext::ViewMode> MainWindowController::viewMode() const
{
    if (!m_presenter || !m_presenter->mainViewPresenter())
        return std::nullopt;
    // Without a default branch the compiler can warn when a kind is added but not mapped here. The
    // return after the switch catches a value outside the listed kinds.
    switch (m_presenter->mainViewPresenter()->viewMode().kind()) {
    case MainViewViewMode::Kind::kanban:
        return MenuContext::ViewMode::kanban;
    case MainViewViewMode::Kind::backlogProject:
        return MenuContext::ViewMode::backlogProject;
    case MainViewViewMode::Kind::backlogBoard:
        return MenuContext::ViewMode::backlogBoard;
    case MainViewViewMode::Kind::issueList:
        return MenuContext::ViewMode::issueList;
    case MainViewViewMode::Kind::none:
        return MenuContext::ViewMode::none;
    case MainViewViewMode::Kind::search:
        return MenuContext::ViewMode::search;
    }
    return std::nullopt;
}

bool MainWindowController::boardHasSprintsEnabled() const
{
    if (!m_presenter || !m_presenter->mainViewPresenter())
        return false;
    const Board *board = m_presenter->mainViewPresenter()->viewMode().board();
    // The view mode may have no board, so the null check comes first and such a mode counts as
    // having no sprints.
    return board && board->isSprintEnabled();
}

IssueDetailPresenterProtocol *MainWindowController::currentIssueDetailPresenter() const
{
    // The bare pointer keeps nothing alive, so callers should use it at once and not store it.
    return m_presenter ? m_presenter->currentIssueDetailPresenter().get() : nullptr;
}

void MainWindowController::synchronizeBoardsAndProjects()
{
    if (m_presenter)
        m_presenter->synchronizeBoardsAndProjects();
}

void MainWindowController::resetAndResync()
{
    // This goes to the main view's presenter, while synchronizeBoardsAndProjects goes to the
    // window's own, so it needs both to be there.
    if (m_presenter && m_presenter->mainViewPresenter())
        m_presenter->mainViewPresenter()->resetAndResync();
}

void MainWindowController::showBoardView()
{
    if (m_presenter)
        m_presenter->showBoardView();
}

void MainWindowController::showBacklogView()
{
    if (m_presenter)
        m_presenter->showBacklogView();
}

bool MainWindowController::hasBacklog() const
{
    // The checks run from left to right, each making the next dereference valid.
    // collapseAllBacklog and expandAllBacklog rely on this result.
    return m_presenter && m_presenter->mainViewPresenter() && m_presenter->mainViewPresenter()->backlogModule();
}

void MainWindowController::collapseAllBacklog()
{
    // hasBacklog has checked every pointer in the chain below, so the chain needs no checks of its
    // own.
    if (hasBacklog())
        m_presenter->mainViewPresenter()->backlogModule()->collapseAll();
}

void MainWindowController::expandAllBacklog()
{
    if (hasBacklog())
        m_presenter->mainViewPresenter()->backlogModule()->expandAll();
}

void MainWindowController::showCreateSprint()
{
    if (m_presenter)
        m_presenter->showCreateSprint();
}

void MainWindowController::presentQueryBuilder(bool quickFilter)
{
    if (m_presenter)
        m_presenter->presentQueryBuilder(quickFilter);
}
