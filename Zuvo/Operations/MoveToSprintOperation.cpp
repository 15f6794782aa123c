/*
 * Looks the issue up in the worker context and sends one request to move it into the target
 * sprint; without the issue, the operation ends with an error and sends nothing.
 */
#include "Operations/MoveToSprintOperation.h"

#include "Model/Issue.h"

MoveToSprintOperation::MoveToSprintOperation(const ObjectId &issueObjectId, Kind syncOperation,
    qint64 sprintId, JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext,
    Completion completion)
    : IssueActionOperation(issueObjectId, syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_target(sprintId)
{ }

void MoveToSprintOperation::runInWorker()
{
    if (Issue *issue = existingIssue("MoveToSprintOperation_no_issue"))
        client().moveToSprint(m_target, { issue->id() }, finishWithServerAnswer());
}
