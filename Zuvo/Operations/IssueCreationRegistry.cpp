#include "Operations/IssueCreationRegistry.h"

#include <QHash>
#include <QMutex>

namespace IssueCreationRegistry {

namespace {
    QMutex mutex;
    QHash<ObjectId, int> &running()
    {
        static QHash<ObjectId, int> ids;
        return ids;
    }
} // namespace

void add(const ObjectId &issue)
{
    QMutexLocker lock(&mutex);
    ++running()[issue];
}

void remove(const ObjectId &issue)
{
    QMutexLocker lock(&mutex);
    auto found = running().find(issue);
    if (found != running().end() && --found.value() <= 0)
        running().erase(found);
}

bool contains(const ObjectId &issue)
{
    QMutexLocker lock(&mutex);
    return running().contains(issue);
}

namespace {
    QHash<const ManagedObject *, int> &held()
    {
        static QHash<const ManagedObject *, int> drafts;
        return drafts;
    }
} // namespace

void hold(const ManagedObject *draft)
{
    if (draft)
        ++held()[draft];
}

void release(const ManagedObject *draft)
{
    auto found = held().find(draft);
    if (found != held().end() && --found.value() <= 0)
        held().erase(found);
}

bool isHeld(const ManagedObject *draft)
{
    return draft && held().contains(draft);
}

} // namespace IssueCreationRegistry
