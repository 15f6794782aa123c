#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

// Imports, in one request, the create-issue metadata of the board's projects in which
// the user may create issues.
class FetchBoardProjectsCreateMetaOperation final : public MainViewFetchOperation
{
public:
    static std::shared_ptr<FetchBoardProjectsCreateMetaOperation> create(MainViewSyncOperation syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
        Completion completion);
    void start() override;

private:
    FetchBoardProjectsCreateMetaOperation(MainViewSyncOperation syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
        Completion completion);
    void requestStep();

    qint64 m_boardId;
};
