#pragma once

#include "IssueCollections/IssueOutlineFilters.h"
#include "Modules/Backlog/BacklogPresenterMode.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/SortDescriptor.h"

class Issue;

// Which issues a backlog shows and in which order: the fetch of its outline.
namespace BacklogFetch {

// The issues of the board's backlog or of the project, narrowed by every filter that is
// set (see IssueOutlineFilters). Of the issues being created only `inlineIssue`, the
// backlog's own inline row, is in, and it always passes the search text.
Predicate predicate(const BacklogPresenterMode &mode, const IssueOutlineFilters &filters,
    Issue *inlineIssue = nullptr);
// Sorted by the group, then the sort.
FetchRequest request(const BacklogPresenterMode &mode, const SortDescriptor &sort, const SortDescriptor &group,
    const IssueOutlineFilters &filters, Issue *inlineIssue = nullptr);
// The subtasks of every issue the backlog can show, in the sort's order; none that is
// still being created.
FetchRequest subtaskRequest(const BacklogPresenterMode &mode, const SortDescriptor &sort);

} // namespace BacklogFetch
