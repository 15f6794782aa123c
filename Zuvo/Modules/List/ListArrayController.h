#pragma once

#include "Modules/List/ListItem.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QList>

#include <optional>

// The rows of a pick list as its table shows them: the content arranged by ascending
// order (rows of equal order keep the order they were given in), and the table's
// selection. New content selects its first row, so that Return picks something at once
// and the arrow keys start from the top.
class ListArrayController final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IconUrlRole = Qt::UserRole + 1, IconSizeRole, ObjectRole, OrderRole };

    explicit ListArrayController(QObject *parent = nullptr);

    void setContent(const QList<ListItem> &content);
    const QList<ListItem> &arrangedObjects() const { return m_arranged; }

    QItemSelectionModel *selectionModel() { return &m_selection; }
    // The selected rows, ascending.
    QList<int> selectionIndexes() const;
    std::optional<int> selectionIndex() const;
    // Exactly these rows (those within the content).
    void setSelectionIndexes(const QList<int> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<ListItem> m_arranged;
    QItemSelectionModel m_selection;
};
