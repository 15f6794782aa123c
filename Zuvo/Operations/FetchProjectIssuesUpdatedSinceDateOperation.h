#pragma once

#include "Operations/SearchFetchOperation.h"

// The issues of one project updated since its last full synchronisation: the whole of
// an incremental project synchronisation.
class FetchProjectIssuesUpdatedSinceDateOperation final
    : public SearchFetchOperation,
      public OperationFactory<FetchProjectIssuesUpdatedSinceDateOperation>
{
private:
    friend OperationFactory<FetchProjectIssuesUpdatedSinceDateOperation>;
    FetchProjectIssuesUpdatedSinceDateOperation(MainViewSyncOperation syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, qint64 projectId, ManagedObjectContext *workerContext,
        Completion completion);
    std::variant<QString, ZuvoDataKitError> query() override;
    std::optional<ZuvoDataKitError> tidy() override;

    qint64 m_projectId;
};
