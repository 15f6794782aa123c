/*
 * Defines the remote data manager's destructor, which traces that the object goes.
 */
#include "Modules/NewIssueTableCell/NewIssueTableCellRemoteDataManager.h"

#include "Services/LogCategories.h"

NewIssueTableCellRemoteDataManager::~NewIssueTableCellRemoteDataManager()
{
    traceDeinit("NewIssueTableCellRemoteDataManager");
}
