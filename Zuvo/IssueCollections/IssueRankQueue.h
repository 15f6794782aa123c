#pragma once

#include "Persistence/ManagedObject.h"

#include <QList>

#include <functional>
#include <optional>

class Issue;
class ManagedObjectContext;

// A rank request that waits for the one before it to be answered: its issues and its
// anchor (the issue to rank them before, or after) kept by object id, so that one that
// has left the store, or is an issue still being created, drops out when it is sent.
struct IssueRankRequest
{
    QList<ObjectId> issues;
    std::optional<ObjectId> before;
    std::optional<ObjectId> after;

    static IssueRankRequest of(const QList<Issue *> &issues, Issue *before, Issue *after);

    struct Resolved
    {
        QList<Issue *> issues;
        Issue *before = nullptr;
        Issue *after = nullptr;
    };
    // None when no issue, or no anchor, is left to rank.
    std::optional<Resolved> resolve(ManagedObjectContext &context) const;
};

// The rank requests of a drop, sent one at a time: each ranks against the place the one
// before it gave, so it waits for that answer. The board's columns and the backlog rank so.
class IssueRankQueue
{
public:
    void append(const IssueRankRequest &request) { m_requests.append(request); }
    // Sends what waits while no request is in flight: `send` gets each request whose issues
    // and anchor are still in the store, and answers whether a report of it will come (none:
    // the next is sent at once). Without a context nothing is left to send.
    void sendNext(ManagedObjectContext *context, const std::function<bool(const IssueRankRequest::Resolved &)> &send);
    // The request in flight was ranked; the caller sends the next.
    void didAnswer() { m_inFlight = false; }
    // The request in flight failed: those waiting would rank against places the server never
    // took. They are let go, and returned.
    QList<IssueRankRequest> didFail();
    void clear() { m_requests.clear(); }

private:
    QList<IssueRankRequest> m_requests;
    bool m_inFlight = false;
};
