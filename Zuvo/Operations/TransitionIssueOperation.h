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
    // The error an answer of a write request carries: a status other than 2xx, or
    // "errorMessages" or "errors" in the body. An empty body is success.
    static std::optional<ZuvoDataKitError> serverError(const ClientAnswer &answer);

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
