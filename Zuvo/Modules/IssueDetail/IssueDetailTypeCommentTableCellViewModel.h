#pragma once

#include <QString>

#include <optional>

// The text typed into the new-comment box; none until the user typed (an emptied box
// holds the empty text).
class IssueDetailTypeCommentTableCellViewModel
{
public:
    std::optional<QString> currentlyTypedComment;
};
