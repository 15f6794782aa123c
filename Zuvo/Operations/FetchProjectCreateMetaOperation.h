#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

// Imports a project's create metadata when the user may create issues in it.
class FetchProjectCreateMetaOperation final : public MainViewFetchOperation
{
public:
    static std::shared_ptr<FetchProjectCreateMetaOperation> create(MainViewSyncOperation syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, qint64 projectId, ManagedObjectContext *workerContext,
        Completion completion);
    void start() override;

private:
    FetchProjectCreateMetaOperation(MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        qint64 projectId, ManagedObjectContext *workerContext, Completion completion);
    void requestStep();
    void handleAnswer(const ClientAnswer &answer);

    qint64 m_projectId;
};
