#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/IssueSearchPage.h"
#include "Operations/MainViewFetchOperation.h"

// First step of an incremental board synchronisation: imports the issues of the board's
// saved filter updated since the board's last full synchronisation.
class FetchBoardUpdatedIssueSinceDateWithinFilterOperation final
    : public WorkerContextOperation,
      public OperationFactory<FetchBoardUpdatedIssueSinceDateWithinFilterOperation>
{
public:
    using Completion = std::function<void(std::optional<ZuvoDataKitError>)>;

private:
    friend OperationFactory<FetchBoardUpdatedIssueSinceDateWithinFilterOperation>;
    FetchBoardUpdatedIssueSinceDateWithinFilterOperation(JiraAPIClientProtocol &jiraAPIClient, qint64 boardId,
        ManagedObjectContext *workerContext, Completion completion);
    void runInWorker() override;
    void request(const SearchCursor &cursor);
    void handlePage(const ClientAnswer &answer, const SearchCursor &cursor);
    void finish(std::optional<ZuvoDataKitError> error);

    qint64 m_boardId;
    Completion m_completion;
    QString m_query;
};
