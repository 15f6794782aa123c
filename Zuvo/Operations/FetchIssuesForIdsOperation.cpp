#include "Operations/FetchIssuesForIdsOperation.h"

#include <QSet>

#include "Accounts/AccountManagerService.h"
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/IssueAnswerDigests.h"
#include "NetworkKit/Request.h"
#include "Operations/BoardPageImport.h"
#include "Operations/FetchBacklogIssueIdsOperation.h"
#include "Operations/FetchColumnsIssueIdsOperation.h"
#include "Operations/OperationErrors.h"
#include "Operations/SearchRequest.h"
#include "Operations/StoreQueries.h"
#include "Support/LastingThread.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QThreadPool>

#include <chrono>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// The threads that decode search pages, each a lasting thread. Few and always the same: each
// thread that allocates a page's many small blocks keeps a heap of its own, and memory freed
// there is seldom given back, so every extra thread would hold a page's worth for good. Two
// keep up with the site. A page is freed by the thread that decoded it, into its own heap:
// freed from another thread, it waited on that thread's decoding for the heap's lock, and
// pages to free piled up while the site sent more.
constexpr int decodingThreadCount = 2;
QThreadPool &decodingThread(int which)
{
    static QThreadPool *pools[decodingThreadCount] = { newLastingThread(), newLastingThread() };
    return *pools[which % decodingThreadCount];
}

// Pages asked for beyond the one being imported: the site makes them while it goes into the
// store. A page takes about as long to make as to decode and import; with two, the site and
// the worker waited on each other at every uneven page, and more hold more pages at once.
constexpr int pagesAhead = 3;

// Once the last page is in, the decoding threads give the memory of their pages back to the
// system: their heaps keep what the most pages at once needed, which no later step uses.
// Asked of each thread, so that it comes after the last page each of them frees.
void releaseDecodingMemory()
{
#ifdef __GLIBC__
    for (int i = 0; i < decodingThreadCount; ++i)
        decodingThread(i).start([] { malloc_trim(0); }, 1);
#endif
}
qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

bool FetchIssuesForIdsOperation::waitForPageThreads(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    for (int i = 0; i < decodingThreadCount; ++i) {
        while (decodingThread(i).activeThreadCount() > 0) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(1);
        }
    }
    return true;
}

FetchIssuesForIdsOperation::FetchIssuesForIdsOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
    Progress progress, Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_boardId(boardId)
    , m_progress(std::move(progress))
{ }

void FetchIssuesForIdsOperation::runInWorker()
{
    // A backlog lists the issues of the active sprint too, which are on the board already:
    // each issue is asked for once.
    QList<qint64> ids = m_issueIdsInBoardToFetch;
    QSet<qint64> seen(ids.cbegin(), ids.cend());
    for (qint64 id : std::as_const(m_issueIdsInBacklogToFetch)) {
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    if (ids.isEmpty())
        return finishRun(std::nullopt);
    m_chunks = IdSearchChunks(ids, QStringLiteral(" ORDER BY Rank ASC"));
    m_expected = PageRequest {};
    // The first pages are asked for at once; the stored digests, which the decoding threads
    // read them by, are read while they travel. No page is imported before this returns.
    std::promise<std::shared_ptr<const IssueSearchPage::KnownDigests>> known;
    m_knownDigests = known.get_future().share();
    fetchIssues(m_expected);
    // Later pages are asked for on the first one's answer; those after it are asked for
    // now, on a guess that the site answers pages of the size asked for, so that it makes
    // them while the first one travels and is decoded. A site that pages by token cannot
    // be guessed ahead.
    const auto manager = client().accountManager();
    if (!manager || manager->currentAccountType() != AccountType::cloud) {
        for (const SearchCursor &guess : m_chunks.guessesAtStart(Request::searchPageSize, pagesAhead))
            fetchIssues(PageRequest { 0, guess });
    }
    deferIndexesOfFirstLoad(ids);
    known.set_value(readKnownDigests(ids));
}

// A board none of whose issues the store holds yet is a load of new rows: the indexes of
// the relationships are made once at its end (buildDeferredIndexes) instead of row by row
// in every save, but those that the store's triggers read by. When they cannot be put off,
// the rows are written with them.
void FetchIssuesForIdsOperation::deferIndexesOfFirstLoad(const QList<qint64> &ids)
{
    if (context().hasChanges())
        return;
    const auto stored = StoreQueries::issueCount(ids, context());
    if (stored && stored.value() == 0)
        context().deferRelationshipIndexes(IssueAnswerDigests::relationshipsLookedUp());
}

std::optional<ZuvoDataKitError> FetchIssuesForIdsOperation::buildDeferredIndexes()
{
    const auto built = context().buildDeferredIndexes();
    if (built)
        return std::nullopt;
    return OperationErrors::coreData(built.error().message);
}

// The digests of the stored issues to fetch, so that the decoding threads leave unread what
// the store will most likely find unchanged (the store's import tells for sure).
std::shared_ptr<const IssueSearchPage::KnownDigests> FetchIssuesForIdsOperation::readKnownDigests(
    const QList<qint64> &ids)
{
    auto known = std::make_shared<IssueSearchPage::KnownDigests>(); // none known: read in full
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board || context().hasChanges() || !IssueAnswerDigests::prepare(context()))
        return known;
    auto stored = IssueAnswerDigests::stored(ids, context());
    if (!stored || stored->isEmpty())
        return known;
    known->rankKey = board.value()->rankCustomFieldKey();
    known->byId.reserve(stored->size());
    for (auto it = stored->cbegin(); it != stored->cend(); ++it)
        known->byId.insert(it.key(), it.value().digest);
    return known;
}

