/*
 * Holds rank requests by object id until their turn and turns them into live issues just before
 * sending. m_inFlight is the gate: sendNext() closes it, and didAnswer(), didFail() or a `send`
 * that answers false opens it. Opening it sends nothing by itself, so sendNext() has to be called
 * again after an answer.
 */
#include "IssueCollections/IssueRankQueue.h"

#include "Model/Issue.h"
#include "Persistence/ManagedObjectContext.h"

#include <utility>

IssueRankRequest IssueRankRequest::of(const QList<Issue *> &issues, Issue *before, Issue *after)
{
    IssueRankRequest request;
    for (Issue *issue : issues)
        request.issues.append(issue->objectID());
    if (before)
        request.before = before->objectID();
    if (after)
        request.after = after->objectID();
    return request;
}

std::optional<IssueRankRequest::Resolved> IssueRankRequest::resolve(ManagedObjectContext &context) const
{
    const auto find = [&context](const ObjectId &id) -> Issue * {
        // The cast gives null for a missing object as well as for one of another type.
        auto *issue = dynamic_cast<Issue *>(context.existingObject(id));
        return issue && !issue->isBeingCreated() && !issue->isDeleted() ? issue : nullptr;
    };
    Resolved resolved;
    for (const ObjectId &id : issues) {
        // Issues drop out singly and the rest keep their order: A, B, C with B deleted ranks A, C.
        if (Issue *issue = find(id))
            resolved.issues.append(issue);
    }
    resolved.before = before ? find(*before) : nullptr;
    resolved.after = after ? find(*after) : nullptr;
    if (resolved.issues.isEmpty() || (!resolved.before && !resolved.after))
        return std::nullopt;
    return resolved;
}

void IssueRankQueue::sendNext(
    ManagedObjectContext *context, const std::function<bool(const IssueRankRequest::Resolved &)> &send)
{
    // Loops because a request that drops out or brings no report must not hold up those behind it.
    while (!m_inFlight && !m_requests.isEmpty()) {
        if (!context) {
            m_requests.clear();
            return;
        }
        // A neighbour that left the store meanwhile leaves nothing to rank against.
        const auto request = m_requests.takeFirst().resolve(*context);
        if (!request)
            continue;
        // Set before the call, so that a report arriving while `send` runs can clear it; set
        // afterwards, it would stay true and block the queue.
        m_inFlight = true;
        if (!send(*request))
            m_inFlight = false;
    }
}

QList<IssueRankRequest> IssueRankQueue::didFail()
{
    m_inFlight = false;
    // The failed request is not among these, as it left the list when it was sent.
    return std::exchange(m_requests, {});
}
