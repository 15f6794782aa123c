#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

// Takes an issue through the workflow transition that leads to a status, and on success
// puts it in that status and in the board column it was dropped on.
class TransitionIssueOperation final : public IssueActionOperation,
                                       public OperationFactory<TransitionIssueOperation>
{
public:

private:
    friend OperationFactory<TransitionIssueOperation>;
    TransitionIssueOperation(const ObjectId &issueObjectId, Kind syncOperation,
        const ObjectId &statusManagedObjectId, const ObjectId &columnManagedObjectId,
        JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion);
    void runInWorker() override;
    void handleAnswer(const ClientAnswer &answer, qint64 issueId);

    ObjectId m_statusManagedObjectId;
    ObjectId m_columnManagedObjectId;
};
