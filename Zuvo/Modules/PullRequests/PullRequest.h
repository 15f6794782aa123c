#pragma once

#include <QList>
#include <QString>

// One pull request of the site's development information about an issue, its texts as
// the site sent them.
struct PullRequest
{
    QString id;
    QString name;
    QString status;
    QString url;
    // Kept as it came; never read.
    QString lastUpdate;

    bool operator==(const PullRequest &) const = default;
};

// What the pull-request panel shows: a spinner until every kind of host has answered,
// then the pull requests of all of them, or a text that there are none.
struct AllPullRequests
{
    enum class State { notReady, none, list };

    State state = State::notReady;
    QList<PullRequest> pullRequests;

    static AllPullRequests notReady() { return {}; }
    static AllPullRequests none() { return { State::none, {} }; }
    static AllPullRequests list(QList<PullRequest> pullRequests)
    {
        return { State::list, std::move(pullRequests) };
    }

    bool operator==(const AllPullRequests &) const = default;
};
