#pragma once

#include "Operations/ConcurrentOperation.h"
#include "Operations/SyncSteps.h"
#include "Persistence/ManagedObjectContext.h"
#include "Support/ZuvoDataKitError.h"

#include <functional>
#include <optional>

class JiraAPIClientProtocol;
class ManagedObjectContext;

// The shape every operation shares: the REST client, the worker context, a finishing
// step that reports once on the main thread, and the save that an import ends with.
class WorkerContextOperation : public ConcurrentOperation
{
protected:
    WorkerContextOperation(JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext);

    JiraAPIClientProtocol &client() const { return *m_client; }
    ManagedObjectContext &context() const { return *m_workerContext; }

    // Queues block on the worker context, keeping this operation alive until it ran.
    void performInWorker(std::function<void()> block);

    // Saves the worker context. A failed save throws the unsaved changes away (so that
    // no later save writes half of this import) and is returned as an error.
    std::optional<ZuvoDataKitError> saveWorkerContext();

    // Cancelled while waiting: finished at once, nothing reported.
    void finishCancelled() { setState(State::finished); }

    // Queues on the main thread: the state becomes finished, then report() runs.
    void finishOnMain(std::function<void()> report);

private:
    JiraAPIClientProtocol *m_client;
    ManagedObjectContext *m_workerContext;
};

// A step of a main-view synchronisation: reports its step and an optional error.
class MainViewFetchOperation : public WorkerContextOperation
{
public:
    using Completion = std::function<void(MainViewSyncOperation, std::optional<ZuvoDataKitError>)>;

    MainViewSyncOperation syncOperation() const { return m_syncOperation; }

protected:
    MainViewFetchOperation(MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        ManagedObjectContext *workerContext, Completion completion);

    virtual void finish(std::optional<ZuvoDataKitError> error);

private:
    MainViewSyncOperation m_syncOperation;
    Completion m_completion;
};

// A user action: reports its kind and an optional error.
class ActionOperation : public WorkerContextOperation
{
public:
    using Completion = std::function<void(ConcurrentOperation::Kind, std::optional<ZuvoDataKitError>)>;

    Kind syncOperation() const { return m_kind; }

protected:
    ActionOperation(Kind kind, JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext,
        Completion completion);

    virtual void finish(std::optional<ZuvoDataKitError> error);

private:
    Kind m_kind;
    Completion m_completion;
};
