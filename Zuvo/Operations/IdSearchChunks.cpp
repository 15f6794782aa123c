#include "Operations/IdSearchChunks.h"

#include "Operations/JqlText.h"

IdSearchChunks::IdSearchChunks(const QList<qint64> &ids, const QString &ordering)
    : m_ids(ids)
    , m_ordering(ordering)
{ }

qsizetype IdSearchChunks::chunkCount() const
{
    return (m_ids.size() + maximumIds - 1) / maximumIds;
}

QString IdSearchChunks::query(qsizetype chunk) const
{
    return JqlText::idList(m_ids.mid(chunk * maximumIds, maximumIds)) + m_ordering;
}

std::optional<SearchCursor> IdSearchChunks::guessAfter(const IssueSearchPage &page, const SearchCursor &next) const
{
    if (page.tokenPaging || !page.maxResults || *page.maxResults <= 0 || !page.total)
        return std::nullopt;
    const qint64 startAt = next.startAt + *page.maxResults;
    // The last chunk reads on to its empty page, one page past its total.
    const qint64 end = isLastChunk() ? *page.total + *page.maxResults : *page.total;
    if (startAt >= end)
        return std::nullopt;
    return SearchCursor { startAt, {} };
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
    const qint64 chunkSize = qMin<qint64>(maximumIds, m_ids.size() - m_chunk * maximumIds);
    m_doneBefore += lastPage.total.value_or(chunkSize);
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
    const qint64 idsAfter = qMax<qint64>(0, m_ids.size() - (m_chunk + 1) * maximumIds);
    const qint64 done = m_doneBefore + qMin(requested.startAt + *page.maxResults, *page.total);
    const qint64 total = m_doneBefore + *page.total + idsAfter;
    if (done >= total)
        return std::nullopt;
    return std::make_pair(done, total);
}
