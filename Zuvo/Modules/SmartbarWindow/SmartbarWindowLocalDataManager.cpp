/*
 * Turns the typed prefix into a fetch on the caller's context and folds a failed fetch and an
 * empty one into the same "none", on which the interactor turns to the server.
 */
#include "Modules/SmartbarWindow/SmartbarWindowLocalDataManager.h"

#include "Model/Issue.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"
#include "Services/LogCategories.h"

SmartbarWindowLocalDataManager::~SmartbarWindowLocalDataManager()
{
    traceDeinit("SmartbarWindowLocalDataManager");
}

std::optional<QList<Issue *>> SmartbarWindowLocalDataManager::fetchIssues(
    const QString &keyPrefix, ManagedObjectContext &context)
{
    FetchRequest request = Issue::fetchRequest();
    // [c] makes the match ignore case, so "ab" also finds "AB-1".
    request.setPredicate(Predicate::fromFormat(QStringLiteral("key BEGINSWITH[c] %@"), {keyPrefix}));
    request.setSortDescriptors({SortDescriptor{QStringLiteral("id"), true}});
    const auto found = context.fetch<Issue>(request);
    if (!found.ok() || found.value().isEmpty())
        return std::nullopt;
    return found.value();
}