// The page is decoded on a pool thread, so that decoding it and importing the page before
// it run at the same time. An answer that arrives after the run ended (asked for early,
// before a page that then failed) is dropped.
void FetchIssuesForIdsOperation::fetchIssues(const PageRequest &request)
{
    if (m_asked.contains(request))
        return;
    const int decoder = m_nextDecoder++ % decodingThreadCount; // pages in turn, two at once
    m_asked.append(request);
    auto self = sharedFromThisAs<FetchIssuesForIdsOperation>();
    auto known = m_knownDigests; // the decoder's own hold
    sendSearchRequest(client(), m_chunks.query(request.chunk), request.cursor,
        ClientAnswer::block([self, request, decoder, known](ClientAnswer answer) {
            if (self->m_ended)
                return;
            if (self->isCancelled()) {
                self->performInWorker([self] { self->buildDeferredIndexes(); });
                return self->finishCancelled();
            }
            decodingThread(decoder).start([self, request, decoder, known, answer = std::move(answer)]() mutable {
                ArrivedPage arrived { request, decoder, 0, std::move(answer), std::nullopt };
                if (!arrived.answer.error && arrived.answer.data) {
                    arrived.page
                        = IssueSearchPage::read(*arrived.answer.data, known.valid() ? known.get().get() : nullptr);
                    arrived.answer.data = QByteArray(); // read: the bytes go now
                }
                arrived.decodedAt = steadyNanoseconds();
                self->performInWorker(
                    [self, arrived = std::move(arrived)]() mutable { self->arrive(std::move(arrived)); });
            });
        }));
}

// Pages are imported in order: one that comes in early waits for those before it; one
// asked for on a guess that the answer before it proved wrong is dropped.
void FetchIssuesForIdsOperation::arrive(ArrivedPage arrived)
{
    auto release = [this](ArrivedPage &done) { releasePage(done); };
    if (m_ended)
        return release(arrived);
    if (!(arrived.request == m_expected)) {
        if (isAhead(arrived.request, m_expected))
            m_early.push_back(std::move(arrived));
        else
            release(arrived);
        return;
    }
    for (;;) {
        m_decodingLeads.append(steadyNanoseconds() - arrived.decodedAt);
        const bool last = importPage(arrived.answer, arrived.page, arrived.request.cursor);
        release(arrived); // before the last step, so that its memory can go back first
        if (last)
            finishRun(std::nullopt);
        if (m_ended)
            break;
        const auto waiting = std::find_if(
            m_early.begin(), m_early.end(), [this](const ArrivedPage &early) { return early.request == m_expected; });
        if (waiting == m_early.end())
            break;
        arrived = std::move(*waiting);
        m_early.erase(waiting);
    }
    if (m_ended) {
        for (ArrivedPage &early : m_early)
            release(early);
        m_early.clear();
    }
}

