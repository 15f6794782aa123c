// The readers of issues and sprints, which the search and sprint fetches use.
#include "ImportReaders.h"

#include "Issue.h"
#include "Sprint.h"

namespace ImportReaders {

Imported<Issue> detailedIssues(const QJsonArray &issues, const QString &sprintCustomFieldKey,
    const QString &rankCustomFieldKey, ManagedObjectContext &context)
{
    return Issue::parseDetailedJSON(issues, sprintCustomFieldKey, rankCustomFieldKey, context);
}

Imported<Sprint> sprints(const QJsonArray &sprints, ManagedObjectContext &context)
{
    return Sprint::parseJSON(sprints, context);
}

} // namespace ImportReaders
