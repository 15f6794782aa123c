#pragma once

#include "Persistence/FetchedResultsModel.h"
#include "Persistence/ManagedObjectContext.h"

#include <QItemSelectionModel>
#include <QList>

#include <optional>

class Issue;

// The issues of one board column: the issues of a fetch, narrowed by a filter predicate of
// their own and in the order of the sort descriptors, except that the first issue being
// created (the pending issue of the column's new-issue row) always comes first. The rows
// follow the context's changes; the selection of the column's table lives here too, so
// that the presenter can read and set it.
class IssueArrayController final : public FetchedResultsModel
{
    Q_OBJECT

public:
    // Issues of the context that match the fetch predicate; nothing is read until fetch().
    IssueArrayController(ManagedObjectContext *context, const Predicate &fetchPredicate,
        QList<SortDescriptor> sortDescriptors, QObject *parent = nullptr);

    // Reads the issues: the first time with a reset of the rows, later by reworking the
    // rows in place, so that the selection and the table's state stay.
    PersistenceResult<void> fetch();
    // Arranges the rows anew after ranks or other sort keys were changed in memory.
    void rearrangeObjects();

    // The arranged objects, as issues.
    const QList<Issue *> &arrangedObjectsIssues() const;
    bool isSortedBy(const QString &keyPath) const;

    QItemSelectionModel *selectionModel() { return &m_selection; }
    // The selected rows, ascending; the first of them is the selection index.
    QList<int> selectionIndexes() const;
    std::optional<int> selectionIndex() const;
    void setSelectionIndex(int row);
    QList<Issue *> selectedObjects() const;
    // Selects the rows of those issues that the column shows, and no others.
    void setSelectedObjects(const QList<Issue *> &issues);

protected:
    QList<ManagedObject *> arrange(QList<ManagedObject *> objects) const override;

private:
    QItemSelectionModel m_selection;
    mutable QList<Issue *> m_arranged;
    mutable bool m_arrangedValid = false;
};
