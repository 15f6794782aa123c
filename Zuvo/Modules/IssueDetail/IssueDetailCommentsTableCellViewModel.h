#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class ZuvoComment;

// The comments row: the issue's comments in order (none before an issue is shown) and the
// site, against which the comments' relative addresses resolve.
class IssueDetailCommentsTableCellViewModel
{
public:
    IssueDetailCommentsTableCellViewModel(std::optional<QList<ZuvoComment *>> comments, std::optional<QString> hostname)
        : comments(std::move(comments)), hostname(std::move(hostname))
    {
    }

    std::optional<QList<ZuvoComment *>> comments;
    std::optional<QString> hostname;

    std::optional<QUrl> baseURL() const;
};
