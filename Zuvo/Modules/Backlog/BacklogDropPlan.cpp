/*
 * Computes the whole plan in the constructor: the nearest usable neighbours, then a rank for each
 * dropped issue between them, then the requests in batches. No issue is changed here; the results
 * wait in the members for the caller to apply. An empty drop leaves them all empty.
 */
#include "Modules/Backlog/BacklogDropPlan.h"

#include "Model/Issue.h"
#include "Model/LexoRank.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<QString> rankOf(const Issue *issue)
{
    const QString rank = issue ? issue->lexoRank() : QString();
    return rank.isEmpty() ? std::nullopt : std::optional<QString>(rank);
}

} // namespace

BacklogDropPlan::BacklogDropPlan(const QList<Issue *> &sectionIssues, const QList<Issue *> &dropped, int childIndex)
{
    if (dropped.isEmpty())
        return;
    const int count = int(sectionIssues.size());
    // With 5 issues, both -1 and 9 give 5, the end.
    const int at = childIndex < 0 ? count : std::min(childIndex, count);
    const auto isAnchor = [&dropped](Issue *issue) {
        return issue && !issue->isBeingCreated() && !dropped.contains(issue);
    };
    for (int i = at - 1; i >= 0 && !m_previous; --i) {
        if (isAnchor(sectionIssues.at(i)))
            m_previous = sectionIssues.at(i);
    }
    for (int i = at; i < count && !m_next; ++i) {
        if (isAnchor(sectionIssues.at(i)))
            m_next = sectionIssues.at(i);
    }

    const LexoRank lexoRank;
    QList<Issue *> ranked = dropped;
    std::optional<QString> lower = rankOf(m_previous);
    const std::optional<QString> upper = rankOf(m_next);
    if (!m_previous && !m_next) {
        // The first keeps its place; the rest follow it.
        m_ranks.append(dropped.first()->lexoRank());
        // The first issue has its entry in the ranks, so that they match the dropped issues index
        // by index, but it is left out of the requests.
        lower = rankOf(dropped.first());
        ranked.removeFirst();
    }
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        const QString rank = lexoRank.insert(lower, upper);
        m_ranks.append(rank);
        lower = rank;
    }

    Issue *before = m_next;
    Issue *after = m_next ? nullptr : (m_previous ? m_previous : dropped.first());
    // 120 issues go as 50, 50 and 20; the second request is anchored after the 50th issue, the
    // third after the 100th.
    for (qsizetype start = 0; start < ranked.size(); start += maximumIssuesPerRequest) {
        RankRequest request;
        request.issues = ranked.mid(start, maximumIssuesPerRequest);
        request.before = before;
        request.after = after;
        m_requests.append(request);
        // Each later request goes right after the one before it.
        before = nullptr;
        after = request.issues.last();
    }
}
