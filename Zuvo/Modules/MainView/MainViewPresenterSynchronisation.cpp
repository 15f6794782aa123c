// The central view's synchronisations: starting them, the auto-sync timer, the progress of a
// first synchronisation, and what each step's report does.
#include "Modules/MainView/MainViewPresenter.h"

#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Modules/Backlog/BacklogPresenterProtocol.h"
#include "Modules/IssueList/IssueListPresenterProtocol.h"
#include "Modules/Kanban/KanbanPresenterProtocol.h"
#include "Modules/MainView/MainViewProgress.h"

#include <QTimer>

using Kind = MainViewViewMode::Kind;
using Step = MainViewSyncOperation;

// Re-arms the auto-sync from scratch on each call, so the interval counts from the latest change.
// The setting is read only here: a changed setting takes effect with the next call, not at the
// next tick.
void MainViewPresenter::contentDidChange(bool keepSidebar)
{
    if (auto delegate = m_delegate.lock())
        delegate->viewModeDidUpdate(keepSidebar);
    // Stopped before the setting is read: with auto-sync off, the method returns with a stopped
    // timer, which autoSyncTimer() reports as none.
    if (m_fetchTimer)
        m_fetchTimer->stop();
    if (!isOn(m_autoSyncSetting ? m_autoSyncSetting() : QVariant()))
        return;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(m_autoSyncInterval);
    // The presenter owns the timer, so the callback holds it weakly and a tick after its end finds
    // nothing to lock. This needs a presenter held by a shared_ptr; otherwise the weak pointer is
    // empty and the ticks do nothing.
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
    // Taking over the new timer deletes the old one, so no more than one ticks.
    m_fetchTimer = std::move(timer);
}

void MainViewPresenter::stopAutoSync()
{
    // A later contentDidChange() would build a new timer, so this belongs after the last content
    // change.
    m_fetchTimer.reset();
}

QTimer *MainViewPresenter::autoSyncTimer() const
{
    return m_fetchTimer && m_fetchTimer->isActive() ? m_fetchTimer.get() : nullptr;
}

// Synchronisations

void MainViewPresenter::synchronize()
{
    if (!m_lastRequest)
        return flashLoader();
    // The request decides here, not the view mode, which is none while a first synchronisation
    // shows its progress.
    switch (m_lastRequest->kind()) {
    case Kind::kanban:
    case Kind::backlogBoard:
        return resyncBoard(m_lastRequest->board());
    case Kind::backlogProject:
        return resyncProject(m_lastRequest->project());
    case Kind::issueList:
        showSyncLoader();
        m_essentialStepFailed = false;
        // A false answer means that no report will come, so nothing else would take the loader
        // down.
        if (!m_interactor || !m_interactor->syncIssueList(m_lastRequest->issueList()))
            hideLoader();
        return;
    case Kind::search:
    case Kind::none:
        return flashLoader();
    }
}

// Issue lists and searches are left alone here: unlike synchronize(), this neither fetches a list
// nor flashes the loader.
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
        // With a busy queue the request is dropped and the view mode stays as it is, so the
        // progress of a running first synchronisation remains in view.
        return;
    }
    showSyncLoader();
    // The loader and the flag are set before the request: an early report could otherwise lower a
    // loader not yet shown, or have its failure wiped out.
    m_essentialStepFailed = false;
    if (!m_interactor || !m_interactor->syncBoard(board, SyncType::incremental))
        hideLoader();
}

// Follows the same rule as resyncBoard(): a project without a complete first synchronisation gets
// a full one, and only when the queue is idle; any other gets an incremental one.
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
    // The progress goes up before the request is made. Set afterwards, it would cover the
    // not-reachable state that firstSyncDidNotStart() shows.
    setViewMode(ViewMode::none(MainViewProgress::fullBoardStarted()));
    showSyncLoader();
    m_essentialStepFailed = false;
    if (m_interactor && !m_interactor->syncBoard(board, SyncType::full))
        firstSyncDidNotStart();
    // The issue detail closes whether or not the request was accepted, since the content it
    // belonged to has been replaced in both cases.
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

