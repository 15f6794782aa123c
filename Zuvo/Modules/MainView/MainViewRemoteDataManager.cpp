/*
 * Turns each synchronisation request into a chain of operations on a single queue. A request first
 * passes beginRequest(), which refuses it while the network is unreachable and otherwise cancels
 * what is queued, so a new chain replaces the running one. The factory then builds the operations,
 * and enqueueChain() links them so that they run one after another. Callers learn of the outcome
 * through their callbacks, which keepingClient() wraps so that the API client lives as long as
 * they do. A true answer means queued, not succeeded.
 */
#include "Modules/MainView/MainViewRemoteDataManager.h"

#include "Operations/OperationQueue.h"
#include "Services/ReachabilityProvider.h"

#include <algorithm>

// The reachability provider may be null. The client and the factory are dereferenced by the sync
// requests without a check, so both must be set.
MainViewRemoteDataManager::MainViewRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
    std::shared_ptr<ReachabilityProvider> reachability, std::shared_ptr<MainViewOperationFactory> operations)
    : m_jiraAPIClient(std::move(jiraAPIClient))
    , m_reachability(std::move(reachability))
    , m_operations(std::move(operations))
{ }

MainViewRemoteDataManager::~MainViewRemoteDataManager()
{
    // The provider is shared and may outlive this object, so letting go of the pointer alone might
    // not end the monitoring.
    if (m_reachability)
        m_reachability->stopMonitoring();
}

bool MainViewRemoteDataManager::beginRequest()
{
    // Checked before anything is cancelled, so that a refused request leaves the running chain
    // untouched. Without a provider the network counts as reachable.
    if (m_reachability && !m_reachability->isReachable())
        return false;
    operationQueue().cancelAllOperations();
    return true;
}

OperationQueue &MainViewRemoteDataManager::operationQueue()
{
    // Created on first use, which may be a mere isIdle() question.
    if (!m_operationQueue)
        m_operationQueue = std::make_unique<OperationQueue>(maxConcurrentOperationCount);
    return *m_operationQueue;
}

void MainViewRemoteDataManager::enqueueChain(const QList<Operation> &chain)
{
    // Starts at 1 because the first operation waits for nothing; a chain of one gets no
    // dependency. The links are made before the operations are queued, since the queue could
    // otherwise start one ahead of its predecessor.
    for (qsizetype i = 1; i < chain.size(); ++i)
        chain[i]->addDependency(chain[i - 1]);
    operationQueue().addOperations(chain);
}

MainViewRemoteDataManager::Completion MainViewRemoteDataManager::keepingClient(Completion completion) const
{
    // An empty callback stays empty. Wrapped, it would look callable to whoever tests it, and
    // calling it would throw std::bad_function_call.
    if (!completion)
        return {};
    // The factory gets the client only as a reference. The captured shared pointer keeps it alive
    // while an operation still holds the callback, even if this manager is gone.
    return [client = m_jiraAPIClient, completion = std::move(completion)](
               SyncOperation step, std::optional<ZuvoDataKitError> error) { completion(step, std::move(error)); };
}

MainViewRemoteDataManager::Progress MainViewRemoteDataManager::keepingClient(Progress progress) const
{
    if (!progress)
        return {};
    return [client = m_jiraAPIClient, progress = std::move(progress)](
               qint64 done, qint64 total) { progress(done, total); };
}

bool MainViewRemoteDataManager::fullSyncBoard(
    qint64 boardId, ManagedObjectContext *workerContext, Progress progress, Completion completion)
{
    if (!beginRequest())
        return false;
    const Completion done = keepingClient(std::move(completion));
    auto &client = *m_jiraAPIClient;
    auto &make = *m_operations;
    using S = SyncOperation;
    // These three are built ahead of the chain because handOver() needs them as arguments: the
    // issues step fetches by the ids that the columns and backlog steps find.
    const Operation columns = make.columnsIssueIds(client, S::board, boardId, workerContext, done);
    const Operation backlog = make.backlogIssueIds(client, S::backlog, boardId, workerContext, done);
    const Operation issues
        = make.issuesForIds(client, S::issues, boardId, workerContext, keepingClient(std::move(progress)), done);
    // Ten operations for nine reported steps: the hand-over gets no completion. It must stand
    // after both id steps and before the issues. The order also has to match
    // MainViewProgress::next(), whose text names the step to come.
    enqueueChain({
        make.boardConfiguration(client, S::boardConfiguration, boardId, workerContext, done),
        make.boardProjects(client, S::boardProjects, boardId, workerContext, done),
        make.boardPermissions(client, S::permissions, boardId, workerContext, done),
        make.boardEpics(client, S::boardEpics, boardId, workerContext, done),
        make.boardSprints(client, S::boardSprints, boardId, workerContext, done),
        columns,
        backlog,
        make.handOver(columns, backlog, issues),
        issues,
        make.boardProjectsCreateMeta(client, S::createMeta, boardId, workerContext, done),
    });
    return true;
}

