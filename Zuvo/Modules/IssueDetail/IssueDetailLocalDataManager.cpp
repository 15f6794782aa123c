#include "Modules/IssueDetail/IssueDetailLocalDataManager.h"

#include <cstdio>

IssueDetailLocalDataManager::~IssueDetailLocalDataManager()
{
    std::printf("Deinit IssueDetailLocalDataManager\n");
}
