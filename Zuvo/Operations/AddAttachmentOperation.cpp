/*
 * Uploads files to one issue, which is given by object id at creation and looked up only when the
 * operation runs.
 */
#include "Operations/AddAttachmentOperation.h"

#include "Model/Issue.h"

AddAttachmentOperation::AddAttachmentOperation(const ObjectId &issueObjectId, Kind syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, const QList<QUrl> &fileAttachmentURLs,
    ManagedObjectContext *workerContext, Completion completion)
    : IssueActionOperation(issueObjectId, syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_fileAttachmentURLs(fileAttachmentURLs)
{ }

void AddAttachmentOperation::runInWorker()
{
    // No upload is started when the issue is not found.
    if (Issue *issue = existingIssue("AddAttachmentOperation_no_issue"))
        client().addAttachment(issue->id(), m_fileAttachmentURLs, finishWithServerAnswer());
}