bool MainViewRemoteDataManager::incrementalSyncBoard(
    qint64 boardId, ManagedObjectContext *workerContext, Completion completion)
{
    if (!beginRequest())
        return false;
    const Completion done = keepingClient(std::move(completion));
    auto &client = *m_jiraAPIClient;
    auto &make = *m_operations;
    using S = SyncOperation;
    // The updated issues are what this chain is for: a failure is reported, as the issue
    // step, so that it is seen and the board's time of synchronisation stays where it was.
    // Success says nothing; the steps after it report.
    auto updatedIssuesFailed = [done](std::optional<ZuvoDataKitError> error) {
        // The completion may be empty, as keepingClient() passes an empty one through, so it is
        // tested before the call.
        if (error && done)
            done(S::issues, std::move(error));
    };
    // Configuration, permissions and create metadata are left to the full synchronisation. Without
    // an issues step that takes ids, no hand-over is needed after the columns and the backlog.
    enqueueChain({
        make.boardUpdatedIssues(client, boardId, workerContext, updatedIssuesFailed),
        make.boardProjects(client, S::boardProjects, boardId, workerContext, done),
        make.boardEpics(client, S::boardEpics, boardId, workerContext, done),
        make.boardSprints(client, S::boardSprints, boardId, workerContext, done),
        make.columnsIssueIds(client, S::board, boardId, workerContext, done),
        make.backlogIssueIds(client, S::backlog, boardId, workerContext, done),
    });
    return true;
}

bool MainViewRemoteDataManager::fullSyncProject(
    qint64 projectId, ManagedObjectContext *workerContext, Progress progress, Completion completion)
{
    if (!beginRequest())
        return false;
    const Completion done = keepingClient(std::move(completion));
    auto &client = *m_jiraAPIClient;
    auto &make = *m_operations;
    using S = SyncOperation;
    // This order is the one that the project branch of MainViewProgress::next() spells out; change
    // both together.
    enqueueChain({
        make.projectIssues(client, S::issues, projectId, workerContext, keepingClient(std::move(progress)), done),
        make.projectPermissions(client, S::permissions, projectId, workerContext, done),
        make.projectCreateMeta(client, S::createMeta, projectId, workerContext, done),
    });
    return true;
}

bool MainViewRemoteDataManager::incrementalSyncProject(
    qint64 projectId, ManagedObjectContext *workerContext, Completion completion)
{
    if (!beginRequest())
        return false;
    // A chain of one: its single report, made as the issues step, both ends the synchronisation
    // and decides whether the project is marked as synced.
    enqueueChain({ m_operations->projectUpdatedIssues(*m_jiraAPIClient, SyncOperation::issues, projectId,
        workerContext, keepingClient(std::move(completion))) });
    return true;
}

bool MainViewRemoteDataManager::syncIssueList(
    const QString &issueListUUID, ManagedObjectContext *workerContext, Progress progress, Completion completion)
{
    if (!beginRequest())
        return false;
    // Progress and completion are wrapped separately, so either one is enough to keep the client
    // alive.
    enqueueChain({ m_operations->issuesForQuery(*m_jiraAPIClient, issueListUUID, workerContext,
        keepingClient(std::move(progress)), keepingClient(std::move(completion))) });
    return true;
}

bool MainViewRemoteDataManager::isIdle()
{
    // Cancelled operations are left over from chains that a newer request replaced; they
    // finish without reporting, so the synchronisation running now does not wait for them.
    const auto operations = operationQueue().operations();
    // An empty queue also gives true. One operation that isn't cancelled, waiting or running, is
    // enough for false: two cancelled leftovers alone count as idle, the same two beside a new
    // chain do not.
    return std::all_of(operations.cbegin(), operations.cend(), [](const Operation &operation) {
        return operation->isCancelled();
    });
}
