#pragma once

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/ConcurrentOperation.h"
#include "Operations/SyncSteps.h"
#include "Persistence/ManagedObject.h"
#include "Persistence/ManagedObjectContext.h"
#include "Support/ZuvoDataKitError.h"

#include <QMutex>

#include <functional>
#include <optional>

class Issue;
class ManagedObjectContext;
struct ClientAnswer;

// The shape every operation shares: the REST client, the worker context, a finishing
// step that reports once on the main thread, and the save that an import ends with.
class WorkerContextOperation : public ConcurrentOperation
{
public:
    // Unless the operation was cancelled before it started, runs its first step, run().
    void start() final;

protected:
    WorkerContextOperation(JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext);

    // The first step, on the main thread; by default runInWorker() on the worker context.
    virtual void run();
    virtual void runInWorker() { }
    // Called in place of run() when the operation was cancelled before it started.
    virtual void cancelledBeforeStart() { }

    // A completion block for the REST client: the operation finishes at once when it was
    // cancelled meanwhile; otherwise handler gets the answer on the worker context.
    JiraAPIClientProtocol::Completion answerInWorker(std::function<void(const ClientAnswer &)> handler);
    // answerInWorker as a function, for a helper that sends several requests.
    std::function<JiraAPIClientProtocol::Completion(std::function<void(const ClientAnswer &)>)> deliverInWorker();

    JiraAPIClientProtocol &client() const { return *m_client; }
    ManagedObjectContext &context() const { return *m_workerContext; }

    // Queues block on the worker context, keeping this operation alive until it ran.
    void performInWorker(std::function<void()> block);

    // Saves the operation's context. A failed save of the worker context throws its
    // unsaved changes away (so that no later save writes half of this import); one of the
    // main context keeps them, since they include the user's own. Either is an error.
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

    // Imports one answer of a metadata fetch (permissions, create metadata) and saves it.
    // False when the operation has finished instead: the answer's error, the import's
    // (its changes thrown away), a failed save, or cancelled during the import.
    using AnswerImport = std::function<std::optional<ZuvoDataKitError>(
        const QByteArray &body, const std::function<bool()> &isCancelled, bool &cancelled)>;
    bool saveImportedAnswer(const ClientAnswer &answer, const AnswerImport &import);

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

// A user action on one stored issue. The issue's object id may change until the
// operation starts (a chain that creates the issue first writes the new issue's id).
class IssueActionOperation : public ActionOperation
{
public:
    ObjectId issueObjectId() const;
    void setIssueObjectId(const ObjectId &id);

protected:
    IssueActionOperation(const ObjectId &issueObjectId, Kind kind, JiraAPIClientProtocol &jiraAPIClient,
        ManagedObjectContext *workerContext, Completion completion);

    // The issue in the worker context; when it is gone, the operation finishes with the
    // error of noIssueKey and nothing is returned.
    Issue *existingIssue(const char *noIssueKey);

    // A completion block that ends the operation with the error the server's answer
    // carries, if any: for requests whose answer brings nothing to import.
    JiraAPIClientProtocol::Completion finishWithServerAnswer();

private:
    mutable QMutex m_mutex;
    ObjectId m_issueObjectId;
};
