// The central view's presenter: its child modules, the selections that set what it shows,
// its view modes, and what it answers for the board, the backlog, the lists and the search.
#include "Modules/MainView/MainViewPresenter.h"

#include "IssueCollections/KanbanMainWindowPresenterProtocol.h"
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Modules/Backlog/BacklogPresenterProtocol.h"
#include "Modules/IssueList/IssueListPresenterProtocol.h"
#include "Modules/Kanban/KanbanPresenterProtocol.h"
#include "Modules/MainView/MainViewKanbanWindow.h"
#include "Modules/MainView/MainViewProgress.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"
#include "Modules/Search/SearchPresenterProtocol.h"
#include "Services/Settings.h"

#include <QTimer>

using Content = MainViewViewControllerProtocol::Content;
using Kind = MainViewViewMode::Kind;

// Keeps the function that reads the setting, not a value read now, so the setting can change
// during the presenter's life.
MainViewPresenter::MainViewPresenter(SettingReader autoSyncSetting)
    : m_autoSyncSetting(std::move(autoSyncSetting))
{ }

MainViewPresenter::~MainViewPresenter()
{
    stopAutoSync();
    // Three conditions guard the deletion: the controller was handed over as owned, it still
    // exists, and no parent has taken it. A parent deletes its children itself, so deleting here
    // as well would leave two owners for one object.
    if (m_ownsViewController && m_viewControllerObject && !m_viewControllerObject->parent())
        delete m_viewControllerObject.data();
}

MainViewPresenter::SettingReader MainViewPresenter::settingsReader()
{
    // The store is read when the function is called, so a change made in the meantime is seen by
    // the next call.
    return [] { return Settings::standard().value(autoSyncKey); };
}

bool MainViewPresenter::isOn(const QVariant &value)
{
    // The type is tested first because QVariant::toBool() converts generously: the number 1 or the
    // text "yes" would come out as true. Here both are off, and so is "TRUE", as the comparison is
    // case-sensitive.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.typeId() == QMetaType::QString && value.toString() == u"true";
}

void MainViewPresenter::setViewController(MainViewViewControllerProtocol *viewController, QObject *object, bool owned)
{
    // The interface pointer and the QObject must belong to the same controller: the first is what
    // gets called, the second tells whether it still exists.
    m_viewController = viewController;
    m_viewControllerObject = object;
    m_ownsViewController = owned;
}

MainViewViewControllerProtocol *MainViewPresenter::viewController() const
{
    // The QPointer turns null when the controller is destroyed, so callers get null then and not a
    // dangling interface pointer. Use this method, not m_viewController directly.
    return m_viewControllerObject ? m_viewController : nullptr;
}

void MainViewPresenter::setInteractor(std::shared_ptr<MainViewInteractorInputProtocol> interactor)
{
    m_interactor = std::move(interactor);
}

void MainViewPresenter::setKanbanPresenter(std::shared_ptr<KanbanPresenterProtocol> presenter)
{
    m_kanban = std::move(presenter);
    // weak_from_this() yields an empty pointer until a shared_ptr owns this presenter, so the
    // modules must be set after that, not during construction. The weak link also avoids a cycle,
    // because the presenter holds the module by shared_ptr.
    if (m_kanban)
        m_kanban->setDelegate(weak_from_this());
}

std::shared_ptr<KanbanMainWindowPresenterProtocol> MainViewPresenter::mainWindowPresenter() const
{
    const std::shared_ptr<MainViewPresenterDelegate> window = m_delegate.lock();
    if (!window)
        return nullptr;
    // A window that serves the board itself, else what this view's delegate offers of it.
    if (auto board = std::dynamic_pointer_cast<KanbanMainWindowPresenterProtocol>(window))
        return board;
    // A new adapter is made on each call, so two results must not be compared by address, and
    // nothing stored in one carries over to the next.
    return std::make_shared<MainViewKanbanWindow>(window);
}

// The filters go to the four content modules whichever of them is shown, so a hidden one is
// already filtered when it comes to the front. sortDidChange() differs: it reaches just the shown
// content.
void MainViewPresenter::applyQuickFilters(const QList<QuickFilter *> &quickFilters, const std::optional<QList<Sprint *>> &sprints,
    const std::optional<QStringList> &assignees, const std::optional<QString> &filterText)
{
    // The columns read the quick filters, the sprints and the text from the window
    // themselves.
    if (m_kanban)
        m_kanban->filterColumns(assignees.value_or(QStringList()));
    // The backlog reads the quick filters through its delegate.
    if (m_backlog)
        m_backlog->applyQuickFilters(sprints, assignees, filterText);
    if (m_issueList)
        m_issueList->applyFilters(quickFilters, sprints, assignees, filterText);
    if (m_search)
        m_search->applyQuickFilters(quickFilters, sprints, assignees, filterText);
}

