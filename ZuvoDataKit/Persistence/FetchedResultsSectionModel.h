#pragma once

#include "Persistence/FetchRequest.h"
#include "Persistence/FetchedResultsNodeModel.h"
#include "Persistence/Predicate.h"

// A two-level model over a fetch: section rows, one per name of the value at the section
// key path (see sectionName()), in the order the sorted fetch first reaches them, each with
// its objects in fetch order below it. A separate filter predicate narrows the objects in
// memory. Sort the fetch by the section key path first to get sections in that order.
class FetchedResultsSectionModel : public FetchedResultsNodeModel
{
    Q_OBJECT

public:
    FetchedResultsSectionModel(ManagedObjectContext *context, FetchRequest request, QString sectionKeyPath,
                               QObject *parent = nullptr);

    const FetchRequest &fetchRequest() const { return m_request; }
    const QString &sectionKeyPath() const { return m_sectionKeyPath; }

    // Each setter reworks the rows at once when the model has fetched (no reset).
    void setFetchPredicate(Predicate predicate);
    void setSortDescriptors(QList<SortDescriptor> sortDescriptors);
    void setFilterPredicate(Predicate predicate);

    int sectionCount() const { return rowCount(); }
    QString sectionNameAt(int section) const;
    QList<ManagedObject *> objectsInSection(int section) const;

protected:
    PersistenceResult<QList<Entry>> buildContent() override;
    QSet<QString> relevantEntities() const override;

private:
    FetchRequest m_request;
    QString m_sectionKeyPath;
    Predicate m_filter;
};
