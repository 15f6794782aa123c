#pragma once

#include "Persistence/Predicate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QuickFilter;
class Sprint;
class User;

// The quick-filter bar's part of what an outline of issues (the backlog, an issue list, the
// search results) shows, read at the time of a fetch.
struct IssueOutlineFilters
{
    std::optional<QString> searchText;
    QList<QuickFilter *> quickFilters;
    std::optional<QList<Sprint *>> sprints;
    // Display names.
    std::optional<QStringList> assignees;
    // The signed-in user, or none: the quick filters' conditions on the user then match
    // nobody, and their others still narrow.
    User *currentUser = nullptr;

    // What the filters that are set ask of an issue: the sprints, the search text (epic
    // name, summary, key and assignee name anywhere, without case or accents; a label only
    // by its whole name), the assignees and the quick filters. The issue being created
    // inline always passes the search text. A quick filter whose query does not read is
    // left out, and logged.
    Predicate predicate() const;
};