void MainViewPresenter::sortDidChange(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy)
{
    // The choice is the shown content's: a board kept behind a search would otherwise take
    // the search's order and show its found cards last, under a menu that says Rank. A
    // board's columns and its backlog are one content: both follow a choice made in either.
    switch (m_viewMode.kind()) {
    case Kind::kanban:
    case Kind::backlogBoard:
        if (m_kanban)
            m_kanban->sortColumns(sortBy.sortDescriptor());
        if (m_backlog)
            m_backlog->sortDidChange(sortBy, groupBy);
        break;
    // A project has a backlog but no columns, so the Kanban module, which may still hold a board
    // shown earlier, keeps its order.
    case Kind::backlogProject:
        if (m_backlog)
            m_backlog->sortDidChange(sortBy, groupBy);
        break;
    case Kind::issueList:
        if (m_issueList)
            m_issueList->changeSorting(sortBy, groupBy);
        break;
    case Kind::search:
        // The search reads the choices itself: the grouping by origin is never a menu item.
        if (m_search)
            m_search->sortDidChange();
        break;
    case Kind::none:
        break;
    }
}

void MainViewPresenter::setBacklogPresenter(std::shared_ptr<BacklogPresenterProtocol> presenter)
{
    m_backlog = std::move(presenter);
    if (m_backlog)
        m_backlog->setDelegate(std::weak_ptr<IssueOutlinePresenterDelegate>(weak_from_this()));
}

void MainViewPresenter::setSearchPresenter(std::shared_ptr<SearchPresenterProtocol> presenter)
{
    m_search = std::move(presenter);
    if (m_search) {
        // The search gets this same presenter twice, once for each interface: the window's choices
        // and services it shares with the other lists, and the calls that belong to searching.
        m_search->setDelegate(std::weak_ptr<IssueOutlinePresenterDelegate>(weak_from_this()));
        m_search->setSearchDelegate(std::weak_ptr<SearchPresenterDelegate>(weak_from_this()));
    }
}

void MainViewPresenter::setIssueListPresenter(std::shared_ptr<IssueListPresenterProtocol> presenter)
{
    m_issueList = std::move(presenter);
    if (m_issueList)
        m_issueList->setDelegate(std::weak_ptr<IssueOutlinePresenterDelegate>(weak_from_this()));
}

void MainViewPresenter::viewDidLoad()
{
    // The child modules report nothing to the central view yet; the view being loaded
    // changes nothing here.
}

// Selections

void MainViewPresenter::showBoard(Board *board)
{
    // A repeated request is ignored. The comparison is with the last request and not with the mode
    // shown, because during a first synchronisation the area shows a progress state although the
    // board is already requested.
    if (!board || m_lastRequest == ViewMode::kanban(board))
        return;
    // Must be set before the rest: restoreLastUserRequestViewMode() below reads it, and would
    // otherwise switch back to the previous content.
    m_lastRequest = ViewMode::kanban(board);
    // A board without a complete first synchronisation leaves here, before the modules are given
    // it.
    if (!board->hasBeenFullySyncedOnce())
        return beginFullBoardSync(board);
    setViewMode(ViewMode::kanban(board));
    if (m_kanban)
        m_kanban->show(board);
    if (m_backlog)
        m_backlog->showBoard(board);
    // The mode is already the requested one, so setViewMode() returns early inside this call and
    // its effect is that of contentDidChange().
    restoreLastUserRequestViewMode(true);
    // Comes last, so that the local content is in place before the synchronisation starts.
    resyncBoard(board);
}

void MainViewPresenter::showProject(Project *project)
{
    if (!project || m_lastRequest == ViewMode::backlogProject(project))
        return;
    m_lastRequest = ViewMode::backlogProject(project);
    if (!project->hasBeenFullySyncedOnce())
        return beginFullProjectSync(project);
    setViewMode(ViewMode::backlogProject(project));
    if (m_backlog)
        m_backlog->showProject(project);
    restoreLastUserRequestViewMode(true);
    resyncProject(project);
}

