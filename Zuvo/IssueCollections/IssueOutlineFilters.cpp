/*
 * Builds one predicate from the quick-filter bar's settings. Each filter that is set adds a part,
 * and the parts are joined with AND, so an issue must meet them all. A filter that is none and one
 * that is empty both add nothing.
 */
#include "IssueCollections/IssueOutlineFilters.h"

#include "Conversion/QuickFilterPredicate.h"
#include "Model/Sprint.h"
#include "Model/User.h"

Predicate IssueOutlineFilters::predicate() const
{
    QList<Predicate> parts;
    if (sprints && !sprints->isEmpty()) {
        QVariantList chosen;
        // Each sprint is wrapped as a ManagedObject pointer, so the variant holds the base type
        // and not Sprint.
        for (Sprint *sprint : *sprints)
            chosen.append(QVariant::fromValue<ManagedObject *>(sprint));
        parts.append(Predicate::fromFormat(QStringLiteral("sprint IN %@"), { QVariant(chosen) }));
    }
    if (searchText && !searchText->isEmpty()) {
        const QVariant text(*searchText);
        // Values are bound by position: the five %@ need five arguments, so a new condition needs
        // its own entry in the list. The brackets keep the OR group whole when it is joined with
        // the other parts.
        parts.append(Predicate::fromFormat(
            QStringLiteral("(self.epic.name CONTAINS[cd] %@ OR self.summary CONTAINS[cd] %@ OR self.key "
                           "CONTAINS[cd] %@ OR self.assignee.displayName CONTAINS[cd] %@ OR isBeingCreated = 1 "
                           "OR ANY self.labels.name = %@)"),
            { text, text, text, text, text }));
    }
    if (assignees && !assignees->isEmpty())
        parts.append(Predicate::fromFormat(QStringLiteral("assignee.displayName IN %@"), { QVariant(*assignees) }));
    // Added without a check here, so it is up to quickFilterPredicate() to answer for an empty
    // list of quick filters.
    parts.append(quickFilterPredicate(quickFilters, currentUser));
    return Predicate::andPredicate(parts);
}
