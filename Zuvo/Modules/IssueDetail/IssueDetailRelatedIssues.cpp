/*
 * Derives the lists of related issues from one issue, keeping no state of its own. The sub-task
 * list and its count share one filter, so the number matches the length of the list. Links of both
 * directions are gathered into groups by their wording. Both kinds of list are sorted with
 * keyOrder, so their order does not depend on how the issue's sets iterate.
 */
#include "Modules/IssueDetail/IssueDetailRelatedIssues.h"

#include "Model/Issue.h"
#include "Model/IssueLink.h"
#include "Model/IssueLinkType.h"
#include "Model/Status.h"

#include <QMap>

#include <algorithm>

namespace IssueDetailRelatedIssues {

namespace {

bool keyOrder(const Issue *a, const Issue *b)
{
    // Numbers within the key compare as numbers: ZUV-9 before ZUV-10.
    const QString first = a->key();
    const QString second = b->key();
    const qsizetype dashA = first.lastIndexOf(u'-');
    const qsizetype dashB = second.lastIndexOf(u'-');
    // Numbers decide only when the text before the last dash matches; ZUV-9 and ABC-10 fall
    // through to the plain text comparison, which puts ABC-10 first.
    if (dashA > 0 && dashB > 0 && first.left(dashA) == second.left(dashB)) {
        bool okA = false;
        bool okB = false;
        const qint64 numberA = first.mid(dashA + 1).toLongLong(&okA);
        const qint64 numberB = second.mid(dashB + 1).toLongLong(&okB);
        if (okA && okB && numberA != numberB)
            return numberA < numberB;
    }
    if (first != second)
        return first < second;
    return a->id() < b->id();
}

bool existsOnTheSite(const Issue *subtask)
{
    return subtask && !subtask->isBeingCreated();
}

} // namespace

QList<Issue *> subtasks(const Issue *issue)
{
    if (!issue)
        return {};
    QList<Issue *> shown;
    for (Issue *subtask : issue->subtasks())
        if (existsOnTheSite(subtask))
            shown.append(subtask);
    std::sort(shown.begin(), shown.end(), keyOrder);
    // Being stable, this sort keeps the key order within a status: ZUV-3 with status 5, ZUV-9 and
    // ZUV-10 with status 1 come out as ZUV-9, ZUV-10, ZUV-3.
    std::stable_sort(shown.begin(), shown.end(), [](const Issue *a, const Issue *b) {
        return (a->status() ? a->status()->id() : 0) < (b->status() ? b->status()->id() : 0);
    });
    return shown;
}

int subtaskCount(const Issue *issue)
{
    if (!issue)
        return 0;
    const QSet<Issue *> all = issue->subtasks();
    return int(std::count_if(all.cbegin(), all.cend(), existsOnTheSite));
}

QList<LinkGroup> linkGroups(const Issue *issue)
{
    if (!issue)
        return {};
    QMap<QString, QList<Issue *>> groups;
    for (const IssueLink *link : issue->issueLinksOutward()) {
        if (!link || !link->destination())
            continue;
        groups[link->type() ? link->type()->outward() : QString()].append(link->destination());
    }
    for (const IssueLink *link : issue->issueLinksInward()) {
        if (!link || !link->source())
            continue;
        // A type worded the same both ways puts its inward links into the group its outward links
        // use.
        groups[link->type() ? link->type()->inward() : QString()].append(link->source());
    }
    QList<LinkGroup> result;
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        QList<Issue *> issues = group.value();
        std::sort(issues.begin(), issues.end(), keyOrder);
        // std::unique drops only neighbouring repeats, so the sort must come first; an issue
        // linked twice under one wording is then listed once.
        issues.erase(std::unique(issues.begin(), issues.end()), issues.end());
        result.append({ group.key(), issues });
    }
    return result;
}

} // namespace IssueDetailRelatedIssues
