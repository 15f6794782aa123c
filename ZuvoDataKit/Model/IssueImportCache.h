#pragma once

// What one detailed import already knows about the objects its answer names, by entity
// and id: found in the store, made during the import, or known to be absent. The import
// fetches each kind of object once, for the whole answer, instead of once per element;
// the finders of issues, comments, work logs, attachments and links answer from it while
// an import runs on their context and fall back to a fetch for any id it does not know.
// Only the readers of this import make objects of those entities, and each tells the
// cache, so an id it knows as absent really has no object.

#include "ImportError.h"

#include <QHash>
#include <QList>

#include <optional>

class ManagedObject;
class ManagedObjectContext;
struct EntityDescription;

class IssueImportCache
{
public:
    explicit IssueImportCache(ManagedObjectContext &context);
    ~IssueImportCache();
    IssueImportCache(const IssueImportCache &) = delete;
    IssueImportCache &operator=(const IssueImportCache &) = delete;

    // The cache of the import running on this context, if any.
    static IssueImportCache *active(const ManagedObjectContext &context);

    // The object with the id (nullptr: known to be absent), or none when not known.
    template <class T>
    std::optional<T *> find(qint64 id) const
    {
        auto known = lookup(T::entityDescription(), id);
        if (!known)
            return std::nullopt;
        return static_cast<T *>(*known);
    }

    // The objects with the ids, or none when one of the ids is not known.
    template <class T>
    std::optional<QList<T *>> find(const QList<qint64> &ids) const
    {
        QList<T *> objects;
        for (qint64 id : ids) {
            auto known = lookup(T::entityDescription(), id);
            if (!known)
                return std::nullopt;
            if (*known)
                objects.append(static_cast<T *>(*known));
        }
        return objects;
    }

    // Records what a fetch for the ids answered: the objects found, the others absent.
    template <class T>
    void remember(const QList<qint64> &ids, const QList<T *> &found)
    {
        for (qint64 id : ids)
            record(T::entityDescription(), id, nullptr);
        for (T *object : found)
            record(T::entityDescription(), object->id(), object);
    }

    template <class T>
    void remember(qint64 id, T *object)
    {
        record(T::entityDescription(), id, object);
    }

    // One fetch for every id not yet known; remembers the answer.
    template <class T>
    ImportResult<bool> prefetch(QList<qint64> ids);

private:
    std::optional<ManagedObject *> lookup(const EntityDescription &entity, qint64 id) const;
    void record(const EntityDescription &entity, qint64 id, ManagedObject *object);

    ManagedObjectContext &m_context;
    IssueImportCache *m_outer;
    QHash<const EntityDescription *, QHash<qint64, ManagedObject *>> m_known;
};
