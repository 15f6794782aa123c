#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

// Puts an issue into a sprint on the server. The store learns of it from later fetches.
class MoveToSprintOperation final : public IssueActionOperation,
                                    public OperationFactory<MoveToSprintOperation>
{
public:
private:
    void runInWorker() override;
    friend OperationFactory<MoveToSprintOperation>;
    MoveToSprintOperation(const ObjectId &issueObjectId, Kind syncOperation, qint64 sprintId,
        JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion);

    qint64 m_target;
};
