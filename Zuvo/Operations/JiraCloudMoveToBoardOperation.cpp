#include "Operations/JiraCloudMoveToBoardOperation.h"

#include "Model/Issue.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"
#include "Operations/TransitionIssueOperation.h"

std::shared_ptr<JiraCloudMoveToBoardOperation> JiraCloudMoveToBoardOperation::create(
    const ObjectId &issueObjectId, Kind syncOperation, qint64 boardId, JiraAPIClientProtocol &jiraAPIClient,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<JiraCloudMoveToBoardOperation>(new JiraCloudMoveToBoardOperation(
        issueObjectId, syncOperation, boardId, jiraAPIClient, workerContext, std::move(completion)));
}

JiraCloudMoveToBoardOperation::JiraCloudMoveToBoardOperation(const ObjectId &issueObjectId,
    Kind syncOperation, qint64 boardId, JiraAPIClientProtocol &jiraAPIClient,
    ManagedObjectContext *workerContext, Completion completion)
    : ActionOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_issueObjectId(issueObjectId)
    , m_target(boardId)
{ }

ObjectId JiraCloudMoveToBoardOperation::issueObjectId() const
{
    QMutexLocker lock(&m_mutex);
    return m_issueObjectId;
}

void JiraCloudMoveToBoardOperation::setIssueObjectId(const ObjectId &id)
{
    QMutexLocker lock(&m_mutex);
    m_issueObjectId = id;
}

void JiraCloudMoveToBoardOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return; // cancelled before it started: nothing is sent
    auto self = sharedFromThisAs<JiraCloudMoveToBoardOperation>();
    performInWorker([self] {
        Issue *issue = StoreQueries::existing<Issue>(self->issueObjectId(), self->context());
        if (!issue)
            return self->finish(OperationErrors::custom("MoveToBoardOperation_no_issue"));
        self->client().moveToBoard(
            self->m_target, { issue->id() }, ClientAnswer::block([self](ClientAnswer answer) {
                if (self->isCancelled())
                    return self->finishCancelled();
                self->finish(TransitionIssueOperation::serverError(answer));
            }));
    });
}
