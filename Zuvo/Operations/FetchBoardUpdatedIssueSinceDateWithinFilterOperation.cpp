/*
 * Builds one search query from the board's filter id and last full sync, then works through its
 * pages. request sends the query for a cursor, and handlePage imports and saves that page before
 * it requests the next, until no cursor is left. Every page uses the same m_query, so it must be
 * set before the first request. Pages already saved stay in the store when a later one fails.
 */
#include "Operations/FetchBoardUpdatedIssueSinceDateWithinFilterOperation.h"

#include "Model/Board.h"
#include "Operations/ImportReaders.h"
#include "Operations/JqlText.h"
#include "Operations/OperationErrors.h"
#include "Operations/SearchRequest.h"
#include "Operations/StoreQueries.h"

FetchBoardUpdatedIssueSinceDateWithinFilterOperation::FetchBoardUpdatedIssueSinceDateWithinFilterOperation(
    JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
    Completion completion)
    : WorkerContextOperation(jiraAPIClient, workerContext)
    , m_boardId(boardId)
    , m_completion(std::move(completion))
{ }

void FetchBoardUpdatedIssueSinceDateWithinFilterOperation::runInWorker()
{
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return finish(board.error());
    const QString filterId = board.value()->filterId();
    // The filter id goes into the query as it is: it must be a number.
    if (!JqlText::isValidFilterId(filterId))
        return finish(OperationErrors::custom("MainViewRemoteDataManager_error_no_filter"));
    // Without a usable date the run ends in an error; it does not fall back to fetching the whole
    // filter.
    const auto since = JqlText::sinceDate(board.value()->lastFullSync());
    if (!since)
        return finish(OperationErrors::custom("MainViewRemoteDataManager_error_sync_date"));
    // A filter id of 10100 gives a query that starts with: filter in (10100) AND updated >
    m_query = QStringLiteral("filter in (") + filterId + QStringLiteral(") AND updated > '") + *since
        + QStringLiteral("' ORDER BY Rank ASC");
    request(SearchCursor {});
}

void FetchBoardUpdatedIssueSinceDateWithinFilterOperation::request(const SearchCursor &cursor)
{
    // The callback holds a shared pointer, which keeps the operation alive until the answer
    // arrives.
    auto self = sharedFromThisAs<FetchBoardUpdatedIssueSinceDateWithinFilterOperation>();
    sendSearchRequest(client(), m_query, cursor, ClientAnswer::block([self, cursor](ClientAnswer answer) {
        // Cancellation is looked at before the error, so a cancelled run whose request also failed
        // ends as cancelled.
        if (self->isCancelled())
            return self->finishCancelled();
        if (answer.error)
            return self->finish(answer.error);
        if (!answer.data)
            return self->finish(OperationErrors::empty());
        self->performInWorker([self, answer, cursor] { self->handlePage(answer, cursor); });
    }));
}

void FetchBoardUpdatedIssueSinceDateWithinFilterOperation::handlePage(
    const ClientAnswer &answer, const SearchCursor &cursor)
{
    const auto page = IssueSearchPage::read(*answer.data);
    if (!page)
        return finish(OperationErrors::serialization());
    // The board is looked up again for each page, so one that has gone since the last request ends
    // the run with an error.
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return finish(board.error());
    const auto imported
        = ImportReaders::searchPageIssues(*page, board.value()->rankCustomFieldKey(), context());
    if (!imported)
        return finish(imported.error());
    if (auto error = saveWorkerContext())
        return finish(error);
    if (const auto next = page->next(cursor))
        return request(*next);
    finish(std::nullopt);
}

void FetchBoardUpdatedIssueSinceDateWithinFilterOperation::finish(std::optional<ZuvoDataKitError> error)
{
    finishOnMain([this, error] {
        if (m_completion)
            m_completion(error);
    });
}