void MainViewPresenter::showIssueList(IssueList *issueList)
{
    if (!issueList || m_lastRequest == ViewMode::issueList(issueList))
        return;
    m_lastRequest = ViewMode::issueList(issueList);
    // Without an interactor the list counts as having no local issues. The branch below can
    // therefore use m_interactor without another check.
    const bool noLocalIssues = !m_interactor || m_interactor->hasNoLocalIssues(issueList);
    if (!noLocalIssues) {
        setViewMode(ViewMode::issueList(issueList));
        if (m_issueList)
            m_issueList->load(issueList);
        restoreLastUserRequestViewMode(true);
        showSyncLoader();
        // Cleared before the start, so that a failure left from an earlier synchronisation is not
        // counted against this one.
        m_essentialStepFailed = false;
        // A synchronisation that did not start sends no report that would take the loader down, so
        // it is hidden here.
        if (!m_interactor->syncIssueList(issueList))
            hideLoader();
        return;
    }
    // With nothing local to show, the area gets a progress state in place of the list, while the
    // request above remembers what to show afterwards.
    setViewMode(ViewMode::none(MainViewProgress::issueListStarted()));
    showSyncLoader();
    m_essentialStepFailed = false;
    if (m_interactor && !m_interactor->syncIssueList(issueList))
        firstSyncDidNotStart();
    if (auto delegate = m_delegate.lock())
        delegate->hideIssueDetail();
}

void MainViewPresenter::search(const QString &text)
{
    if (m_search)
        m_search->search(text);
    // A search becomes the last request too, so a later restore comes back to the results and not
    // to the content shown before.
    m_lastRequest = ViewMode::search();
    setViewMode(ViewMode::search());
}

void MainViewPresenter::showKanban()
{
    // Works from the board's backlog alone; in another mode the call does nothing. Nothing is
    // loaded or synchronised, as the switch just exchanges the view in front.
    if (m_viewMode.kind() != Kind::backlogBoard)
        return;
    // The request has to follow the switch, otherwise the next restoreLastUserRequestViewMode()
    // would bring the backlog back.
    m_lastRequest = ViewMode::kanban(m_viewMode.board());
    setViewMode(ViewMode::kanban(m_viewMode.board()));
}

void MainViewPresenter::showBacklog()
{
    if (m_viewMode.kind() != Kind::kanban)
        return;
    m_lastRequest = ViewMode::backlogBoard(m_viewMode.board());
    setViewMode(ViewMode::backlogBoard(m_viewMode.board()));
}

void MainViewPresenter::setViewMode(const MainViewViewMode &viewMode)
{
    if (viewMode == m_viewMode)
        return;
    // The mode is recorded even when there is no view controller to draw it. setViewController()
    // draws nothing itself, so the controller should be set before the first selection.
    m_viewMode = viewMode;
    updateView(viewMode);
}

void MainViewPresenter::updateView(const MainViewViewMode &viewMode)
{
    MainViewViewControllerProtocol *controller = viewController();
    if (!controller)
        return;
    switch (viewMode.kind()) {
    case Kind::kanban:
        controller->show(Content::viewController(m_kanban ? m_kanban->viewController() : nullptr));
        break;
    // Both backlog modes show the same module's view; what differs is whether it was loaded with a
    // project or a board.
    case Kind::backlogProject:
    case Kind::backlogBoard:
        controller->show(Content::viewController(m_backlog ? m_backlog->viewController() : nullptr));
        break;
    case Kind::issueList:
        controller->show(Content::viewController(m_issueList ? m_issueList->viewController() : nullptr));
        break;
    case Kind::search:
        controller->show(Content::viewController(m_search ? m_search->viewController() : nullptr));
        break;
    case Kind::none:
        controller->show(Content::state(viewMode.state()));
        break;
    }
}

void MainViewPresenter::restoreLastUserRequestViewMode(bool keepSidebar)
{
    // Before the first selection there is no request: the mode then stays as it is, but the
    // content change is still announced.
    if (m_lastRequest)
        setViewMode(*m_lastRequest);
    contentDidChange(keepSidebar);
}

// Hidden modules are refreshed as well, so switching modes later does not bring up old data.
void MainViewPresenter::reloadData()
{
    if (m_kanban)
        m_kanban->refreshColumns();
    if (m_backlog)
        m_backlog->reloadData(nullptr);
    if (m_search)
        m_search->reloadData();
    if (m_issueList)
        m_issueList->reloadData(nullptr);
}

