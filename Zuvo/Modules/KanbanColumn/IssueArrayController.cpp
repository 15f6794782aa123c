/*
 * Serves the fetched issues as table rows together with their selection and a cached list of them
 * as Issue pointers. Signals that change which issue stands in which row only mark the cache
 * stale, and the next arrangedObjectsIssues() rebuilds it. The selection methods translate between
 * rows and issues through that list, so its positions must match the model's rows.
 */
#include "Modules/KanbanColumn/IssueArrayController.h"

#include "Model/Issue.h"
#include "Persistence/ManagedObjectContext.h"

#include <QItemSelection>

#include <algorithm>

namespace {

FetchRequest issueRequest(const Predicate &predicate, QList<SortDescriptor> sortDescriptors)
{
    FetchRequest request(Issue::entityName());
    request.setPredicate(predicate);
    request.setSortDescriptors(std::move(sortDescriptors));
    return request;
}

} // namespace

IssueArrayController::IssueArrayController(ManagedObjectContext *context, const Predicate &fetchPredicate,
    QList<SortDescriptor> sortDescriptors, QObject *parent)
    : FetchedResultsModel(context, issueRequest(fetchPredicate, std::move(sortDescriptors)), parent)
    , m_selection(this)
{
    // Rebuilding waits for the next read, so a burst of row changes costs one pass.
    const auto invalidate = [this] { m_arrangedValid = false; };
    connect(this, &QAbstractItemModel::rowsInserted, this, invalidate);
    connect(this, &QAbstractItemModel::rowsRemoved, this, invalidate);
    connect(this, &QAbstractItemModel::rowsMoved, this, invalidate);
    connect(this, &QAbstractItemModel::layoutChanged, this, invalidate);
    connect(this, &QAbstractItemModel::modelReset, this, invalidate);
}

PersistenceResult<void> IssueArrayController::fetch()
{
    // Only the first read can return an error from here; a later one reworks the rows and reports
    // success.
    if (!hasFetched())
        return performFetch();
    refresh();
    return {};
}

void IssueArrayController::rearrangeObjects()
{
    refresh();
}

const QList<Issue *> &IssueArrayController::arrangedObjectsIssues() const
{
    if (!m_arrangedValid) {
        m_arranged.clear();
        const int rows = rowCount();
        m_arranged.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            auto *issue = dynamic_cast<Issue *>(objectAt(index(row, 0)));
            if (!issue) {
                // A row that is no issue empties the whole list, since skipping it would shift the
                // later positions against the rows. The empty list then counts as valid until the
                // rows change.
                m_arranged.clear();
                break;
            }
            m_arranged.append(issue);
        }
        m_arrangedValid = true;
    }
    // The reference is to the cache itself, whose content is replaced by a later rebuild; copy it
    // to keep it across changes of the rows.
    return m_arranged;
}

bool IssueArrayController::isSortedBy(const QString &keyPath) const
{
    // Only the leading descriptor decides; a key used further down does not count.
    const auto &sorts = fetchRequest().sortDescriptors();
    return !sorts.isEmpty() && sorts.first().keyPath == keyPath;
}

QList<int> IssueArrayController::selectionIndexes() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_selection.selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::optional<int> IssueArrayController::selectionIndex() const
{
    const QList<int> rows = selectionIndexes();
    return rows.isEmpty() ? std::nullopt : std::optional<int>(rows.first());
}

void IssueArrayController::setSelectionIndex(int row)
{
    // A row outside the model, such as -1, clears the selection.
    const QModelIndex target = index(row, 0);
    if (!target.isValid())
        return m_selection.clearSelection();
    m_selection.setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<Issue *> IssueArrayController::selectedObjects() const
{
    QList<Issue *> issues;
    const QList<Issue *> &arranged = arrangedObjectsIssues();
    for (int row : selectionIndexes()) {
        // The list can be empty although rows are selected, so the bound is checked.
        if (row < arranged.size())
            issues.append(arranged.at(row));
    }
    return issues;
}

void IssueArrayController::setSelectedObjects(const QList<Issue *> &issues)
{
    QItemSelection selection;
    QModelIndex first;
    const QList<Issue *> &arranged = arrangedObjectsIssues();
    for (int row = 0; row < arranged.size(); ++row) {
        if (!issues.contains(arranged.at(row)))
            continue;
        const QModelIndex at = index(row, 0);
        selection.select(at, at);
        if (!first.isValid())
            first = at;
    }
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current index to the topmost match and leaves the selection alone; a
    // selecting flag could reduce it to that one row.
    if (first.isValid())
        m_selection.setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

QList<ManagedObject *> IssueArrayController::arrange(QList<ManagedObject *> objects) const
{
    // The first issue being created moves to the front and the others keep their order: A, B, P, C
    // with P pending becomes P, A, B, C. A list with a foreign object ahead of it is returned as
    // it came.
    for (qsizetype i = 0; i < objects.size(); ++i) {
        auto *issue = dynamic_cast<Issue *>(objects.at(i));
        if (!issue)
            return objects;
        if (issue->isBeingCreated()) {
            if (i > 0)
                objects.move(i, 0);
            break;
        }
    }
    return objects;
}
