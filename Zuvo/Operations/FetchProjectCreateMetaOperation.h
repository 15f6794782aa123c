#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

// Imports a project's create metadata when the user may create issues in it.
class FetchProjectCreateMetaOperation final : public MainViewFetchOperation,
                                              public OperationFactory<FetchProjectCreateMetaOperation>
{
private:
    friend OperationFactory<FetchProjectCreateMetaOperation>;
    FetchProjectCreateMetaOperation(MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        qint64 projectId, ManagedObjectContext *workerContext, Completion completion);
    void runInWorker() override;
    void handleAnswer(const ClientAnswer &answer);

    qint64 m_projectId;
};
