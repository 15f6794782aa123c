#include "Modules/MainView/MainViewPresenter.h"

#include "IssueCollections/KanbanMainWindowPresenterProtocol.h"
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Model/User.h"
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
using Step = MainViewSyncOperation;

MainViewPresenter::MainViewPresenter(SettingReader autoSyncSetting)
    : m_autoSyncSetting(std::move(autoSyncSetting))
{ }

MainViewPresenter::~MainViewPresenter()
{
    stopAutoSync();
    if (m_ownsViewController && m_viewControllerObject && !m_viewControllerObject->parent())
        delete m_viewControllerObject.data();
}

MainViewPresenter::SettingReader MainViewPresenter::settingsReader()
{
    return [] { return Settings::standard().value(autoSyncKey); };
}

bool MainViewPresenter::isOn(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.typeId() == QMetaType::QString && value.toString() == u"true";
}

void MainViewPresenter::setViewController(MainViewViewControllerProtocol *viewController, QObject *object, bool owned)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
    m_ownsViewController = owned;
}

MainViewViewControllerProtocol *MainViewPresenter::viewController() const
{
    return m_viewControllerObject ? m_viewController : nullptr;
}

void MainViewPresenter::setInteractor(std::shared_ptr<MainViewInteractorInputProtocol> interactor)
{
    m_interactor = std::move(interactor);
}

void MainViewPresenter::setKanbanPresenter(std::shared_ptr<KanbanPresenterProtocol> presenter)
{
    m_kanban = std::move(presenter);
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
    return std::make_shared<MainViewKanbanWindow>(window);
}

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
    // the search's order and show its found cards last, under a menu that says Rank.
    switch (m_viewMode.kind()) {
    case Kind::kanban:
        if (m_kanban)
            m_kanban->sortColumns(sortBy.sortDescriptor());
        break;
    case Kind::backlogProject:
    case Kind::backlogBoard:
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
    if (!board || m_lastRequest == ViewMode::kanban(board))
        return;
    m_lastRequest = ViewMode::kanban(board);
    if (!board->hasBeenFullySyncedOnce())
        return beginFullBoardSync(board);
    setViewMode(ViewMode::kanban(board));
    if (m_kanban)
        m_kanban->show(board);
    if (m_backlog)
        m_backlog->showBoard(board);
    restoreLastUserRequestViewMode(true);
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
    const bool noLocalIssues = !m_interactor || m_interactor->hasNoLocalIssues(issueList);
    if (!noLocalIssues) {
        setViewMode(ViewMode::issueList(issueList));
        if (m_issueList)
            m_issueList->load(issueList);
        restoreLastUserRequestViewMode(true);
        showSyncLoader();
        m_essentialStepFailed = false;
        if (!m_interactor->syncIssueList(issueList))
            hideLoader();
        return;
    }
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
    m_lastRequest = ViewMode::search();
    setViewMode(ViewMode::search());
}

void MainViewPresenter::showKanban()
{
    if (m_viewMode.kind() != Kind::backlogBoard)
        return;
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
    if (m_lastRequest)
        setViewMode(*m_lastRequest);
    contentDidChange(keepSidebar);
}

void MainViewPresenter::contentDidChange(bool keepSidebar)
{
    if (auto delegate = m_delegate.lock())
        delegate->viewModeDidUpdate(keepSidebar);
    if (m_fetchTimer)
        m_fetchTimer->stop();
    if (!isOn(m_autoSyncSetting ? m_autoSyncSetting() : QVariant()))
        return;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(m_autoSyncInterval);
    std::weak_ptr<MainViewPresenter> weak = weak_from_this();
    timer->callOnTimeout([weak] {
        auto self = weak.lock();
        // A tick while a synchronisation runs would cancel it for a new one, and a chain
        // that takes longer than the interval would then never finish: the tick waits for
        // the next one instead, and the running synchronisation restarts the timer when
        // it ends.
        if (self && (!self->m_interactor || self->m_interactor->isIdle()))
            self->synchronize();
    });
    timer->start();
    m_fetchTimer = std::move(timer);
}

void MainViewPresenter::stopAutoSync()
{
    m_fetchTimer.reset();
}

