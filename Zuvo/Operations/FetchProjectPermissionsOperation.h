/*
 * Runs as one request and one answer: runInWorker() sends the request, and handleAnswer() imports
 * the reply and finishes the operation.
 */
#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

// Replaces a project's stored permissions with the signed-in user's current ones.
class FetchProjectPermissionsOperation final : public MainViewFetchOperation,
                                               public OperationFactory<FetchProjectPermissionsOperation>
{
private:
    friend OperationFactory<FetchProjectPermissionsOperation>;
    FetchProjectPermissionsOperation(MainViewSyncOperation syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, qint64 projectId, ManagedObjectContext *workerContext,
        Completion completion);
    void runInWorker() override;
    void handleAnswer(const ClientAnswer &answer);

    // Used twice, for the request and for the import, so both concern the same project.
    qint64 m_projectId;
};
