#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

// First step of a full board synchronisation: stores the board's saved filter id and
// the key of the site's rank field.
class FetchBoardConfigurationOperation final : public MainViewFetchOperation,
                                               public OperationFactory<FetchBoardConfigurationOperation>
{
private:
    void run() override;
    friend OperationFactory<FetchBoardConfigurationOperation>;
    FetchBoardConfigurationOperation(MainViewSyncOperation syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
        Completion completion);
    void handleAnswer(const ClientAnswer &answer);

    qint64 m_boardId;
};
