/*
 * Defines the interactor's destructor, which traces that the object goes.
 */
#include "Modules/NewIssueTableCell/NewIssueTableCellInteractor.h"

#include "Services/LogCategories.h"

NewIssueTableCellInteractor::~NewIssueTableCellInteractor()
{
    traceDeinit("NewIssueTableCellInteractor");
}
