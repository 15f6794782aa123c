#include "Modules/Backlog/BacklogFetch.h"

#include "Conversion/QuickFilterPredicate.h"
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/User.h"

namespace BacklogFetch {

namespace {

QVariant object(ManagedObject *managedObject)
{
    return QVariant::fromValue(managedObject);
}

Predicate modePredicate(const BacklogPresenterMode &mode, const QString &prefix)
{
    if (mode.isBoard())
        return Predicate::fromFormat(QStringLiteral("ANY %1backlog = %@").arg(prefix), { object(mode.board()) });
    return Predicate::fromFormat(QStringLiteral("%1project == %@").arg(prefix), { object(mode.project()) });
}

} // namespace

Predicate predicate(const BacklogPresenterMode &mode, const Filters &filters, Issue *inlineIssue)
{
    // "!= true" rather than "== false" (the flag is never empty), which keeps SQLite on
    // the mode's index.
    const Predicate created = inlineIssue
        ? Predicate::fromFormat(QStringLiteral("(isBeingCreated != true OR self == %@)"), { object(inlineIssue) })
        : Predicate::fromFormat(QStringLiteral("isBeingCreated != true"));
    return Predicate::andPredicate({ modePredicate(mode, QString()), created, filterPredicate(filters) });
}

Predicate filterPredicate(const Filters &filters)
{
    QList<Predicate> parts;
    if (filters.sprints && !filters.sprints->isEmpty()) {
        QVariantList sprints;
        for (Sprint *sprint : *filters.sprints)
            sprints.append(object(sprint));
        parts.append(Predicate::fromFormat(QStringLiteral("sprint IN %@"), { QVariant(sprints) }));
    }
    if (filters.searchText && !filters.searchText->isEmpty()) {
        const QVariant text(*filters.searchText);
        parts.append(Predicate::fromFormat(
            QStringLiteral("(self.epic.name CONTAINS[cd] %@ OR self.summary CONTAINS[cd] %@ OR self.key "
                           "CONTAINS[cd] %@ OR self.assignee.displayName CONTAINS[cd] %@ OR isBeingCreated = 1 "
                           "OR ANY self.labels.name = %@)"),
            { text, text, text, text, text }));
    }
    if (filters.assignees && !filters.assignees->isEmpty())
        parts.append(Predicate::fromFormat(QStringLiteral("assignee.displayName IN %@"), { QVariant(*filters.assignees) }));
    parts.append(quickFilterPredicate(filters.quickFilters, filters.currentUser));
    return Predicate::andPredicate(parts);
}

FetchRequest request(const BacklogPresenterMode &mode, const SortDescriptor &sort, const SortDescriptor &group,
    const Filters &filters, Issue *inlineIssue)
{
    FetchRequest fetch(Issue::entityName());
    fetch.setPredicate(predicate(mode, filters, inlineIssue));
    fetch.setSortDescriptors({ group, sort });
    return fetch;
}

FetchRequest subtaskRequest(const BacklogPresenterMode &mode, const SortDescriptor &sort)
{
    FetchRequest fetch(Issue::entityName());
    fetch.setPredicate(Predicate::andPredicate(
        { Predicate::fromFormat(QStringLiteral("parent != nil AND isBeingCreated != true")),
            modePredicate(mode, QStringLiteral("parent.")) }));
    fetch.setSortDescriptors({ sort, SortDescriptor { QStringLiteral("id"), true } });
    return fetch;
}

} // namespace BacklogFetch
