#pragma once

#include <QList>
#include <QString>

class Issue;

// Where issues dropped into a section of the backlog go: their neighbours, their new local
// ranks and the rank requests that put them there on the server, in the order of the drag.
// The neighbours are the issues of the section around the drop position that are not
// dropped themselves (nor the issue being created inline), so that no issue is ranked
// against itself. The requests go one after the other: the first against the neighbour
// below the drop (before it) or, at the end of the section, the one above it (after it);
// each later one after the last issue of the request before. With no neighbour at all (a
// section that holds only the dropped issues) the first dropped issue stays where the
// server has it and the others are ranked after it; a single issue is not ranked.
class BacklogDropPlan
{
public:
    // What one rank request carries: issues in order, and one anchor.
    struct RankRequest
    {
        QList<Issue *> issues;
        Issue *before = nullptr;
        Issue *after = nullptr;
    };

    // The most issues the server ranks in one request.
    static constexpr int maximumIssuesPerRequest = 50;

    // `sectionIssues` as the section shows them, the dropped issues at their old places
    // included; `childIndex` the position before which the issues go, negative for a drop
    // onto the section row itself, which puts them at the section's end.
    BacklogDropPlan(const QList<Issue *> &sectionIssues, const QList<Issue *> &dropped, int childIndex);

    Issue *previous() const { return m_previous; }
    Issue *next() const { return m_next; }
    // The dropped issues' new ranks, in drag order, ascending between the neighbours.
    const QStringList &ranks() const { return m_ranks; }
    const QList<RankRequest> &requests() const { return m_requests; }

private:
    Issue *m_previous = nullptr;
    Issue *m_next = nullptr;
    QStringList m_ranks;
    QList<RankRequest> m_requests;
};
