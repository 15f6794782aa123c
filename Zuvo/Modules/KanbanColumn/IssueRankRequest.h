#pragma once

#include "Persistence/ManagedObject.h"

#include <QList>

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
