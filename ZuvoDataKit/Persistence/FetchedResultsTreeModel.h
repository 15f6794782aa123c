#pragma once

#include "Persistence/FetchRequest.h"
#include "Persistence/FetchedResultsNodeModel.h"
#include "Persistence/Predicate.h"

#include <QMap>

// A tree model over a fetch: the fetched objects are the top rows, and each row's children
// are the objects of its to-many at the children key path, sorted per level (by the fetch
// request's sort descriptors unless a level has its own). A row whose value at the leaf
// key path is true is a leaf: it shows no children.
class FetchedResultsTreeModel : public FetchedResultsNodeModel
{
    Q_OBJECT

public:
    FetchedResultsTreeModel(ManagedObjectContext *context, FetchRequest request, QString childrenKeyPath,
                            QObject *parent = nullptr);

    const FetchRequest &fetchRequest() const { return m_request; }

    void setLeafKeyPath(const QString &keyPath);
    // Each setter reworks the rows at once when the model has fetched (no reset).
    void setFetchPredicate(Predicate predicate);
    void setSortDescriptors(QList<SortDescriptor> sortDescriptors);
    // The order of the rows at one depth (0: the top rows).
    void setLevelSortDescriptors(int depth, QList<SortDescriptor> sortDescriptors);

protected:
    PersistenceResult<QList<Entry>> buildContent() override;

private:
    QList<Entry> children(ManagedObject *object, int depth) const;
    const QList<SortDescriptor> &sortsAt(int depth) const;

    FetchRequest m_request;
    QString m_childrenKeyPath;
    QString m_leafKeyPath;
    QMap<int, QList<SortDescriptor>> m_levelSorts;
};
