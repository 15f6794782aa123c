/*
 * Starts synchronisations that work in the worker context and turns their raw progress and
 * completion calls into presenter calls naming the board, project or issue list. For boards and
 * projects the start time is remembered per object until markBoardSynced or markProjectSynced uses
 * it up. A false result from a sync call means that nothing was started and that the presenter
 * hears nothing about it from here.
 */
#include "Modules/MainView/MainViewInteractor.h"

#include "Accounts/AccountManagerService.h"
#include "Model/Account.h"
#include "Model/Board.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Model/User.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/JqlText.h"
#include "Services/ContextSaveBlocks.h"
#include "Support/DataKitStrings.h"

#include <QDateTime>

namespace {
using Completion = MainViewRemoteDataManagerInputProtocol::Completion;
using Progress = MainViewRemoteDataManagerInputProtocol::Progress;
} // namespace

MainViewInteractor::MainViewInteractor(std::shared_ptr<CoreDataStackService> stack, Clock clock)
    : m_stack(std::move(stack))
    , m_clock(std::move(clock))
{ }

MainViewInteractor::Clock MainViewInteractor::systemClock()
{
    // The clock is a replaceable function, so start times can be controlled from outside; it has
    // to count from the same reference as lastFullSync.
    return [] { return JqlText::referenceSeconds(QDateTime::currentDateTimeUtc()); };
}

void MainViewInteractor::setLocalDataManager(std::shared_ptr<MainViewLocalDataManagerInputProtocol> manager)
{
    m_local = std::move(manager);
}

void MainViewInteractor::setRemoteDataManager(std::shared_ptr<MainViewRemoteDataManagerInputProtocol> manager)
{
    m_remote = std::move(manager);
}

ManagedObjectContext *MainViewInteractor::mainManagedObjectContext() const
{
    return m_stack->mainManagedObjectContext();
}

ManagedObjectContext *MainViewInteractor::workerManagedObjectContext() const
{
    return m_stack->workerManagedObjectContext();
}

bool MainViewInteractor::syncBoard(Board *board, SyncType type)
{
    if (!board)
        return false;
    // This needs a shared_ptr that already owns the interactor; on a plain or stack object
    // shared_from_this throws.
    auto self = shared_from_this();
    Progress progress = [self, board](qint64 done, qint64 total) {
        if (auto presenter = self->m_presenter.lock())
            presenter->boardSyncDidProgress(board, done, total);
    };
    // The step is passed on with each success or failure, so the presenter can tell which stage of
    // the chain is reporting.
    Completion completion = [self, board, type](MainViewSyncOperation step, std::optional<ZuvoDataKitError> error) {
        auto presenter = self->m_presenter.lock();
        if (!presenter)
            return;
        if (error)
            presenter->boardSyncDidFail(board, type, step, *error);
        else
            presenter->boardSyncDidComplete(board, type, step);
    };
    // resetBoard sets lastFullSync to 0, so after a reset incremental requests are refused here
    // until a full synchronisation has been marked.
    if (type == SyncType::incremental && board->lastFullSync() == 0)
        return false;
    if (!m_remote)
        return false;
    // Read before the chain is started, so that no change made on the server during the chain
    // falls before the recorded time.
    const double startedAt = m_clock();
    // Only the board's id goes to the remote manager; the object itself stays in the closures for
    // the reports. An incremental run takes no progress closure.
    const bool started = type == SyncType::full
        ? m_remote->fullSyncBoard(board->id(), workerManagedObjectContext(), progress, completion)
        : m_remote->incrementalSyncBoard(board->id(), workerManagedObjectContext(), completion);
    // A refused request leaves an earlier recorded start as it was; a new successful one replaces
    // it.
    if (started)
        m_syncStartedAt.insert(board, startedAt);
    return started;
}

