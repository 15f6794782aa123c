/*
 * Turns a fetch request into a flat list of leaf rows: buildContent() runs the request, filters
 * the result in memory and lets arrange() order it, and the base class fits the rows to that list.
 * A setter stores its value and calls refresh(), which does nothing before the first successful
 * performFetch(). relevantEntities() tells the base which context changes call for a rebuild.
 */
#include "Persistence/FetchedResultsModel.h"

#include "Persistence/ManagedObjectContext.h"

FetchedResultsModel::FetchedResultsModel(ManagedObjectContext *context, FetchRequest request, QObject *parent)
    : FetchedResultsNodeModel(context, parent), m_request(std::move(request))
{
}

void FetchedResultsModel::setFetchRequest(FetchRequest request)
{
    m_request = std::move(request);
    refresh();
}

void FetchedResultsModel::setFetchPredicate(Predicate predicate)
{
    m_request.setPredicate(std::move(predicate));
    refresh();
}

void FetchedResultsModel::setSortDescriptors(QList<SortDescriptor> sortDescriptors)
{
    m_request.setSortDescriptors(std::move(sortDescriptors));
    refresh();
}

void FetchedResultsModel::setFilterPredicate(Predicate predicate)
{
    m_filter = std::move(predicate);
    refresh();
}

QList<ManagedObject *> FetchedResultsModel::arrangedObjects() const
{
    QList<ManagedObject *> objects;
    const int rows = rowCount();
    objects.reserve(rows);
    for (int r = 0; r < rows; ++r)
        objects.append(objectAt(index(r, 0)));
    return objects;
}

QList<ManagedObject *> FetchedResultsModel::arrange(QList<ManagedObject *> objects) const
{
    return objects;
}

PersistenceResult<QList<FetchedResultsNodeModel::Entry>> FetchedResultsModel::buildContent()
{
    // An error, not an empty list: the base class then leaves the existing rows alone.
    if (!context())
        return PersistenceError::make(PersistenceError::Code::InvalidFetch, QStringLiteral("The model has no context"));
    auto fetched = context()->execute(m_request);
    if (!fetched.ok())
        return fetched.error();
    QList<ManagedObject *> passing;
    passing.reserve(fetched.value().size());
    // The filter runs after the fetch limit: with a limit of 50 and 20 fetched objects passing,
    // there are 20 rows.
    for (auto *o : std::as_const(fetched.value())) {
        if (m_filter.isAlwaysTrue() || m_filter.evaluate(o))
            passing.append(o);
    }
    QList<Entry> entries;
    const QList<ManagedObject *> arranged = arrange(std::move(passing));
    entries.reserve(arranged.size());
    for (auto *o : arranged)
        entries.append(Entry{o, {}, true, {}});
    return entries;
}

QSet<QString> FetchedResultsModel::relevantEntities() const
{
    if (!context())
        return {};
    // Joined on a copy, so that entities reached only through the filter's key paths count too.
    FetchRequest withFilter = m_request;
    withFilter.setPredicate(Predicate::andPredicate({m_request.predicate(), m_filter}));
    return entitiesReadBy(context()->model(), m_request.entityName(), withFilter);
}
