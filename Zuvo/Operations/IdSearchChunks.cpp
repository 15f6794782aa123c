/*
 * Splits a long id list into searches of at most maximumIds ids and works out which page comes
 * next, which pages to ask for early and how far the fetch has come. The current chunk is shared
 * state that only advance() moves: next() and progress() expect a page of that chunk, so they
 * belong before it. After it, guessesAfter() must be told through its flag that the page is from
 * the chunk before.
 */
#include "Operations/IdSearchChunks.h"

#include "Operations/JqlText.h"

IdSearchChunks::IdSearchChunks(const QList<qint64> &ids, const QString &ordering)
    : m_ids(ids)
    , m_ordering(ordering)
{ }

qsizetype IdSearchChunks::chunkCount() const
{
    // Rounds up: were maximumIds 100, 250 ids would give 3 chunks, and no ids give 0.
    return (m_ids.size() + maximumIds - 1) / maximumIds;
}

QString IdSearchChunks::query(qsizetype chunk) const
{
    if (chunk != m_queryChunk) {
        m_query = JqlText::idList(m_ids.mid(chunk * maximumIds, maximumIds)) + m_ordering;
        m_queryChunk = chunk;
    }
    return m_query;
}

qsizetype IdSearchChunks::idsIn(qsizetype chunk) const
{
    return qBound<qsizetype>(0, m_ids.size() - chunk * maximumIds, maximumIds);
}

qint64 IdSearchChunks::pagesEnd(qsizetype chunk, qint64 matches, qint64 pageSize) const
{
    // The last chunk gets one page more, as next() does not cut it off at the total: 120 matches
    // in pages of 50 end at 170, so a page at 150 is guessed too.
    return chunk + 1 >= chunkCount() ? matches + pageSize : matches;
}

QList<IdSearchChunks::Guess> IdSearchChunks::guessesAfter(
    const IssueSearchPage &page, const SearchCursor &next, bool advanced, int count) const
{
    QList<Guess> guesses;
    if (page.tokenPaging || !page.maxResults || *page.maxResults <= 0 || (!advanced && !page.total))
        return guesses;
    const qint64 pageSize = *page.maxResults;
    qsizetype chunk = m_chunk;
    qint64 startAt = next.startAt;
    // The chunk's matches are those its pages report, or its ids before a page of it came in.
    qint64 end = pagesEnd(chunk, advanced ? idsIn(chunk) : *page.total, pageSize);
    while (guesses.size() < count) {
        // Steps first, because the page at next itself is not a guess.
        startAt += pageSize;
        if (startAt >= end) {
            if (chunk + 1 >= chunkCount())
                break;
            ++chunk;
            startAt = 0;
            end = pagesEnd(chunk, idsIn(chunk), pageSize);
        }
        guesses.append(Guess { chunk, SearchCursor { startAt, {} } });
    }
    return guesses;
}

QList<SearchCursor> IdSearchChunks::guessesAtStart(qint64 pageSize, int count) const
{
    QList<SearchCursor> guesses;
    if (pageSize <= 0)
        return guesses;
    const qint64 end = pagesEnd(m_chunk, idsIn(m_chunk), pageSize);
    for (qint64 startAt = pageSize; startAt < end && guesses.size() < count; startAt += pageSize)
        guesses.append(SearchCursor { startAt, {} });
    return guesses;
}

std::optional<SearchCursor> IdSearchChunks::next(
    const IssueSearchPage &page, const SearchCursor &requested) const
{
    const auto next = page.next(requested);
    if (next && !isLastChunk() && !page.tokenPaging && page.total && next->startAt >= *page.total)
        return std::nullopt;
    return next;
}

bool IdSearchChunks::advance(const IssueSearchPage &lastPage)
{
    if (isLastChunk())
        return false;
    // Must come before the chunk moves on, since idsIn() has to count the chunk just done.
    m_doneBefore += lastPage.total.value_or(idsIn(m_chunk));
    ++m_chunk;
    return true;
}

std::optional<std::pair<qint64, qint64>> IdSearchChunks::progress(
    const IssueSearchPage &page, const SearchCursor &requested) const
{
    if (chunkCount() <= 1)
        return page.progress(requested);
    if (page.tokenPaging || page.issues.isEmpty() || !page.startAt || !page.maxResults || !page.total
        || *page.startAt != requested.startAt)
        return std::nullopt;
    // Ids not yet searched count as matches. With 100 ids a chunk, 250 ids, 90 matches before and
    // 80 in the second chunk, the page at 50 of size 50 gives 170 of 220.
    const qint64 idsAfter = qMax<qint64>(0, m_ids.size() - (m_chunk + 1) * maximumIds);
    const qint64 done = m_doneBefore + qMin(requested.startAt + *page.maxResults, *page.total);
    const qint64 total = m_doneBefore + *page.total + idsAfter;
    if (done >= total)
        return std::nullopt;
    return std::make_pair(done, total);
}