// A decoded page is many small blocks: they are freed off the worker thread, by the one
// that decoded them, ahead of any page it has still to decode.
void FetchIssuesForIdsOperation::releasePage(ArrivedPage &done)
{
    m_asked.removeOne(done.request);
    if (done.page)
        decodingThread(done.decoder).start([page = std::move(*done.page)] { Q_UNUSED(page); }, 1);
    done.page.reset();
}

// A page of a later chunk, or later in the same chunk.
bool FetchIssuesForIdsOperation::isAhead(const PageRequest &request, const PageRequest &of)
{
    return request.chunk > of.chunk || (request.chunk == of.chunk && request.cursor.startAt > of.cursor.startAt);
}

// Pages that came in early on a guess the answers proved wrong: none of them is read.
void FetchIssuesForIdsOperation::dropEarlyBefore(const PageRequest &expected)
{
    for (auto it = m_early.begin(); it != m_early.end();) {
        if (it->request == expected || isAhead(it->request, expected)) {
            ++it;
            continue;
        }
        releasePage(*it);
        it = m_early.erase(it);
    }
}

// The next page, and those after it on a guess (on into the chunks that follow), are asked
// for before this one is imported: the server makes them while this one goes into the store.
// True once the last page is in; false after an error, which ends the run.
bool FetchIssuesForIdsOperation::importPage(
    const ClientAnswer &answer, const std::optional<IssueSearchPage> &page, const SearchCursor &cursor)
{
    const auto fail = [this](const ZuvoDataKitError &error) {
        finish(error);
        return false;
    };
    if (answer.error)
        return fail(*answer.error);
    if (!answer.data)
        return fail(OperationErrors::empty());
    if (!page)
        return fail(OperationErrors::serialization());
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return fail(board.error());

    if (const auto progress = m_chunks.progress(*page, cursor); progress && m_progress) {
        auto report = m_progress;
        dispatchToMain([report, progress] { report(progress->first, progress->second); });
    }
    bool more = true;
    bool advanced = false;
    if (const auto next = m_chunks.next(*page, cursor)) {
        m_expected = PageRequest { m_chunks.chunk(), *next };
    } else if (m_chunks.advance(*page)) {
        m_expected = PageRequest { m_chunks.chunk(), SearchCursor {} };
        advanced = true;
    } else {
        more = false;
    }
    if (more) {
        dropEarlyBefore(m_expected);
        fetchIssues(m_expected);
        for (const auto &after : m_chunks.guessesAfter(*page, m_expected.cursor, advanced, pagesAhead - 1))
            fetchIssues(PageRequest { after.chunk, after.cursor });
    }
    const auto imported = BoardPageImport::importAndSave(
        *page, board.value()->rankCustomFieldKey(), context(), [this] { return saveWorkerContext(); });
    if (!imported)
        return fail(imported.error());
    return !more;
}

void FetchIssuesForIdsOperation::finish(std::optional<ZuvoDataKitError> error)
{
    m_ended = true;
    buildDeferredIndexes(); // after an error: the import's own error is the one reported
    MainViewFetchOperation::finish(error);
}

// Once every page is in, the issues go into the board's columns and backlog. After an
// error the columns and backlog stay as they were. The indexes put off for a first load
// are made after that save, which then writes the memberships without them.
void FetchIssuesForIdsOperation::finishRun(std::optional<ZuvoDataKitError> error)
{
    releaseDecodingMemory();
    m_knownDigests = {};
    if (!error) {
        const auto board = StoreQueries::requiredBoard(m_boardId, context());
        if (!board) {
            error = board.error();
        } else {
            // The backlog's new-issue rows are read before the columns change, as the
            // columns' own are (linkIssuesToColumns).
            const auto rows = StoreQueries::issuesBeingCreatedInBacklog(board.value(), context());
            if (!rows)
                error = OperationErrors::coreData(rows.error().message);
            else
                error = FetchColumnsIssueIdsOperation::linkIssuesToColumns(
                    board.value(), m_issueIdsPerStatusForColumns, context());
            if (!error) {
                const auto backlog = StoreQueries::issues(m_issueIdsInBacklogToFetch, context());
                if (!backlog)
                    error = OperationErrors::coreData(backlog.error().message);
                else
                    FetchBacklogIssueIdsOperation::setBacklog(board.value(), backlog.value(), rows.value());
            }
            if (error)
                context().rollback();
            else
                error = saveWorkerContext();
        }
    }
    if (auto built = buildDeferredIndexes(); built && !error)
        error = built;
    finish(error);
}
