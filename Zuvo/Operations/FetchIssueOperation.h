/*
 * Starts from a local object id, not a site id, so the issue must already be in the store before
 * it can be reloaded.
 */
#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

#include <QList>
// Reloads one issue, and its parent when asked, after a user action.
class FetchIssueOperation final : public IssueActionOperation, public OperationFactory<FetchIssueOperation>
{
public:
private:
    void runInWorker() override;
    friend OperationFactory<FetchIssueOperation>;
    FetchIssueOperation(const ObjectId &issueObjectId, Kind syncOperation, bool shouldFetchParent,
        JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion);
    void fetchIssues(const QList<qint64> &ids);
    void handleAnswer(const ClientAnswer &answer);

    // Fixed at construction; when false, the parent is not asked for even if the issue has one.
    bool m_shouldFetchParent;
};
