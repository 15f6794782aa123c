/*
 * Walks an issue search page by page: the query is built once, sent with a cursor, and each page
 * is imported and saved before its next cursor starts another request or ends the run. A request
 * is sent only from the handler of the one before, so pages never overlap. Endings other than
 * cancellation go through finishRun, so tidy also runs after an error, even one that came from
 * query().
 */
#include "Operations/SearchFetchOperation.h"

#include "Operations/ImportReaders.h"
#include "Operations/OperationErrors.h"
#include "Operations/SearchRequest.h"

SearchFetchOperation::SearchFetchOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Progress progress,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_progress(std::move(progress))
{ }

void SearchFetchOperation::runInWorker()
{
    auto query = this->query();
    if (auto *error = std::get_if<ZuvoDataKitError>(&query))
        return finishRun(*error);
    m_query = std::get<QString>(query);
    request(SearchCursor {});
}

void SearchFetchOperation::request(const SearchCursor &cursor)
{
    sendSearchRequest(client(), m_query, cursor,
        answerInWorker([this, cursor](const ClientAnswer &answer) { handlePage(answer, cursor); }));
}

// cursor is the one this page was requested with; the next cursor and the progress are worked out
// from it.
void SearchFetchOperation::handlePage(const ClientAnswer &answer, const SearchCursor &cursor)
{
    if (isCancelled())
        return finishCancelled();
    if (answer.error)
        return finishRun(answer.error);
    if (!answer.data)
        return finishRun(OperationErrors::empty());
    const auto page = IssueSearchPage::read(*answer.data);
    if (!page)
        return finishRun(OperationErrors::serialization());
    const auto imported = ImportReaders::searchPageIssues(*page, page->rankCustomFieldKey(), context());
    if (!imported)
        return finishRun(imported.error());
    if (auto error = saveWorkerContext())
        return finishRun(error);
    const auto next = page->next(cursor);
    // The last page reports no progress, as the completion follows it. The callback is copied so
    // that the queued call does not depend on the operation still existing.
    if (const auto progress = page->progress(cursor); progress && next && m_progress) {
        auto report = m_progress;
        dispatchToMain([report, progress] { report(progress->first, progress->second); });
    }
    if (next)
        return request(*next);
    finishRun(std::nullopt);
}

void SearchFetchOperation::finishRun(std::optional<ZuvoDataKitError> error)
{
    // The run's own error wins; an error from tidy is reported only when the run had none.
    const auto tidyError = tidy();
    finish(error ? error : tidyError);
}
