#pragma once

#include "Operations/IssueSearchPage.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The search of an issue fetch by ids, in chunks of at most maximumIds ids: one query
// per chunk ("id IN (...)" and the ordering), whose pages are read before the next
// chunk's query is sent. A site refuses or stalls on requests much larger than a chunk,
// and a board may hold tens of thousands of issues.
class IdSearchChunks
{
public:
    static constexpr qsizetype maximumIds = 1000;

    IdSearchChunks() = default;
    // The ids as they stand (no sorting, duplicates kept); ordering follows the list,
    // e.g. " ORDER BY Rank ASC".
    IdSearchChunks(const QList<qint64> &ids, const QString &ordering);

    bool isEmpty() const { return m_ids.isEmpty(); }
    qsizetype chunkCount() const;
    bool isLastChunk() const { return m_chunk + 1 >= chunkCount(); }
    qsizetype chunk() const { return m_chunk; }
    // The query of the current chunk, or of the given one.
    QString query() const { return query(m_chunk); }
    QString query(qsizetype chunk) const;

    // The pages after next, at most count of them, guessed from this page (same page size)
    // so that they can be asked for early: on in the current chunk, then in the chunks that
    // follow, whose lengths are guessed from their ids. `next` is in the current chunk;
    // `advanced` tells that the current chunk began with it (its length is then guessed from
    // its ids too). Nothing when they cannot be guessed or no page follows. The answers
    // decide in the end: see next().
    struct Guess
    {
        qsizetype chunk = 0;
        SearchCursor cursor;
    };
    QList<Guess> guessesAfter(const IssueSearchPage &page, const SearchCursor &next, bool advanced, int count) const;
    // The pages after the current chunk's first, at most count of them, guessed before any
    // answer tells the page size: pages of pageSize issues, up to the chunk's ids (the last
    // chunk's empty page included).
    QList<SearchCursor> guessesAtStart(qint64 pageSize, int count) const;

    // Where to read on after a page of the current chunk: its next page, or nothing when
    // the chunk is done. A chunk before the last is done once the page reaches the
    // number of matches it reports; the last one reads on to its empty page.
    std::optional<SearchCursor> next(const IssueSearchPage &page, const SearchCursor &requested) const;
    // Moves on to the next chunk, counting the one left as done with the matches its
    // last page reported. False after the last chunk.
    bool advance(const IssueSearchPage &lastPage);

    // (done, total) over every chunk after a page that more issues follow. With one
    // chunk this is the page's own progress.
    std::optional<std::pair<qint64, qint64>> progress(
        const IssueSearchPage &page, const SearchCursor &requested) const;

private:
    qsizetype idsIn(qsizetype chunk) const;
    // Where a chunk's pages end, given its matches: the last chunk reads on to its empty
    // page, one page past them.
    qint64 pagesEnd(qsizetype chunk, qint64 matches, qint64 pageSize) const;

    QList<qint64> m_ids;
    QString m_ordering;
    qsizetype m_chunk = 0;
    qint64 m_doneBefore = 0; // matches of the chunks already read
    // The last query written: every page of a chunk sends the same thousand ids.
    mutable qsizetype m_queryChunk = -1;
    mutable QString m_query;
};
