/*
 * Keeps a sorted copy of the rows it is given and serves it to a table through model roles.
 * setContent replaces the copy inside a model reset, then selects the first row; the selection
 * getters read the same selection model that selectionModel() hands out, so changes made there
 * show up in them too.
 */
#include "Modules/List/ListArrayController.h"

#include <algorithm>

ListArrayController::ListArrayController(QObject *parent)
    : QAbstractListModel(parent)
    , m_selection(this)
{ }

void ListArrayController::setContent(const QList<ListItem> &content)
{
    beginResetModel();
    m_arranged = content;
    std::stable_sort(m_arranged.begin(), m_arranged.end(),
        [](const ListItem &a, const ListItem &b) { return a.order() < b.order(); });
    endResetModel();
    // Must follow endResetModel: the reset clears the selection model, and setSelectionIndexes
    // checks rows against the new content.
    setSelectionIndexes(m_arranged.isEmpty() ? QList<int>() : QList<int> { 0 });
}

QList<int> ListArrayController::selectionIndexes() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_selection.selectedRows())
        rows.append(index.row());
    // selectedRows follows the order of the selected ranges, so without the sort selectionIndex
    // might not return the topmost row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::optional<int> ListArrayController::selectionIndex() const
{
    const QList<int> rows = selectionIndexes();
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

void ListArrayController::setSelectionIndexes(const QList<int> &rows)
{
    QItemSelection selection;
    for (int row : rows) {
        // With three rows, { 1, 5, -1 } selects row 1 alone; a list with no valid row clears the
        // selection.
        if (row >= 0 && row < m_arranged.size())
            selection.select(index(row), index(row));
    }
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection just made.
    if (!selection.isEmpty())
        m_selection.setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
}

int ListArrayController::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_arranged.size());
}

QVariant ListArrayController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_arranged.size())
        return {};
    const ListItem &item = m_arranged.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.name();
    case IconUrlRole:
        return item.iconUrl() ? QVariant(*item.iconUrl()) : QVariant();
    case IconSizeRole:
        return item.iconSize() ? QVariant(rawValue(*item.iconSize())) : QVariant();
    case ObjectRole:
        return item.object();
    case OrderRole:
        return item.order();
    default:
        return {};
    }
}
