/*
 * Runs the sidebar's network fetches, boards first and then projects, one at a time on a queue. A
 * sync cancels the queued work, takes a new generation number and builds both operations through
 * the injected maker. Each operation's result passes through an adapter that turns it into a
 * SidebarSyncResult, then through a generation check that drops reports from earlier syncs before
 * the caller's completion runs.
 */
#include "Modules/Sidebar/SidebarRemoteDataManager.h"

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/FetchBoardsOperation.h"
#include "Operations/FetchProjectsOperation.h"
#include "Operations/OperationQueue.h"

namespace {

template<class Operation>
std::shared_ptr<ConcurrentOperation> makeFetch(SidebarSyncOperation step, JiraAPIClientProtocol &client,
    ManagedObjectContext *workerContext, const SidebarRemoteDataManagerInputProtocol::Completion &completion)
{
    // The operation tells once it has read the answer whether that was a complete list.
    auto operation = std::make_shared<std::weak_ptr<SidebarFetchOperation>>();
    auto made = Operation::create(step, client, workerContext,
        [operation, completion](SidebarSyncOperation done, SidebarFetchOperation::Result result) {
            if (auto *error = std::get_if<ZuvoDataKitError>(&result))
                return completion(done, *error);
            // If the operation is already gone the list counts as incomplete, so no nodes are
            // removed on its account.
            const auto fetched = operation->lock();
            completion(done,
                SidebarFetchedObjects {
                    std::get<QList<ObjectId>>(result), fetched && fetched->isCompleteList() });
        });
    *operation = made;
    return made;
}

} // namespace

SidebarRemoteDataManager::SidebarRemoteDataManager(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, OperationMaker makeOperation)
    : m_jiraAPIClient(std::move(jiraAPIClient))
    , m_makeOperation(std::move(makeOperation))
{ }

SidebarRemoteDataManager::~SidebarRemoteDataManager() = default;

SidebarRemoteDataManager::OperationMaker SidebarRemoteDataManager::fetchOperationMaker()
{
    return [](SidebarSyncOperation step, JiraAPIClientProtocol &client, ManagedObjectContext *workerContext,
               Completion completion) -> std::shared_ptr<ConcurrentOperation> {
        if (step == SidebarSyncOperation::boards)
            return makeFetch<FetchBoardsOperation>(step, client, workerContext, completion);
        return makeFetch<FetchProjectsOperation>(step, client, workerContext, completion);
    };
}

OperationQueue &SidebarRemoteDataManager::operationQueue()
{
    if (!m_operationQueue)
        m_operationQueue = std::make_unique<OperationQueue>(1);
    return *m_operationQueue;
}

bool SidebarRemoteDataManager::sync(ManagedObjectContext *workerContext, Completion completion)
{
    // Checked before anything is cancelled, so a sync under way carries on when this returns
    // false.
    if (!m_jiraAPIClient || !m_makeOperation)
        return false;
    OperationQueue &queue = operationQueue();
    queue.cancelAllOperations();
    // If a second call raises the counter from 1 to 2, a late report holding 1 no longer matches
    // and is dropped. The callback captures the counter itself, not this manager.
    const quint64 generation = ++*m_generation;
    auto latest = [generation, current = m_generation, completion](
                      SidebarSyncOperation step, const SidebarSyncResult &result) {
        if (current->load() == generation && completion)
            completion(step, result);
    };
    auto boards = m_makeOperation(SidebarSyncOperation::boards, *m_jiraAPIClient, workerContext, latest);
    auto projects = m_makeOperation(SidebarSyncOperation::projects, *m_jiraAPIClient, workerContext, latest);
    if (!boards || !projects)
        return false;
    // Only an order: the projects are fetched also when the boards fetch failed.
    projects->addDependency(boards);
    queue.addOperation(boards);
    queue.addOperation(projects);
    return true;
}

std::optional<AccountType> SidebarRemoteDataManager::accountType() const
{
    // Without a client or an account manager there is no type to give.
    if (!m_jiraAPIClient)
        return std::nullopt;
    const auto accounts = m_jiraAPIClient->accountManager();
    return accounts ? accounts->currentAccountType() : std::nullopt;
}
