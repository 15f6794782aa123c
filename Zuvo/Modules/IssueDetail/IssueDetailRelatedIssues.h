#pragma once

#include <QList>
#include <QString>

class Issue;

// The issues that the sub-task, parent and link rows show, in the order they show them.
namespace IssueDetailRelatedIssues {

// The sub-tasks that exist on the site (not the one being created), by status id (none
// counts as 0), then by key.
QList<Issue *> subtasks(const Issue *issue);
// How many those are: the count that the delete confirmation names and that decides
// whether the sub-task row shows.
int subtaskCount(const Issue *issue);

// One group of links: the wording of the link type as read from this issue ("blocks" for
// the links it makes, "is blocked by" for those it receives) and the issues at the other
// end.
struct LinkGroup
{
    QString title;
    QList<Issue *> issues;
};

// Groups by wording, ordered by wording; within a group the issues by key. A link whose
// other end is missing is left out; a type without that wording gives an empty title.
QList<LinkGroup> linkGroups(const Issue *issue);

} // namespace IssueDetailRelatedIssues
