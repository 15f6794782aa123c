#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

#include <QMutex>

// Takes an issue through the workflow transition that leads to a status, and on success
// puts it in that status and in the board column it was dropped on.
class TransitionIssueOperation final : public ActionOperation
{
public:
    static std::shared_ptr<TransitionIssueOperation> create(const ObjectId &issueObjectId, Kind syncOperation,
        const ObjectId &statusManagedObjectId, const ObjectId &columnManagedObjectId,
        JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion);
    void start() override;

    ObjectId issueObjectId() const;
    void setIssueObjectId(const ObjectId &id);

    // The error an answer of a write request carries: a status other than 2xx, or
    // "errorMessages" or "errors" in the body. An empty body is success.
    static std::optional<ZuvoDataKitError> serverError(const ClientAnswer &answer);

private:
    TransitionIssueOperation(const ObjectId &issueObjectId, Kind syncOperation,
        const ObjectId &statusManagedObjectId, const ObjectId &columnManagedObjectId,
        JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion);
    void work();
    void handleAnswer(const ClientAnswer &answer, qint64 issueId);

    mutable QMutex m_mutex;
    ObjectId m_issueObjectId;
    ObjectId m_statusManagedObjectId;
    ObjectId m_columnManagedObjectId;
};
