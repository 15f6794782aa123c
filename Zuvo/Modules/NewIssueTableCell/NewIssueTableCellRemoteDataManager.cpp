#include "Modules/NewIssueTableCell/NewIssueTableCellRemoteDataManager.h"

#include <cstdio>

NewIssueTableCellRemoteDataManager::~NewIssueTableCellRemoteDataManager()
{
    std::printf("Deinit NewIssueTableCellRemoteDataManager\n");
}
