#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

#include <QList>
#include <QMutex>

// Reloads one issue, and its parent when asked, after a user action.
class FetchIssueOperation final : public ActionOperation
{
public:
    static std::shared_ptr<FetchIssueOperation> create(const ObjectId &issueObjectId, Kind syncOperation,
        bool shouldFetchParent, JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext,
        Completion completion);
    void start() override;

    // May be changed until the operation starts (a chain that creates the issue first
    // writes the created issue's id here).
    ObjectId issueObjectId() const;
    void setIssueObjectId(const ObjectId &id);

private:
    FetchIssueOperation(const ObjectId &issueObjectId, Kind syncOperation, bool shouldFetchParent,
        JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion);
    void fetchIssues(const QList<qint64> &ids);
    void handleAnswer(const ClientAnswer &answer);

    mutable QMutex m_mutex;
    ObjectId m_issueObjectId;
    bool m_shouldFetchParent;
};
