/*
 * Looks up one saved issue list in the store by its UUID and returns its query, rewritten by
 * JqlText, as the search to run, or an error that takes the place of the search.
 */
#include "Operations/FetchIssuesForJQLQueryOperation.h"

#include "Model/IssueList.h"
#include "Operations/JqlText.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"

FetchIssuesForJQLQueryOperation::FetchIssuesForJQLQueryOperation(JiraAPIClientProtocol &jiraAPIClient,
    const QString &issueListUUID, ManagedObjectContext *workerContext, Progress progress,
    Completion completion)
    : SearchFetchOperation(MainViewSyncOperation::issues, jiraAPIClient, workerContext, std::move(progress),
        std::move(completion))
    , m_issueListUUID(issueListUUID)
{ }

std::variant<QString, ZuvoDataKitError> FetchIssuesForJQLQueryOperation::query()
{
    const auto list = StoreQueries::issueList(m_issueListUUID, context());
    if (!list)
        return OperationErrors::coreData(list.error().message);
    // The read can succeed and still give null, so both are checked before the query is used.
    if (!list.value() || list.value()->query().isEmpty())
        return OperationErrors::custom("MainViewRemoteDataManager_error_no_filter");
    return JqlText::fromStoredQuery(list.value()->query());
}
