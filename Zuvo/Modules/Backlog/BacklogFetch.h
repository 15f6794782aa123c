#pragma once

#include "Modules/Backlog/BacklogPresenterMode.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/SortDescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Issue;
class QuickFilter;
class Sprint;
class User;

// Which issues a backlog shows and in which order: the fetch of its outline.
namespace BacklogFetch {

// The quick-filter bar's part, read at the time of a fetch.
struct Filters
{
    std::optional<QString> searchText;
    QList<QuickFilter *> quickFilters;
    std::optional<QList<Sprint *>> sprints;
    // Display names.
    std::optional<QStringList> assignees;
    // The signed-in user, or none: the quick filters' conditions on the user then match
    // nobody, and their others still narrow.
    User *currentUser = nullptr;
};

// The quick-filter bar's part alone: the sprints, the search text, the assignees and the
// quick filters (see predicate()).
Predicate filterPredicate(const Filters &filters);

// The issues of the board's backlog or of the project, narrowed by every filter that is
// set: the sprints, the search text (epic name, summary, key and assignee name anywhere,
// without case or accents; a label only by its whole name), the assignees and the quick
// filters. Of the issues being created only `inlineIssue`, the backlog's own inline row, is
// in, and it always passes the search text. A quick filter whose query does not read is
// left out, and logged.
Predicate predicate(const BacklogPresenterMode &mode, const Filters &filters, Issue *inlineIssue = nullptr);
// Sorted by the group, then the sort.
FetchRequest request(const BacklogPresenterMode &mode, const SortDescriptor &sort, const SortDescriptor &group,
    const Filters &filters, Issue *inlineIssue = nullptr);
// The subtasks of every issue the backlog can show, in the sort's order; none that is
// still being created.
FetchRequest subtaskRequest(const BacklogPresenterMode &mode, const SortDescriptor &sort);

} // namespace BacklogFetch
