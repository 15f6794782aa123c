/*
 * Builds a tree of entries by fetching the top rows and following the children key path down from
 * each of them. buildContent() handles depth 0 and hands depth 1 to children(), which calls itself
 * for the deeper levels; sortsAt() gives both their order. Since relevantEntities() keeps its base
 * version, every change of the context leads to a rebuild.
 */
#include "Persistence/FetchedResultsTreeModel.h"

#include "Persistence/KeyPath.h"
#include "Persistence/ManagedObjectContext.h"

namespace {

// Deeper than any tree the store keeps; stops a relationship that loops.
const int maxDepth = 64;

} // namespace

FetchedResultsTreeModel::FetchedResultsTreeModel(ManagedObjectContext *context, FetchRequest request,
                                                 QString childrenKeyPath, QObject *parent)
    : FetchedResultsNodeModel(context, parent), m_request(std::move(request)),
      m_childrenKeyPath(std::move(childrenKeyPath))
{
}

void FetchedResultsTreeModel::setLeafKeyPath(const QString &keyPath)
{
    m_leafKeyPath = keyPath;
    refresh();
}

void FetchedResultsTreeModel::setFetchPredicate(Predicate predicate)
{
    m_request.setPredicate(std::move(predicate));
    refresh();
}

void FetchedResultsTreeModel::setSortDescriptors(QList<SortDescriptor> sortDescriptors)
{
    m_request.setSortDescriptors(std::move(sortDescriptors));
    refresh();
}

void FetchedResultsTreeModel::setLevelSortDescriptors(int depth, QList<SortDescriptor> sortDescriptors)
{
    m_levelSorts.insert(depth, std::move(sortDescriptors));
    refresh();
}

// Only a depth without an entry falls back to the request's sorts: a level set to an empty list
// keeps that empty list. The result may refer into the model's own members, so don't hold it
// across a setter call.
const QList<SortDescriptor> &FetchedResultsTreeModel::sortsAt(int depth) const
{
    auto it = m_levelSorts.constFind(depth);
    return it != m_levelSorts.constEnd() ? *it : m_request.sortDescriptors();
}

QList<FetchedResultsNodeModel::Entry> FetchedResultsTreeModel::children(ManagedObject *object, int depth) const
{
    // With top rows at depth 0, the deepest rows are at depth 63. An object that is its own child
    // thus shows as a chain of 64 rows instead of recursing without end.
    if (depth >= maxDepth)
        return {};
    const QVariantList values = valueForKeyPath(object, m_childrenKeyPath).toList();
    QList<ManagedObject *> objects;
    for (const auto &v : values) {
        // A deleted child is left out together with everything below it.
        auto *child = v.value<ManagedObject *>();
        if (child && !child->isDeleted())
            objects.append(child);
    }
    QList<Entry> entries;
    const QList<ManagedObject *> sorted = sortedObjects(std::move(objects), sortsAt(depth));
    for (auto *child : sorted) {
        Entry entry{child, {}, false, {}};
        // Without a leaf key path no row is a leaf, not even one that has no children.
        entry.leaf = !m_leafKeyPath.isEmpty() && valueForKeyPath(child, m_leafKeyPath).toBool();
        if (!entry.leaf)
            entry.children = children(child, depth + 1);
        entries.append(std::move(entry));
    }
    return entries;
}

// The request's predicate picks the top rows only; rows below them come from the relationship
// unfiltered. An object that matches and is also a child of another match appears in both places.
PersistenceResult<QList<FetchedResultsNodeModel::Entry>> FetchedResultsTreeModel::buildContent()
{
    if (!context())
        return PersistenceError::make(PersistenceError::Code::InvalidFetch, QStringLiteral("The model has no context"));
    // The sorts go into a copy because m_request's own are still the fallback for the other
    // depths.
    FetchRequest request = m_request;
    request.setSortDescriptors(sortsAt(0));
    auto fetched = context()->execute(request);
    if (!fetched.ok())
        return fetched.error();
    QList<Entry> entries;
    for (auto *o : std::as_const(fetched.value())) {
        Entry entry{o, {}, false, {}};
        entry.leaf = !m_leafKeyPath.isEmpty() && valueForKeyPath(o, m_leafKeyPath).toBool();
        if (!entry.leaf)
            entry.children = children(o, 1);
        entries.append(std::move(entry));
    }
    return entries;
}
