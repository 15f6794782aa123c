#include "IssueImportCache.h"

#include "Attachment.h"
#include "Issue.h"
#include "IssueLink.h"
#include "ModelFetch.h"
#include "Worklog.h"
#include "ZuvoComment.h"

#include <QSet>

namespace {
thread_local IssueImportCache *t_active = nullptr;
thread_local const ManagedObjectContext *t_activeContext = nullptr;
} // namespace

IssueImportCache::IssueImportCache(ManagedObjectContext &context) : m_context(context), m_outer(t_active)
{
    // An import inside another one on the same context shares the outer cache's answers
    // only through the store; it keeps its own.
    t_active = this;
    t_activeContext = &context;
}

IssueImportCache::~IssueImportCache()
{
    t_active = m_outer;
    t_activeContext = m_outer ? &m_outer->m_context : nullptr;
}

IssueImportCache *IssueImportCache::active(const ManagedObjectContext &context)
{
    return t_activeContext == &context ? t_active : nullptr;
}

std::optional<ManagedObject *> IssueImportCache::lookup(const EntityDescription &entity, qint64 id) const
{
    auto perEntity = m_known.constFind(&entity);
    if (perEntity == m_known.constEnd())
        return std::nullopt;
    auto it = perEntity->constFind(id);
    if (it == perEntity->constEnd())
        return std::nullopt;
    return *it;
}

void IssueImportCache::record(const EntityDescription &entity, qint64 id, ManagedObject *object)
{
    m_known[&entity].insert(id, object);
}

template <class T>
ImportResult<bool> IssueImportCache::prefetch(QList<qint64> ids)
{
    QSet<qint64> seen;
    QList<qint64> unknown;
    for (qint64 id : ids) {
        if (!seen.contains(id) && !lookup(T::entityDescription(), id)) {
            seen.insert(id);
            unknown.append(id);
        }
    }
    // Bounded lists keep every statement well under SQLite's limit of bound values.
    constexpr int kChunk = 500;
    for (int start = 0; start < unknown.size(); start += kChunk) {
        const QList<qint64> chunk = unknown.mid(start, kChunk);
        auto found = ModelFetch::byIds<T>(chunk, m_context);
        if (!found)
            return found.error();
        remember<T>(chunk, found.value());
    }
    return true;
}

template ImportResult<bool> IssueImportCache::prefetch<Issue>(QList<qint64>);
template ImportResult<bool> IssueImportCache::prefetch<ZuvoComment>(QList<qint64>);
template ImportResult<bool> IssueImportCache::prefetch<Worklog>(QList<qint64>);
template ImportResult<bool> IssueImportCache::prefetch<Attachment>(QList<qint64>);
template ImportResult<bool> IssueImportCache::prefetch<IssueLink>(QList<qint64>);
