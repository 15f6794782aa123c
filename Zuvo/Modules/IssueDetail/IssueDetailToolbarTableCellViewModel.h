#pragma once

#include <QString>

#include <optional>

// What the toolbar row shows: the status and whether the issue is flagged and watched
// (absent without an issue), and whether it may open in a window of its own.
struct IssueDetailToolbarTableCellViewModel
{
    std::optional<QString> statusName;
    std::optional<bool> isFlagged;
    std::optional<bool> isWatching;
    bool isWindowable = false;
};
