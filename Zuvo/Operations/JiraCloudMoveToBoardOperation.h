#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

// Puts an issue onto a board (cloud sites). The store learns of it from later fetches.
class JiraCloudMoveToBoardOperation final : public IssueActionOperation,
                                            public OperationFactory<JiraCloudMoveToBoardOperation>
{
public:
private:
    void runInWorker() override;
    friend OperationFactory<JiraCloudMoveToBoardOperation>;
    JiraCloudMoveToBoardOperation(const ObjectId &issueObjectId, Kind syncOperation, qint64 boardId,
        JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion);

    qint64 m_target;
};
