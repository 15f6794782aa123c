/*
 * Caches only the row count and asks the presenter for the contents at each data() call. The
 * presenter is held weakly; once it is gone, data() gives nothing and the next reload leaves no
 * rows.
 */
#include "Modules/SmartbarWindow/Views/SmartbarRowsModel.h"

#include "Modules/SmartbarWindow/SmartbarWindowProtocols.h"

SmartbarRowsModel::SmartbarRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void SmartbarRowsModel::setPresenter(const std::weak_ptr<SmartbarWindowPresenterProtocol> &presenter)
{
    m_presenter = presenter;
    reload();
}

void SmartbarRowsModel::reload()
{
    // The count changes only inside a reset, so the view never sees it differ from what it was
    // told.
    beginResetModel();
    const auto presenter = m_presenter.lock();
    m_rows = presenter ? presenter->numberOfRows() : 0;
    endResetModel();
}

int SmartbarRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : m_rows;
}

QVariant SmartbarRowsModel::data(const QModelIndex &index, int role) const
{
    const auto presenter = m_presenter.lock();
    if (!presenter || !index.isValid() || index.row() >= m_rows)
        return {};
    // None here means that the presenter dropped the row after the last reload().
    const std::optional<SmartbarRow> row = presenter->item(index.row());
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row->summary;
    case keyRole:
        return row->key;
    case iconRole:
        return row->iconURL ? QVariant(*row->iconURL) : QVariant();
    default:
        return {};
    }
}