void MainViewPresenter::resetAndResync()
{
    // Covers boards and projects; with an issue list, a search or a state shown, nothing is reset.
    if (m_viewMode.kind() == Kind::kanban || m_viewMode.kind() == Kind::backlogBoard) {
        Board *board = m_viewMode.board();
        if (m_interactor)
            m_interactor->resetBoard(board);
        // Without this, showBoard() would take the call for a repeated request and return at once.
        // From the backlog the call ends in the Kanban mode, since showBoard() requests that one.
        m_lastRequest.reset();
        showBoard(board);
    } else if (m_viewMode.kind() == Kind::backlogProject) {
        Project *project = m_viewMode.project();
        if (m_interactor)
            m_interactor->resetProject(project);
        m_lastRequest.reset();
        showProject(project);
    }
}

void MainViewPresenter::openIssueInNewWindow(Issue *issue)
{
    if (auto delegate = m_delegate.lock())
        delegate->openIssueWindow(issue, false);
}

// The backlog's delegate

void MainViewPresenter::deselectAllBacklogIssues()
{
    if (m_backlog)
        m_backlog->deselectAll();
}

void MainViewPresenter::reloadBacklog()
{
    refreshBacklog();
}

std::optional<SortByMenuItem> MainViewPresenter::sortBy() const
{
    const auto window = m_delegate.lock();
    return window ? window->sortBy() : std::nullopt;
}

std::optional<GroupByMenuItem> MainViewPresenter::groupBy() const
{
    const auto window = m_delegate.lock();
    return window ? window->groupBy() : std::nullopt;
}

std::optional<QString> MainViewPresenter::filterText() const
{
    const auto window = m_delegate.lock();
    return window ? window->filterText() : std::nullopt;
}

QList<QuickFilter *> MainViewPresenter::selectedQuickFilters() const
{
    // Both the window and its filter bar may be absent. The quick filters are then an empty list,
    // whereas the sprints and assignees below come back as nullopt, which callers can tell from an
    // empty choice.
    const auto window = mainWindowPresenter();
    const auto bar = window ? window->quickFilterPresenter() : nullptr;
    return bar ? bar->selectedQuickFilters() : QList<QuickFilter *>();
}

std::optional<QList<Sprint *>> MainViewPresenter::selectedSprints() const
{
    const auto window = mainWindowPresenter();
    const auto bar = window ? window->quickFilterPresenter() : nullptr;
    return bar ? bar->selectedSprints() : std::nullopt;
}

std::optional<QStringList> MainViewPresenter::selectedAssignees() const
{
    const auto window = mainWindowPresenter();
    const auto bar = window ? window->quickFilterPresenter() : nullptr;
    return bar ? bar->selectedAssignees() : std::nullopt;
}

void MainViewPresenter::showLoader()
{
    if (auto delegate = m_delegate.lock())
        delegate->showLoader(false);
}

void MainViewPresenter::selectIssue(Issue *issue)
{
    if (auto delegate = m_delegate.lock())
        delegate->selectIssue(issue);
    if (m_kanban)
        m_kanban->deselectAllIssues();
}

void MainViewPresenter::issueDidDelete(Issue *issue)
{
    if (auto delegate = m_delegate.lock())
        delegate->issueDidDelete(issue);
}

void MainViewPresenter::refreshKanbanColumns()
{
    if (m_kanban)
        m_kanban->refreshColumns();
}

void MainViewPresenter::refreshListIssueDetails(const QList<Issue *> &issues)
{
    if (auto delegate = m_delegate.lock())
        delegate->refreshListIssueDetails(issues);
}

void MainViewPresenter::saveIssueList(const QString &name, const Query &query)
{
    if (auto delegate = m_delegate.lock())
        delegate->saveIssueList(name, query);
}

void MainViewPresenter::searchDidFinish()
{
    // The last request decides, not the search: if a board was chosen while the search was
    // running, the board stays in front.
    restoreLastUserRequestViewMode(true);
}

std::optional<QList<Sprint *>> MainViewPresenter::searchSprints() const
{
    if (!m_search)
        return std::nullopt;
    return m_search->sprints();
}

void MainViewPresenter::flashLoader()
{
    // Shown and hidden within one call, so no synchronisation report is needed to take the loader
    // down.
    showSyncLoader();
    hideLoader();
}
