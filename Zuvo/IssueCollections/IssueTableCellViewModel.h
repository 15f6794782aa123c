#pragma once

#include "IssueCollections/IssueCardTableCellViewModel.h"

// What one issue row of the backlog, the issue lists and the search results shows: the
// board card's content, with its chips on one flowing line that never breaks by kind.
class IssueTableCellViewModel final : public IssueCardTableCellViewModel
{
public:
    using IssueCardTableCellViewModel::IssueCardTableCellViewModel;

    bool startsNewLine(int) const override { return false; }
};
