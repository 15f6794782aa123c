#pragma once

// What the benchmarks of a local search beside a plain SQLite LIKE scan of the same rows
// share: the scan's statement, its run over every row and column, and the counters of both.

#include <QString>
#include <QtGlobal>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace LikeScan {

inline sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        qFatal("plain query: %s", sqlite3_errmsg(db));
    return statement;
}

// Every column of every row of the statement, as the fetch reads them, with the pattern
// bound to its first parameter; the rows' count.
inline int stepAll(sqlite3_stmt *statement, const QString &pattern)
{
    sqlite3_reset(statement);
    const QByteArray bytes = pattern.toUtf8();
    sqlite3_bind_text(statement, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        ++rows;
    }
    return rows;
}

// "fetch_ms" the search's side, "like_ms" the scan's, "times_like" the one over the other.
inline void report(benchmark::State &state, qint64 fetchNs, qint64 likeNs, int rows, int likeRows)
{
    const double n = double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["like_rows"] = likeRows; // LIKE folds ASCII case only
    state.counters["fetch_ms"] = double(fetchNs) / 1e6 / n;
    state.counters["like_ms"] = double(likeNs) / 1e6 / n;
    state.counters["times_like"] = likeNs > 0 ? double(fetchNs) / double(likeNs) : 0;
}

} // namespace LikeScan
