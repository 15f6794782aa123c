#include "Modules/NewIssueTableCell/NewIssueTableCellInteractor.h"

#include <cstdio>

NewIssueTableCellInteractor::~NewIssueTableCellInteractor()
{
    std::printf("Deinit NewIssueTableCellInteractor\n");
}
