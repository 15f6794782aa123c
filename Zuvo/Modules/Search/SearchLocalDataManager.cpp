/*
 * Marks issues as search results by setting flags on them in the main context; the rows are then
 * fetched by those flags. Text and query searches each build a predicate and mark what it matches,
 * while the server's issues are marked by id and numbered in the order given. Marking never unsets
 * a flag, so clearPreviousSearch() has to run before a new search marks anything.
 */
#include "Modules/Search/SearchLocalDataManager.h"

#include "Conversion/Query.h"
#include "IssueCollections/IssueActions.h"
#include "Model/Issue.h"
#include "Model/User.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"
#include "Services/ContextSaveBlocks.h"
#include "Services/LogCategories.h"

QString SearchLocalDataManager::textSearchFormat()
{
    return QStringLiteral("(self.epic.name CONTAINS[cd] %@ OR self.summary CONTAINS[cd] %@ OR self.key CONTAINS[cd] %@ "
                          "OR self.assignee.displayName CONTAINS[cd] %@)");
}

SearchLocalDataManager::~SearchLocalDataManager()
{
    traceDeinit("SearchLocalDataManager");
}

// Drops both flags in one pass over the issues that carry either. If the fetch fails, the flags
// stay as they were.
void SearchLocalDataManager::clearPreviousSearch()
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return;
    FetchRequest request = Issue::fetchRequest();
    request.setPredicate(Predicate::fromFormat(QStringLiteral("isRemoteSearchResult = 1 OR isLocalSearchResult = 1")));
    const auto flagged = context->fetch<Issue>(request);
    if (!flagged.ok())
        return;
    for (Issue *issue : flagged.value()) {
        issue->setIsRemoteSearchResult(false);
        issue->setIsLocalSearchResult(false);
    }
    saveContextLater(context);
}

std::optional<QList<Issue *>> SearchLocalDataManager::search(const QString &text)
{
    // The format has four placeholders and each takes its own argument, so the text is passed four
    // times. A clause added to the format needs one more here.
    return markLocalResults(Predicate::fromFormat(textSearchFormat(), {text, text, text, text}));
}

std::optional<QList<Issue *>> SearchLocalDataManager::search(const QString &query, User *currentUser)
{
    const auto predicate = queryPredicate(query, currentUser);
    // Two cases end here: a query that does not read, which is logged, and one that reads but
    // yields no predicate, which is not.
    if (!predicate.ok() || !predicate.value()) {
        if (!predicate.ok())
            qCWarning(lcScreens) << "The search's query does not read:" << predicate.error().message;
        return std::nullopt;
    }
    return markLocalResults(*predicate.value());
}

// Shared by both searches. No value means that the context was missing or the fetch failed; an
// empty list means that nothing matched.
std::optional<QList<Issue *>> SearchLocalDataManager::markLocalResults(const Predicate &predicate)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return std::nullopt;
    FetchRequest request = Issue::fetchRequest();
    // An issue still being created is no result: it is the form's, not the site's.
    request.setPredicate(
        Predicate::andPredicate({ predicate, Predicate::fromFormat(QStringLiteral("isBeingCreated == false")) }));
    const auto found = context->fetch<Issue>(request);
    if (!found.ok())
        return std::nullopt;
    for (Issue *issue : found.value())
        issue->setIsLocalSearchResult(true);
    saveContextLater(context);
    return found.value();
}

QList<Issue *> SearchLocalDataManager::markRemoteResults(const QList<ObjectId> &issueIds)
{
    QList<Issue *> issues;
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return issues;
    // An id that does not lead to an Issue in this context is skipped.
    for (const ObjectId &id : issueIds)
        if (auto *issue = dynamic_cast<Issue *>(context->existingObject(id)))
            issues.append(issue);
    // Numbered after the skipping, so there are no gaps: of three ids whose second is missing, the
    // first gets 0 and the third gets 1. The number keeps the server's order for sorting.
    for (qsizetype i = 0; i < issues.size(); ++i) {
        issues[i]->setSearchOrder(i);
        issues[i]->setIsRemoteSearchResult(true);
    }
    saveContextLater(context);
    return issues;
}

void SearchLocalDataManager::deleteIssue(Issue *issue)
{
    IssueActions::removeDeletedIssue(mainManagedObjectContext(), issue);
}
