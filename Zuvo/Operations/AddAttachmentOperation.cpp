#include "Operations/AddAttachmentOperation.h"

#include "Model/Issue.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"
#include "Operations/TransitionIssueOperation.h"

std::shared_ptr<AddAttachmentOperation> AddAttachmentOperation::create(const ObjectId &issueObjectId,
    Kind syncOperation, JiraAPIClientProtocol &jiraAPIClient, const QList<QUrl> &fileAttachmentURLs,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<AddAttachmentOperation>(new AddAttachmentOperation(issueObjectId, syncOperation,
        jiraAPIClient, fileAttachmentURLs, workerContext, std::move(completion)));
}

AddAttachmentOperation::AddAttachmentOperation(const ObjectId &issueObjectId, Kind syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, const QList<QUrl> &fileAttachmentURLs,
    ManagedObjectContext *workerContext, Completion completion)
    : ActionOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_issueObjectId(issueObjectId)
    , m_fileAttachmentURLs(fileAttachmentURLs)
{ }

ObjectId AddAttachmentOperation::issueObjectId() const
{
    QMutexLocker lock(&m_mutex);
    return m_issueObjectId;
}

void AddAttachmentOperation::setIssueObjectId(const ObjectId &id)
{
    QMutexLocker lock(&m_mutex);
    m_issueObjectId = id;
}

void AddAttachmentOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return; // cancelled before it started: nothing is sent
    auto self = sharedFromThisAs<AddAttachmentOperation>();
    performInWorker([self] {
        Issue *issue = StoreQueries::existing<Issue>(self->issueObjectId(), self->context());
        if (!issue)
            return self->finish(OperationErrors::custom("AddAttachmentOperation_no_issue"));
        self->client().addAttachment(
            issue->id(), self->m_fileAttachmentURLs, ClientAnswer::block([self](ClientAnswer answer) {
                if (self->isCancelled())
                    return self->finishCancelled();
                self->finish(TransitionIssueOperation::serverError(answer));
            }));
    });
}
