/*
 * Asks the server to put one stored issue onto the target board, with the shared answer handler of
 * the base class as the callback.
 */
#include "Operations/JiraCloudMoveToBoardOperation.h"

#include "Model/Issue.h"

JiraCloudMoveToBoardOperation::JiraCloudMoveToBoardOperation(const ObjectId &issueObjectId,
    Kind syncOperation, qint64 boardId, JiraAPIClientProtocol &jiraAPIClient,
    ManagedObjectContext *workerContext, Completion completion)
    : IssueActionOperation(issueObjectId, syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_target(boardId)
{ }

void JiraCloudMoveToBoardOperation::runInWorker()
{
    // The issue is looked up when the operation runs, and without one no request is sent.
    if (Issue *issue = existingIssue("MoveToBoardOperation_no_issue"))
        client().moveToBoard(m_target, { issue->id() }, finishWithServerAnswer());
}
