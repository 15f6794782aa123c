#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/IdSearchChunks.h"
#include "Operations/IssueSearchPage.h"
#include "Operations/MainViewFetchOperation.h"

#include <QHash>
#include <QList>

#include <atomic>
#include <future>
#include <memory>

// Loads, page by page, every issue of a board's columns and backlog, then puts them
// into the board's columns by status and into its backlog. The ids go to the search in
// chunks (IdSearchChunks), the pages of each chunk in turn. Pages are imported one by one
// in order, while the next three (across the ends of chunks) are already asked for and decoded.
class FetchIssuesForIdsOperation final : public MainViewFetchOperation,
                                         public OperationFactory<FetchIssuesForIdsOperation>
{
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Waits, at most the given time, until the threads that decode and free pages have
    // nothing left to do: for measuring the memory a finished fetch leaves.
    static bool waitForPageThreads(int milliseconds);

    // For measuring where the time goes: how long each imported page, once decoded, waited
    // for the worker before its import began (nanoseconds, in the order of the imports).
    // Near nought, the worker waits for the decoding; read once the operation has finished.
    const QList<qint64> &decodingLeads() const { return m_decodingLeads; }

    // Set by the chain before the operation starts.
    void setIssueIdsInBacklogToFetch(const QList<qint64> &ids) { m_issueIdsInBacklogToFetch = ids; }
    void setIssueIdsInBoardToFetch(const QList<qint64> &ids) { m_issueIdsInBoardToFetch = ids; }
    void setIssueIdsPerStatusForColumns(const QHash<qint64, QList<qint64>> &ids)
    {
        m_issueIdsPerStatusForColumns = ids;
    }
    const QList<qint64> &issueIdsInBacklogToFetch() const { return m_issueIdsInBacklogToFetch; }
    const QList<qint64> &issueIdsInBoardToFetch() const { return m_issueIdsInBoardToFetch; }
    const QHash<qint64, QList<qint64>> &issueIdsPerStatusForColumns() const
    {
        return m_issueIdsPerStatusForColumns;
    }

private:
    void runInWorker() override;
    friend OperationFactory<FetchIssuesForIdsOperation>;
    FetchIssuesForIdsOperation(MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        qint64 boardId, ManagedObjectContext *workerContext, Progress progress, Completion completion);
    // One page asked for: the chunk and where in it.
    struct PageRequest
    {
        qsizetype chunk = 0;
        SearchCursor cursor;
        bool operator==(const PageRequest &other) const
        {
            return chunk == other.chunk && cursor.startAt == other.cursor.startAt
                && cursor.nextPageToken == other.cursor.nextPageToken;
        }
    };
    struct ArrivedPage
    {
        PageRequest request;
        int decoder = 0; // the thread that decoded it, and frees it
        qint64 decodedAt = 0; // steady clock, nanoseconds
        ClientAnswer answer;
        std::optional<IssueSearchPage> page;
    };
    void deferIndexesOfFirstLoad(const QList<qint64> &ids);
    std::optional<ZuvoDataKitError> buildDeferredIndexes();
    std::shared_ptr<const IssueSearchPage::KnownDigests> readKnownDigests(const QList<qint64> &ids);
    void releasePage(ArrivedPage &done);
    static bool isAhead(const PageRequest &request, const PageRequest &of);
    void dropEarlyBefore(const PageRequest &expected);
    void fetchIssues(const PageRequest &request);
    void arrive(ArrivedPage arrived);
    bool importPage(const ClientAnswer &answer, const std::optional<IssueSearchPage> &page,
        const SearchCursor &cursor);
    void finishRun(std::optional<ZuvoDataKitError> error);
    void finish(std::optional<ZuvoDataKitError> error) override;

    qint64 m_boardId;
    Progress m_progress;
    IdSearchChunks m_chunks;
    QList<qint64> m_issueIdsInBacklogToFetch;
    QList<qint64> m_issueIdsInBoardToFetch;
    QHash<qint64, QList<qint64>> m_issueIdsPerStatusForColumns;
    std::atomic<bool> m_ended { false }; // finished or failed: answers still on their way are dropped
    // On the worker context's thread: the page to import next, the pages asked for and not
    // in yet, and those that came in before it.
    PageRequest m_expected;
    QList<PageRequest> m_asked;
    int m_nextDecoder = 0;
    std::vector<ArrivedPage> m_early;
    // Read while the first pages travel and unchanged after, until the run ends: a decoding
    // thread waits for them.
    std::shared_future<std::shared_ptr<const IssueSearchPage::KnownDigests>> m_knownDigests;
    QList<qint64> m_decodingLeads;
};
