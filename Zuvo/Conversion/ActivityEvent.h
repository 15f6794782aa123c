#pragma once

#include <QString>

#include <optional>

// One entry of the server's activity stream, as read from the feed.
struct ActivityEvent
{
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> authorName;
    std::optional<QString> authorEmail;
    std::optional<QString> authorUsername;
    std::optional<QString> authorAvatar;
    std::optional<QString> published;     // the timestamp as the feed writes it
    std::optional<QString> objectTitle;   // the issue key
    std::optional<QString> objectSummary;
    std::optional<QString> activity;      // last path segment of the verb

    bool operator==(const ActivityEvent &) const = default;
};
