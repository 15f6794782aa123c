#include "Modules/IssueDetail/IssueDetailLocalDataManager.h"

#include "Services/LogCategories.h"

IssueDetailLocalDataManager::~IssueDetailLocalDataManager()
{
    traceDeinit("IssueDetailLocalDataManager");
}