// Works like syncBoard but does not look at lastFullSync: an incremental request is passed on even
// when that is 0.
bool MainViewInteractor::syncProject(Project *project, SyncType type)
{
    if (!project)
        return false;
    auto self = shared_from_this();
    Progress progress = [self, project](qint64 done, qint64 total) {
        if (auto presenter = self->m_presenter.lock())
            presenter->projectSyncDidProgress(project, done, total);
    };
    Completion completion
        = [self, project, type](MainViewSyncOperation step, std::optional<ZuvoDataKitError> error) {
              auto presenter = self->m_presenter.lock();
              if (!presenter)
                  return;
              if (error)
                  presenter->projectSyncDidFail(project, type, step, *error);
              else
                  presenter->projectSyncDidComplete(project, type, step);
          };
    if (!m_remote)
        return false;
    const double startedAt = m_clock();
    const bool started = type == SyncType::full
        ? m_remote->fullSyncProject(project->id(), workerManagedObjectContext(), progress, completion)
        : m_remote->incrementalSyncProject(project->id(), workerManagedObjectContext(), completion);
    if (started)
        m_syncStartedAt.insert(project, startedAt);
    return started;
}

bool MainViewInteractor::syncIssueList(IssueList *issueList)
{
    if (!issueList)
        return false;
    if (!m_local) {
        // The failure is reported straight away, before this call returns, and the result is true
        // because the request has been answered.
        if (auto presenter = m_presenter.lock()) {
            presenter->issueListSyncDidFail(issueList,
                ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), QStringLiteral("No context found")));
        }
        return true;
    }
    auto self = shared_from_this();
    Progress progress = [self](qint64 done, qint64 total) {
        if (auto presenter = self->m_presenter.lock())
            presenter->issueListSyncDidProgress(done, total);
    };
    // A failure reaches the presenter without its step here, unlike for boards and projects; a
    // success still carries it.
    Completion completion = [self, issueList](MainViewSyncOperation step, std::optional<ZuvoDataKitError> error) {
        auto presenter = self->m_presenter.lock();
        if (!presenter)
            return;
        if (error)
            presenter->issueListSyncDidFail(issueList, *error);
        else
            presenter->issueListSyncDidComplete(issueList, step);
    };
    ManagedObjectContext *worker = m_local->workerManagedObjectContext();
    if (!m_remote)
        return false;
    return m_remote->syncIssueList(issueList->uuid(), worker, progress, completion);
}

// Answers true whenever the question cannot be put: without a client, a current account with a
// user, a local manager or a main context. The user is needed to convert the list's query.
bool MainViewInteractor::hasNoLocalIssues(IssueList *issueList)
{
    if (!m_remote || !m_remote->jiraAPIClient())
        return true;
    const auto accounts = m_remote->jiraAPIClient()->accountManager();
    Account *account = accounts ? accounts->currentAccount() : nullptr;
    if (!account || !account->user() || !m_local)
        return true;
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return true;
    return m_local->hasNoIssues(issueList, account->user(), *context);
}

void MainViewInteractor::markSynced(ManagedObject *object, const std::function<void(double)> &setLastFullSync)
{
    const auto started = m_syncStartedAt.constFind(object);
    // With a start at 1000 and an end at 1060, lastFullSync becomes 1000, so an issue changed at
    // 1030 still counts as newer.
    setLastFullSync(started != m_syncStartedAt.cend() ? started.value() : m_clock());
    // Removed only after its value has been read, as removal invalidates the iterator. A second
    // mark without a new start then uses the clock.
    m_syncStartedAt.remove(object);
    saveObjectContextLater(object);
}

void MainViewInteractor::markBoardSynced(Board *board)
{
    if (board)
        markSynced(board, [board](double seconds) { board->setLastFullSync(seconds); });
}

void MainViewInteractor::markProjectSynced(Project *project)
{
    if (project)
        markSynced(project, [project](double seconds) { project->setLastFullSync(seconds); });
}

void MainViewInteractor::resetBoard(Board *board)
{
    if (m_local)
        m_local->resetBoard(board);
}

void MainViewInteractor::resetProject(Project *project)
{
    if (m_local)
        m_local->resetProject(project);
}

// Without a remote manager nothing can be running, so that counts as idle.
bool MainViewInteractor::isIdle()
{
    return !m_remote || m_remote->isIdle();
}
