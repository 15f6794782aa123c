#include "Operations/MainViewFetchOperation.h"

#include "Operations/OperationErrors.h"
#include "Persistence/ManagedObjectContext.h"

WorkerContextOperation::WorkerContextOperation(
    JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext)
    : m_client(&jiraAPIClient)
    , m_workerContext(workerContext)
{ }

void WorkerContextOperation::performInWorker(std::function<void()> block)
{
    auto self = shared_from_this();
    m_workerContext->perform([self, block = std::move(block)] { block(); });
}

std::optional<ZuvoDataKitError> WorkerContextOperation::saveWorkerContext()
{
    const auto saved = m_workerContext->save();
    if (saved)
        return std::nullopt;
    m_workerContext->rollback();
    return OperationErrors::coreData(saved.error().message);
}

void WorkerContextOperation::finishOnMain(std::function<void()> report)
{
    auto self = shared_from_this();
    dispatchToMain([self, report = std::move(report)] {
        static_cast<WorkerContextOperation *>(self.get())->setState(State::finished);
        if (report)
            report();
    });
}

MainViewFetchOperation::MainViewFetchOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion)
    : WorkerContextOperation(jiraAPIClient, workerContext)
    , m_syncOperation(syncOperation)
    , m_completion(std::move(completion))
{ }

void MainViewFetchOperation::finish(std::optional<ZuvoDataKitError> error)
{
    finishOnMain([this, error] {
        if (m_completion)
            m_completion(m_syncOperation, error);
    });
}

ActionOperation::ActionOperation(Kind kind, JiraAPIClientProtocol &jiraAPIClient,
    ManagedObjectContext *workerContext, Completion completion)
    : WorkerContextOperation(jiraAPIClient, workerContext)
    , m_kind(kind)
    , m_completion(std::move(completion))
{ }

void ActionOperation::finish(std::optional<ZuvoDataKitError> error)
{
    finishOnMain([this, error] {
        if (m_completion)
            m_completion(m_kind, error);
    });
}