// Replaces the progress that was put up in advance and balances its loader. The last request is
// kept, so a later synchronize() can try again.
void MainViewPresenter::firstSyncDidNotStart()
{
    setViewMode(ViewMode::none(MainViewViewState::notReachable()));
    hideLoader();
}

// Reports

bool MainViewPresenter::ownsBoard(Board *board) const
{
    // A report counts only for the board last asked for: one for board A that arrives after a
    // change to board B touches neither loader nor content. Both board kinds match, so changing
    // between kanban and backlog of one board keeps its reports.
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
    // An idle queue, not a particular step, marks the end of a synchronisation, so the finish
    // methods don't depend on which step comes last. Without an interactor nothing is ever
    // finished.
    return m_interactor && m_interactor->isIdle();
}

void MainViewPresenter::noteFailure(MainViewSyncOperation operation)
{
    // Only these steps keep a board or project from being marked as synced. A failed boardEpics
    // step still lets markBoardSynced() run, a failed issues step does not.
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
    // An incremental synchronisation runs behind the shown content, so only a full one sets
    // progress. This must precede finishBoardSync(), which brings the content back; the other way
    // round the progress would cover it.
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
    // Noted first, because finishBoardSync() reads the flag to decide whether the board counts as
    // synced.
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
    // After an essential failure the recorded time stays as it was, but the modules below still
    // show whatever was fetched.
    if (!m_essentialStepFailed && m_interactor)
        m_interactor->markBoardSynced(board);
    // After an incremental synchronisation the modules reload in place and the sidebar is kept.
    // After a full one they are given the board anew and the sidebar reloads too.
    if (type == SyncType::incremental) {
        if (m_kanban)
            m_kanban->reloadColumns();
        refreshBacklog();
        restoreLastUserRequestViewMode(true);
        return;
    }
    // Both modules get the board, whichever of the two was asked for, and before the view mode is
    // restored, so the content is in place when it replaces the progress.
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
    // Works as in boardSyncDidFail(), but without exceptions: each failed step of a project brings
    // up a sheet, in both types of synchronisation.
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
    // A project has no kanban side, so only the backlog module is refreshed or given the project.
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
    // Issue lists have no full or incremental type, so a repeated synchronisation also passes
    // through this view mode until finishIssueListSync() restores the list.
    setViewMode(ViewMode::none(MainViewProgress::issueListStepFinished(operation)));
    if (queueIsIdle())
        finishIssueListSync(issueList);
}

void MainViewPresenter::issueListSyncDidFail(IssueList *issueList, const ZuvoDataKitError &error)
{
    if (!ownsIssueList(issueList))
        return;
    // No failure is noted here, as finishIssueListSync() sets no synced mark that would have to be
    // withheld.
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
        // The board takes precedence over the project; with neither shown, the pending issue is
        // left as it is.
        if (Board *board = m_backlog->shownBoard())
            pending->addToBacklog(board);
        else if (Project *project = m_backlog->shownProject())
            pending->setProject(project);
    }
    m_backlog->reloadData(nullptr);
}

void MainViewPresenter::showError(const ZuvoDataKitError &error)
{
    // Without a view controller there is no window for a sheet, and the error is dropped.
    if (MainViewViewControllerProtocol *controller = viewController())
        controller->handle(error);
}

void MainViewPresenter::showSyncLoader()
{
    // True sets the loader's counter to one instead of adding to it, so a synchronisation that
    // replaces a running one still needs a single hideLoader().
    if (auto delegate = m_delegate.lock())
        delegate->showLoader(true);
}

void MainViewPresenter::hideLoader()
{
    if (auto delegate = m_delegate.lock())
        delegate->hideLoader();
}
