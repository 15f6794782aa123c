#pragma once

#include "Persistence/FetchRequest.h"
#include "Persistence/FetchedResultsNodeModel.h"
#include "Persistence/Predicate.h"

// A list model over a fetch: the objects of the fetch request (entity, predicate, sort),
// narrowed in memory by a separate filter predicate, in rows that follow the context.
// Subclasses may rearrange the result (arrange()).
class FetchedResultsModel : public FetchedResultsNodeModel
{
    Q_OBJECT

public:
    FetchedResultsModel(ManagedObjectContext *context, FetchRequest request, QObject *parent = nullptr);

    const FetchRequest &fetchRequest() const { return m_request; }
    const Predicate &filterPredicate() const { return m_filter; }

    // Each setter reworks the rows at once when the model has fetched (no reset).
    void setFetchRequest(FetchRequest request);
    void setFetchPredicate(Predicate predicate);
    void setSortDescriptors(QList<SortDescriptor> sortDescriptors);
    void setFilterPredicate(Predicate predicate);

    // The objects of the rows, in order.
    QList<ManagedObject *> arrangedObjects() const;

protected:
    // The order of the rows, given the fetched objects that pass the filter in fetch order.
    // An arrangement that reads other entities must name them in relevantEntities() too.
    virtual QList<ManagedObject *> arrange(QList<ManagedObject *> objects) const;

    PersistenceResult<QList<Entry>> buildContent() override;
    QSet<QString> relevantEntities() const override;

private:
    FetchRequest m_request;
    Predicate m_filter;
};
