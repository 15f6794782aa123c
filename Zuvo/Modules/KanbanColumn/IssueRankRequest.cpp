/*
 * Turns a rank request into object ids and, when its turn comes, back into the issues that still
 * exist in a context. The issues keep their order, and those that dropped out are left out
 * silently.
 */
#include "Modules/KanbanColumn/IssueRankRequest.h"

#include "Model/Issue.h"
#include "Persistence/ManagedObjectContext.h"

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
        auto *issue = dynamic_cast<Issue *>(context.existingObject(id));
        return issue && !issue->isBeingCreated() && !issue->isDeleted() ? issue : nullptr;
    };
    Resolved resolved;
    for (const ObjectId &id : issues) {
        if (Issue *issue = find(id))
            resolved.issues.append(issue);
    }
    resolved.before = before ? find(*before) : nullptr;
    resolved.after = after ? find(*after) : nullptr;
    // One surviving issue and one anchor are enough: of three issues with one deleted, two are
    // still ranked.
    if (resolved.issues.isEmpty() || (!resolved.before && !resolved.after))
        return std::nullopt;
    return resolved;
}
