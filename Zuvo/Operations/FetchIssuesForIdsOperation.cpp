#include "Operations/FetchIssuesForIdsOperation.h"

#include "Model/Board.h"
#include "Model/Issue.h"
#include "Operations/FetchColumnsIssueIdsOperation.h"
#include "Operations/ImportReaders.h"
#include "Operations/OperationErrors.h"
#include "Operations/SearchRequest.h"
#include "Operations/StoreQueries.h"

FetchIssuesForIdsOperation::FetchIssuesForIdsOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
    Progress progress, Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_boardId(boardId)
    , m_progress(std::move(progress))
{ }

void FetchIssuesForIdsOperation::runInWorker()
{
    const QList<qint64> ids = m_issueIdsInBoardToFetch + m_issueIdsInBacklogToFetch;
    if (ids.isEmpty())
        return finishRun(std::nullopt);
    m_chunks = IdSearchChunks(ids, QStringLiteral(" ORDER BY Rank ASC"));
    fetchIssues(SearchCursor {});
}

void FetchIssuesForIdsOperation::fetchIssues(const SearchCursor &cursor)
{
    sendSearchRequest(client(), m_chunks.query(), cursor,
        answerInWorker([this, cursor](const ClientAnswer &answer) { handlePage(answer, cursor); }));
}

void FetchIssuesForIdsOperation::handlePage(const ClientAnswer &answer, const SearchCursor &cursor)
{
    if (answer.error)
        return finish(answer.error);
    if (!answer.data)
        return finish(OperationErrors::empty());
    const auto page = IssueSearchPage::read(*answer.data);
    if (!page)
        return finish(OperationErrors::serialization());
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return finish(board.error());

    if (const auto progress = m_chunks.progress(*page, cursor); progress && m_progress) {
        auto report = m_progress;
        dispatchToMain([report, progress] { report(progress->first, progress->second); });
    }
    const auto imported
        = ImportReaders::searchPageIssues(*page, board.value()->rankCustomFieldKey(), context());
    if (!imported)
        return finish(imported.error());
    if (auto error = saveWorkerContext())
        return finish(error);
    if (const auto next = m_chunks.next(*page, cursor))
        return fetchIssues(*next);
    if (m_chunks.advance(*page))
        return fetchIssues(SearchCursor {});
    finishRun(std::nullopt);
}

// Once every page is in, the issues go into the board's columns and backlog. After an
// error the columns and backlog stay as they were.
void FetchIssuesForIdsOperation::finishRun(std::optional<ZuvoDataKitError> error)
{
    if (!error) {
        const auto board = StoreQueries::requiredBoard(m_boardId, context());
        if (!board) {
            error = board.error();
        } else {
            error = FetchColumnsIssueIdsOperation::linkIssuesToColumns(
                board.value(), m_issueIdsPerStatusForColumns, context());
            if (!error) {
                const auto backlog = StoreQueries::issues(m_issueIdsInBacklogToFetch, context());
                if (!backlog)
                    error = OperationErrors::coreData(backlog.error().message);
                else
                    board.value()->setBacklog(
                        QSet<Issue *>(backlog.value().cbegin(), backlog.value().cend()));
            }
            if (error)
                context().rollback();
            else
                error = saveWorkerContext();
        }
    }
    finish(error);
}
