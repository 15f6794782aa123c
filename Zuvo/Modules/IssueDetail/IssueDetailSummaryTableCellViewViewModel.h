#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the summary row shows: the summary (the pending edit when there is one), the key,
// the assignee's avatar and name, and the issue type's icon.
struct IssueDetailSummaryTableCellViewViewModel
{
    std::optional<QString> summary;
    std::optional<QString> issueKey;
    std::optional<QUrl> assigneeURL;
    std::optional<QString> assigneeName;
    std::optional<QUrl> issueTypeURL;
};
