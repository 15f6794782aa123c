#include "Operations/MoveToSprintOperation.h"

#include "Model/Issue.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"
#include "Operations/TransitionIssueOperation.h"

std::shared_ptr<MoveToSprintOperation> MoveToSprintOperation::create(const ObjectId &issueObjectId,
    Kind syncOperation, qint64 sprintId, JiraAPIClientProtocol &jiraAPIClient,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<MoveToSprintOperation>(new MoveToSprintOperation(
        issueObjectId, syncOperation, sprintId, jiraAPIClient, workerContext, std::move(completion)));
}

MoveToSprintOperation::MoveToSprintOperation(const ObjectId &issueObjectId, Kind syncOperation,
    qint64 sprintId, JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext,
    Completion completion)
    : ActionOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_issueObjectId(issueObjectId)
    , m_target(sprintId)
{ }

ObjectId MoveToSprintOperation::issueObjectId() const
{
    QMutexLocker lock(&m_mutex);
    return m_issueObjectId;
}

void MoveToSprintOperation::setIssueObjectId(const ObjectId &id)
{
    QMutexLocker lock(&m_mutex);
    m_issueObjectId = id;
}

void MoveToSprintOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return; // cancelled before it started: nothing is sent
    auto self = sharedFromThisAs<MoveToSprintOperation>();
    performInWorker([self] {
        Issue *issue = StoreQueries::existing<Issue>(self->issueObjectId(), self->context());
        if (!issue)
            return self->finish(OperationErrors::custom("MoveToSprintOperation_no_issue"));
        self->client().moveToSprint(
            self->m_target, { issue->id() }, ClientAnswer::block([self](ClientAnswer answer) {
                if (self->isCancelled())
                    return self->finishCancelled();
                self->finish(TransitionIssueOperation::serverError(answer));
            }));
    });
}
