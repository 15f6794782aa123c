/*
 * Builds the predicates and fetch requests for a mode that is either a board or a project. The
 * outline and its subtasks share the clause for the mode; the subtask request puts a prefix before
 * the key path, so that the same test is made on the parent.
 */
#include "Modules/Backlog/BacklogFetch.h"

#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/Project.h"

namespace BacklogFetch {

namespace {

QVariant object(ManagedObject *managedObject)
{
    return QVariant::fromValue(managedObject);
}

Predicate modePredicate(const BacklogPresenterMode &mode, const QString &prefix)
{
    // ANY, because an issue can be in the backlogs of several boards. The prefix "parent." turns
    // the path into "parent.backlog".
    if (mode.isBoard())
        return Predicate::fromFormat(QStringLiteral("ANY %1backlog = %@").arg(prefix), { object(mode.board()) });
    return Predicate::fromFormat(QStringLiteral("%1project == %@").arg(prefix), { object(mode.project()) });
}

} // namespace

Predicate predicate(const BacklogPresenterMode &mode, const IssueOutlineFilters &filters, Issue *inlineIssue)
{
    // "!= true" rather than "== false" (the flag is never empty), which keeps SQLite on
    // the mode's index.
    const Predicate created = inlineIssue
        ? Predicate::fromFormat(QStringLiteral("(isBeingCreated != true OR self == %@)"), { object(inlineIssue) })
        : Predicate::fromFormat(QStringLiteral("isBeingCreated != true"));
    return Predicate::andPredicate({ modePredicate(mode, QString()), created, filters.predicate() });
}

FetchRequest request(const BacklogPresenterMode &mode, const SortDescriptor &sort, const SortDescriptor &group,
    const IssueOutlineFilters &filters, Issue *inlineIssue)
{
    FetchRequest fetch(Issue::entityName());
    fetch.setPredicate(predicate(mode, filters, inlineIssue));
    // The group comes first so that the issues of one group lie together.
    fetch.setSortDescriptors({ group, sort });
    return fetch;
}

FetchRequest subtaskRequest(const BacklogPresenterMode &mode, const SortDescriptor &sort)
{
    FetchRequest fetch(Issue::entityName());
    // The filters play no part here: the parent's place alone decides.
    fetch.setPredicate(Predicate::andPredicate(
        { Predicate::fromFormat(QStringLiteral("parent != nil AND isBeingCreated != true")),
            modePredicate(mode, QStringLiteral("parent.")) }));
    // The id breaks ties, so that equal subtasks keep a steady order.
    fetch.setSortDescriptors({ sort, SortDescriptor { QStringLiteral("id"), true } });
    return fetch;
}

} // namespace BacklogFetch
