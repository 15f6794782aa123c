// The readers of issues and sprints, which the search and sprint fetches use.
#include "Operations/ImportReaders.h"

#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Operations/IssueSearchPage.h"
#include "Persistence/ManagedObjectContext.h"

namespace ImportReaders {

Imported<Issue> searchPageIssues(
    const IssueSearchPage &page, const QString &rankCustomFieldKey, ManagedObjectContext &context)
{
    auto imported = Issue::parseDetailedJSON(page.issues, page.sprintKey, rankCustomFieldKey, context, &page.reading);
    if (!imported)
        context.rollback();
    return imported;
}

Imported<Sprint> sprints(const QJsonArray &sprints, ManagedObjectContext &context)
{
    return Sprint::parseJSON(sprints, context);
}

} // namespace ImportReaders
