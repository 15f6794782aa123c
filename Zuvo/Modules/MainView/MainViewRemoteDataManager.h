#pragma once

#include "Modules/MainView/MainViewOperationFactory.h"
#include "Modules/MainView/MainViewProtocols.h"

#include <QList>

#include <memory>

class OperationQueue;
class ReachabilityProvider;

// Turns each synchronisation request into a chain of operations on the module's own
// queue (at most three at once). Every request first checks the network (nothing
// happens while it cannot be reached), then cancels whatever is still queued, of any
// chain, and queues its chain with each step depending on the one before, so that the
// steps run one after another whether the one before succeeded or failed.
class MainViewRemoteDataManager final : public MainViewRemoteDataManagerInputProtocol
{
public:
    using SyncOperation = MainViewSyncOperation;
    static constexpr int maxConcurrentOperationCount = 3;

    // reachability may be null: then every request is queued.
    MainViewRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        std::shared_ptr<ReachabilityProvider> reachability,
        std::shared_ptr<MainViewOperationFactory> operations = std::make_shared<MainViewOperationFactory>());
    ~MainViewRemoteDataManager() override;

    bool fullSyncBoard(qint64 boardId, ManagedObjectContext *workerContext, Progress progress,
        Completion completion) override;
    bool incrementalSyncBoard(qint64 boardId, ManagedObjectContext *workerContext, Completion completion) override;
    bool fullSyncProject(qint64 projectId, ManagedObjectContext *workerContext, Progress progress,
        Completion completion) override;
    bool incrementalSyncProject(qint64 projectId, ManagedObjectContext *workerContext, Completion completion) override;
    bool syncIssueList(const QString &issueListUUID, ManagedObjectContext *workerContext, Progress progress,
        Completion completion) override;
    bool isIdle() override;
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_jiraAPIClient; }

    std::shared_ptr<ReachabilityProvider> reachability() const { return m_reachability; }

private:
    using Operation = MainViewOperationFactory::Operation;

    // The gate, the queue, and the cancel every request starts with; false at the gate.
    bool beginRequest();
    OperationQueue &operationQueue();
    void enqueueChain(const QList<Operation> &chain);
    // The closures keep the client alive for as long as an operation that uses it exists.
    Completion keepingClient(Completion completion) const;
    Progress keepingClient(Progress progress) const;

    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::unique_ptr<OperationQueue> m_operationQueue;
    std::shared_ptr<ReachabilityProvider> m_reachability;
    std::shared_ptr<MainViewOperationFactory> m_operations;
};