QTimer *MainViewPresenter::autoSyncTimer() const
{
    return m_fetchTimer && m_fetchTimer->isActive() ? m_fetchTimer.get() : nullptr;
}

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
    if (m_viewMode.kind() == Kind::kanban || m_viewMode.kind() == Kind::backlogBoard) {
        Board *board = m_viewMode.board();
        if (m_interactor)
            m_interactor->resetBoard(board);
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

// Synchronisations

void MainViewPresenter::synchronize()
{
    if (!m_lastRequest)
        return flashLoader();
    switch (m_lastRequest->kind()) {
    case Kind::kanban:
    case Kind::backlogBoard:
        return resyncBoard(m_lastRequest->board());
    case Kind::backlogProject:
        return resyncProject(m_lastRequest->project());
    case Kind::issueList:
        showSyncLoader();
        m_essentialStepFailed = false;
        if (!m_interactor || !m_interactor->syncIssueList(m_lastRequest->issueList()))
            hideLoader();
        return;
    case Kind::search:
    case Kind::none:
        return flashLoader();
    }
}

void MainViewPresenter::syncShownBoardOrProject()
{
    if (!m_lastRequest)
        return;
    if (m_lastRequest->kind() == Kind::kanban || m_lastRequest->kind() == Kind::backlogBoard)
        resyncBoard(m_lastRequest->board());
    else if (m_lastRequest->kind() == Kind::backlogProject)
        resyncProject(m_lastRequest->project());
}

void MainViewPresenter::resyncBoard(Board *board)
{
    if (!board->hasBeenFullySyncedOnce()) {
        // An incremental synchronisation would cancel the first one (or fetch from 2001).
        if (m_interactor && m_interactor->isIdle())
            beginFullBoardSync(board);
        return;
    }
    showSyncLoader();
    m_essentialStepFailed = false;
    if (!m_interactor || !m_interactor->syncBoard(board, SyncType::incremental))
        hideLoader();
}

void MainViewPresenter::resyncProject(Project *project)
{
    if (!project->hasBeenFullySyncedOnce()) {
        if (m_interactor && m_interactor->isIdle())
            beginFullProjectSync(project);
        return;
    }
    showSyncLoader();
    m_essentialStepFailed = false;
    if (!m_interactor || !m_interactor->syncProject(project, SyncType::incremental))
        hideLoader();
}

void MainViewPresenter::beginFullBoardSync(Board *board)
{
    setViewMode(ViewMode::none(MainViewProgress::fullBoardStarted()));
    showSyncLoader();
    m_essentialStepFailed = false;
    if (m_interactor && !m_interactor->syncBoard(board, SyncType::full))
        firstSyncDidNotStart();
    if (auto delegate = m_delegate.lock())
        delegate->hideIssueDetail();
}

void MainViewPresenter::beginFullProjectSync(Project *project)
{
    setViewMode(ViewMode::none(MainViewProgress::fullProjectStarted()));
    showSyncLoader();
    m_essentialStepFailed = false;
    if (m_interactor && !m_interactor->syncProject(project, SyncType::full))
        firstSyncDidNotStart();
    if (auto delegate = m_delegate.lock())
        delegate->hideIssueDetail();
}

void MainViewPresenter::firstSyncDidNotStart()
{
    setViewMode(ViewMode::none(MainViewViewState::notReachable()));
    hideLoader();
}

void MainViewPresenter::openIssueInNewWindow(Issue *issue)
{
    if (auto delegate = m_delegate.lock())
        delegate->openIssueWindow(issue, false);
}

// Reports

bool MainViewPresenter::ownsBoard(Board *board) const
{
    return m_lastRequest && (m_lastRequest->kind() == Kind::kanban || m_lastRequest->kind() == Kind::backlogBoard)
        && m_lastRequest->board() == board;
}

bool MainViewPresenter::ownsProject(Project *project) const
{
    return m_lastRequest && m_lastRequest->kind() == Kind::backlogProject && m_lastRequest->project() == project;
}

bool MainViewPresenter::ownsIssueList(IssueList *issueList) const
{
    return m_lastRequest && m_lastRequest->kind() == Kind::issueList && m_lastRequest->issueList() == issueList;
}

bool MainViewPresenter::queueIsIdle() const
{
    return m_interactor && m_interactor->isIdle();
}

void MainViewPresenter::noteFailure(MainViewSyncOperation operation)
{
    if (operation == Step::boardConfiguration || operation == Step::board || operation == Step::issues)
        m_essentialStepFailed = true;
}

void MainViewPresenter::boardSyncDidProgress(Board *board, qint64 done, qint64 total)
{
    if (ownsBoard(board))
        setViewMode(ViewMode::none(MainViewProgress::fullBoardIssues(done, total)));
}

void MainViewPresenter::boardSyncDidComplete(Board *board, SyncType type, MainViewSyncOperation operation)
{
    if (!ownsBoard(board))
        return;
    if (type == SyncType::full)
        setViewMode(ViewMode::none(MainViewProgress::fullBoardStepFinished(operation)));
    if (queueIsIdle())
        finishBoardSync(board, type);
}

void MainViewPresenter::boardSyncDidFail(
    Board *board, SyncType type, MainViewSyncOperation operation, const ZuvoDataKitError &error)
{
    if (!ownsBoard(board))
        return;
    // A board without a backlog answers its backlog request with an error: in an
    // incremental synchronisation that step counts as done.
    if (operation == Step::backlog && type == SyncType::incremental)
        return boardSyncDidComplete(board, type, operation);
    noteFailure(operation);
    // Even when its last step failed the synchronisation is over: what it fetched is
    // shown rather than the progress left standing.
    if (queueIsIdle())
        finishBoardSync(board, type);
    // Kanban boards have no sprints, and full synchronisations of boards without a
    // backlog fail that step: neither is worth a sheet.
    if (operation == Step::boardSprints || (operation == Step::backlog && type == SyncType::full))
        return;
    showError(error);
}

void MainViewPresenter::finishBoardSync(Board *board, SyncType type)
{
    hideLoader();
    if (!m_essentialStepFailed && m_interactor)
        m_interactor->markBoardSynced(board);
    if (type == SyncType::incremental) {
        if (m_kanban)
            m_kanban->reloadColumns();
        refreshBacklog();
        restoreLastUserRequestViewMode(true);
        return;
    }
    if (m_kanban)
        m_kanban->show(board);
    if (m_backlog)
        m_backlog->showBoard(board);
    restoreLastUserRequestViewMode(false);
}

void MainViewPresenter::projectSyncDidProgress(Project *project, qint64 done, qint64 total)
{
    if (ownsProject(project))
        setViewMode(ViewMode::none(MainViewProgress::fullProjectIssues(done, total)));
}

void MainViewPresenter::projectSyncDidComplete(Project *project, SyncType type, MainViewSyncOperation operation)
{
    if (!ownsProject(project))
        return;
    if (type == SyncType::full)
        setViewMode(ViewMode::none(MainViewProgress::fullProjectStepFinished(operation)));
    if (queueIsIdle())
        finishProjectSync(project, type);
}

void MainViewPresenter::projectSyncDidFail(
    Project *project, SyncType type, MainViewSyncOperation operation, const ZuvoDataKitError &error)
{
    if (!ownsProject(project))
        return;
    noteFailure(operation);
    if (queueIsIdle())
        finishProjectSync(project, type);
    showError(error);
}

void MainViewPresenter::finishProjectSync(Project *project, SyncType type)
{
    hideLoader();
    if (!m_essentialStepFailed && m_interactor)
        m_interactor->markProjectSynced(project);
    if (type == SyncType::incremental) {
        refreshBacklog();
        restoreLastUserRequestViewMode(true);
        return;
    }
    if (m_backlog)
        m_backlog->showProject(project);
    restoreLastUserRequestViewMode(false);
}

void MainViewPresenter::issueListSyncDidProgress(qint64 done, qint64 total)
{
    // The report names no list: it counts only while a list's first synchronisation shows.
    if (m_viewMode.isNone() && m_lastRequest && m_lastRequest->kind() == Kind::issueList)
        setViewMode(ViewMode::none(MainViewProgress::issueListIssues(done, total)));
}

void MainViewPresenter::issueListSyncDidComplete(IssueList *issueList, MainViewSyncOperation operation)
{
    if (!ownsIssueList(issueList))
        return;
    setViewMode(ViewMode::none(MainViewProgress::issueListStepFinished(operation)));
    if (queueIsIdle())
        finishIssueListSync(issueList);
}

void MainViewPresenter::issueListSyncDidFail(IssueList *issueList, const ZuvoDataKitError &error)
{
    if (!ownsIssueList(issueList))
        return;
    if (queueIsIdle())
        finishIssueListSync(issueList);
    showError(error);
}

void MainViewPresenter::finishIssueListSync(IssueList *issueList)
{
    hideLoader();
    if (m_issueList)
        m_issueList->load(issueList);
    restoreLastUserRequestViewMode(false);
}

void MainViewPresenter::refreshBacklog()
{
    if (!m_backlog)
        return;
    // An issue being created inline is not on the server yet, so the synchronisation took
    // it out of the backlog: it goes back before the backlog reloads.
    if (Issue *pending = m_backlog->newPendingIssue()) {
        if (Board *board = m_backlog->shownBoard())
            pending->addToBacklog(board);
        else if (Project *project = m_backlog->shownProject())
            pending->setProject(project);
    }
    m_backlog->reloadData(nullptr);
}

void MainViewPresenter::showError(const ZuvoDataKitError &error)
{
    if (MainViewViewControllerProtocol *controller = viewController())
        controller->handle(error);
}

void MainViewPresenter::showSyncLoader()
{
    if (auto delegate = m_delegate.lock())
        delegate->showLoader(true);
}

void MainViewPresenter::hideLoader()
{
    if (auto delegate = m_delegate.lock())
        delegate->hideLoader();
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
    showSyncLoader();
    hideLoader();
}
