#pragma once

#include "Modules/KanbanColumn/IssueCardTableCellViewModel.h"

// The card view model of the backlog, search and issue-list rows, whose chips only wrap
// when a line is full.
class IssueTableCellViewModel final : public IssueCardTableCellViewModel
{
public:
    using IssueCardTableCellViewModel::IssueCardTableCellViewModel;

    bool startsNewLine(int) const override { return false; }
};
