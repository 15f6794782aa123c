#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

#include <QMutex>

// Puts an issue into a sprint on the server. The store learns of it from later fetches.
class MoveToSprintOperation final : public ActionOperation
{
public:
    static std::shared_ptr<MoveToSprintOperation> create(const ObjectId &issueObjectId, Kind syncOperation,
        qint64 sprintId, JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext,
        Completion completion);
    void start() override;

    ObjectId issueObjectId() const;
    void setIssueObjectId(const ObjectId &id);

private:
    MoveToSprintOperation(const ObjectId &issueObjectId, Kind syncOperation, qint64 sprintId,
        JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion);

    mutable QMutex m_mutex;
    ObjectId m_issueObjectId;
    qint64 m_target;
};
