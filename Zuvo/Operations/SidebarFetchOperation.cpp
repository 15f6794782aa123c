/*
 * Sends a single request and carries its answer through the worker context to the main thread,
 * where the completion gets either the object ids or one error. Subclasses supply the request, the
 * reading of the elements and the import; the order of checks and the clean-up after a failed
 * import are kept here.
 */
#include "Operations/SidebarFetchOperation.h"

#include "Operations/OperationErrors.h"

SidebarFetchOperation::SidebarFetchOperation(SidebarSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion)
    : WorkerContextOperation(jiraAPIClient, workerContext)
    , m_syncOperation(syncOperation)
    , m_completion(std::move(completion))
{ }

void SidebarFetchOperation::run()
{
    request(answerInWorker([this](const ClientAnswer &answer) { handleAnswer(answer); }));
}

void SidebarFetchOperation::handleAnswer(const ClientAnswer &answer)
{
    if (answer.error)
        return finish(*answer.error);
    if (!answer.data)
        return finish(OperationErrors::empty());
    const auto items = elements(*answer.data);
    if (!items)
        return finish(OperationErrors::serialization());
    if (isCancelled())
        return finishCancelled();
    // importElements saves before it reads the ids, which are then permanent.
    Result result = importElements(*items);
    // Rolling back drops what a failed import left unsaved in the context. After a success the
    // counts decide: 20 elements giving 19 ids make an incomplete list, while an empty answer
    // counts as complete. The flag is set before finish, so the completion can already read it.
    if (std::holds_alternative<ZuvoDataKitError>(result))
        context().rollback();
    else
        m_completeList = std::get<QList<ObjectId>>(result).size() == items->size();
    finish(result);
}

void SidebarFetchOperation::finish(Result result)
{
    finishOnMain([this, result] {
        if (m_completion)
            m_completion(m_syncOperation, result);
    });
}
