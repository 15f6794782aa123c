#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

#include <QMutex>

// Puts an issue onto a board (cloud sites). The store learns of it from later fetches.
class JiraCloudMoveToBoardOperation final : public ActionOperation
{
public:
    static std::shared_ptr<JiraCloudMoveToBoardOperation> create(const ObjectId &issueObjectId,
        Kind syncOperation, qint64 boardId, JiraAPIClientProtocol &jiraAPIClient,
        ManagedObjectContext *workerContext, Completion completion);
    void start() override;

    ObjectId issueObjectId() const;
    void setIssueObjectId(const ObjectId &id);

private:
    JiraCloudMoveToBoardOperation(const ObjectId &issueObjectId, Kind syncOperation, qint64 boardId,
        JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion);

    mutable QMutex m_mutex;
    ObjectId m_issueObjectId;
    qint64 m_target;
};
