#include "Operations/FetchIssuesForIdsOperation.h"

#include "Model/Board.h"
#include "Model/Issue.h"
#include "Operations/FetchColumnsIssueIdsOperation.h"
#include "Operations/ImportReaders.h"
#include "Operations/OperationErrors.h"
#include "Operations/SearchRequest.h"
#include "Operations/StoreQueries.h"

#include <QThreadPool>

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

// The page is decoded on a pool thread, so that decoding it and importing the page before
// it run at the same time. An answer that arrives after the run ended (asked for while the
// page before it was imported, which then failed) is dropped.
void FetchIssuesForIdsOperation::fetchIssues(const SearchCursor &cursor)
{
    auto self = sharedFromThisAs<FetchIssuesForIdsOperation>();
    sendSearchRequest(client(), m_chunks.query(), cursor, ClientAnswer::block([self, cursor](ClientAnswer answer) {
        if (self->m_ended)
            return;
        if (self->isCancelled())
            return self->finishCancelled();
        QThreadPool::globalInstance()->start([self, answer = std::move(answer), cursor]() mutable {
            std::optional<IssueSearchPage> page;
            if (!answer.error && answer.data) {
                page = IssueSearchPage::read(*answer.data);
                answer.data = QByteArray(); // read: the bytes go now
            }
            self->performInWorker([self, answer = std::move(answer), page = std::move(page), cursor]() mutable {
                self->handlePage(answer, page, cursor);
                // A decoded page is many small blocks: they are freed on a pool thread too.
                if (page)
                    QThreadPool::globalInstance()->start([done = std::move(*page)] { Q_UNUSED(done); });
                page.reset();
            });
        });
    }));
}

// The next page is asked for before this one is imported: the server makes it while this
// one goes into the store.
void FetchIssuesForIdsOperation::handlePage(
    const ClientAnswer &answer, const std::optional<IssueSearchPage> &page, const SearchCursor &cursor)
{
    if (m_ended)
        return;
    if (answer.error)
        return finish(answer.error);
    if (!answer.data)
        return finish(OperationErrors::empty());
    if (!page)
        return finish(OperationErrors::serialization());
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return finish(board.error());

    if (const auto progress = m_chunks.progress(*page, cursor); progress && m_progress) {
        auto report = m_progress;
        dispatchToMain([report, progress] { report(progress->first, progress->second); });
    }
    bool more = true;
    if (const auto next = m_chunks.next(*page, cursor))
        fetchIssues(*next);
    else if (m_chunks.advance(*page))
        fetchIssues(SearchCursor {});
    else
        more = false;
    const auto imported
        = ImportReaders::searchPageIssues(*page, board.value()->rankCustomFieldKey(), context());
    if (!imported)
        return finish(imported.error());
    if (auto error = saveWorkerContext())
        return finish(error);
    if (!more)
        finishRun(std::nullopt);
}

void FetchIssuesForIdsOperation::finish(std::optional<ZuvoDataKitError> error)
{
    m_ended = true;
    MainViewFetchOperation::finish(error);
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
