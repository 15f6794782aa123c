#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

// Imports the create-issue metadata of the board's projects in which the user may create
// issues (see CreateMetaFetch for the requests).
class FetchBoardProjectsCreateMetaOperation final
    : public MainViewFetchOperation,
      public OperationFactory<FetchBoardProjectsCreateMetaOperation>
{
private:
    friend OperationFactory<FetchBoardProjectsCreateMetaOperation>;
    FetchBoardProjectsCreateMetaOperation(MainViewSyncOperation syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
        Completion completion);
    void runInWorker() override;

    qint64 m_boardId;
};
