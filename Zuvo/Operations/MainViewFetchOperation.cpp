/*
 * Moves an operation between the main thread, the worker context and the REST client. start()
 * leads to run(), which by default queues runInWorker() on the worker context; a request sent from
 * there takes its completion block from answerInWorker() or finishWithServerAnswer(), and finish()
 * queues the report on the main thread. The queued blocks hold a shared reference to the
 * operation, so a shared_ptr must own it before it starts. A cancel noticed on the way ends it
 * without calling the completion.
 */
#include "Operations/MainViewFetchOperation.h"

#include "Model/Issue.h"
#include "Operations/ClientAnswer.h"
#include "Operations/OperationErrors.h"
#include "Operations/ProjectImports.h"
#include "Operations/StoreQueries.h"
#include "Persistence/ManagedObjectContext.h"

#include <QCoreApplication>

// Neither the client nor the context is owned: both are plain pointers and must stay valid for as
// long as an uncancelled operation uses them.
WorkerContextOperation::WorkerContextOperation(
    JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext)
    : m_client(&jiraAPIClient)
    , m_workerContext(workerContext)
{ }

void WorkerContextOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return cancelledBeforeStart(); // nothing is sent
    run();
}

void WorkerContextOperation::run()
{
    // Cancelled while waiting for its turn on the worker context (its owner, and the client
    // it would send with, may be gone by then): finished without work.
    performInWorker([this] {
        if (isCancelled())
            return finishCancelled();
        runInWorker();
    });
}

JiraAPIClientProtocol::Completion WorkerContextOperation::answerInWorker(
    std::function<void(const ClientAnswer &)> handler)
{
    auto self = std::static_pointer_cast<WorkerContextOperation>(shared_from_this());
    return ClientAnswer::block([self, handler = std::move(handler)](ClientAnswer answer) {
        if (self->isCancelled())
            return self->finishCancelled();
        // The cancel check above is not repeated once the block is queued, so a long handler has
        // to ask isCancelled() itself, as saveImportedAnswer() lets its import do.
        self->performInWorker([handler, answer] { handler(answer); });
    });
}

std::function<JiraAPIClientProtocol::Completion(std::function<void(const ClientAnswer &)>)>
WorkerContextOperation::deliverInWorker()
{
    auto self = std::static_pointer_cast<WorkerContextOperation>(shared_from_this());
    return [self](std::function<void(const ClientAnswer &)> handler) { return self->answerInWorker(std::move(handler)); };
}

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
    // The main context also holds the user's own unsaved changes (a renamed list, a moved
    // card): there a failed save keeps everything pending for its next save.
    if (m_workerContext->thread() != QCoreApplication::instance()->thread())
        m_workerContext->rollback();
    // The store's message goes to the log only; the returned error does not carry it.
    return OperationErrors::coreData(saved.error().message);
}

void WorkerContextOperation::finishOnMain(std::function<void()> report)
{
    auto self = shared_from_this();
    dispatchToMain([self, report = std::move(report)] {
        // The state changes before the report runs, so whoever receives the report finds the
        // operation already finished.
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
    // The plain this stays valid because finishOnMain() holds a shared reference until the report
    // has run.
    finishOnMain([this, error] {
        if (m_completion)
            m_completion(m_syncOperation, error);
    });
}

bool MainViewFetchOperation::saveImportedAnswer(const ClientAnswer &answer, const AnswerImport &import)
{
    if (auto error = ProjectImports::answerError(answer)) {
        finish(error);
        return false;
    }
    // The import tells of a cancel through this flag rather than through an error, so that the
    // operation can end without a report.
    bool cancelled = false;
    if (auto error = import(
            *answer.data, [this] { return isCancelled(); }, cancelled)) {
        // Thrown away before finishing, so that a later save of this context cannot write the
        // half-imported objects.
        context().rollback();
        finish(error);
        return false;
    }
    if (cancelled) {
        finishCancelled();
        return false;
    }
    if (auto error = saveWorkerContext()) {
        finish(error);
        return false;
    }
    return true;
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

IssueActionOperation::IssueActionOperation(const ObjectId &issueObjectId, Kind kind,
    JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion)
    : ActionOperation(kind, jiraAPIClient, workerContext, std::move(completion))
    , m_issueObjectId(issueObjectId)
{ }

ObjectId IssueActionOperation::issueObjectId() const
{
    // The returned copy is made while the lock is held, so a setIssueObjectId() on another thread
    // cannot change the id halfway through.
    QMutexLocker lock(&m_mutex);
    return m_issueObjectId;
}

void IssueActionOperation::setIssueObjectId(const ObjectId &id)
{
    QMutexLocker lock(&m_mutex);
    m_issueObjectId = id;
}

// Call it on the worker context, where the returned issue belongs. On null the operation is
// already finishing with its error, so the caller just returns and must not call finish() again.
Issue *IssueActionOperation::existingIssue(const char *noIssueKey)
{
    Issue *issue = StoreQueries::existing<Issue>(issueObjectId(), context());
    if (!issue)
        finish(OperationErrors::custom(noIssueKey));
    return issue;
}

JiraAPIClientProtocol::Completion IssueActionOperation::finishWithServerAnswer()
{
    auto self = std::static_pointer_cast<IssueActionOperation>(shared_from_this());
    // No detour through the worker context as in answerInWorker(): nothing is stored, and finish()
    // queues to the main thread by itself.
    return ClientAnswer::block([self](ClientAnswer answer) {
        if (self->isCancelled())
            return self->finishCancelled();
        self->finish(answer.writeError());
    });
}
