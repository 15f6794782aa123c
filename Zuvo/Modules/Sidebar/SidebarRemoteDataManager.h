#pragma once

#include "Modules/Sidebar/SidebarProtocols.h"

#include <atomic>
#include <memory>

class ConcurrentOperation;
class OperationQueue;

// The sidebar's network side: one serial queue (at most one operation at a time) that
// fetches the boards and then the projects.
class SidebarRemoteDataManager final : public SidebarRemoteDataManagerInputProtocol
{
public:
    // Makes the fetch operation of a step; it calls the completion once with the step's
    // result on the main thread, and not at all when it was cancelled.
    using OperationMaker = std::function<std::shared_ptr<ConcurrentOperation>(
        SidebarSyncOperation, JiraAPIClientProtocol &, ManagedObjectContext *workerContext, Completion)>;

    explicit SidebarRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        OperationMaker makeOperation = fetchOperationMaker());
    ~SidebarRemoteDataManager() override;

    // FetchBoardsOperation and FetchProjectsOperation.
    static OperationMaker fetchOperationMaker();

    void setRemoteRequestHandler(
        const std::weak_ptr<SidebarRemoteDataManagerOutputProtocol> &handler) override
    {
        m_remoteRequestHandler = handler;
    }
    bool sync(ManagedObjectContext *workerContext, Completion completion) override;
    std::optional<AccountType> accountType() const override;
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_jiraAPIClient; }

    OperationQueue &operationQueue();

private:
    std::weak_ptr<SidebarRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::unique_ptr<OperationQueue> m_operationQueue;
    OperationMaker m_makeOperation;
    // The latest sync; reports of earlier ones (cancelled, or already on their way to the
    // main thread when they were cancelled) are dropped.
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
};
