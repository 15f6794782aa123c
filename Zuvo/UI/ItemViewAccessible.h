#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QMetaObject>
#include <QModelIndex>

class ItemViewAccessibleCell;
class QAbstractItemView;
class QTreeView;

// The accessible of an item view that implements ItemViewActivation (a board column, an
// outline of issues): a list, or a tree, whose children are its items as
// ItemViewAccessibleCell, each with a default action that opens it. The children are
// numbered as Qt's own views number them in their focus and selection events: a list by
// row, a tree by the rows it shows after one row of header cells, one child per column.
class ItemViewAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ItemViewAccessible(QAbstractItemView *view);
    ~ItemViewAccessible() override;

    // Lets Qt make this accessible for every such view; once is enough, before or after
    // the application starts.
    static void install();

    QAbstractItemView *view() const;
    // The item a row shows (the rows a tree shows, in order), and the row of an item.
    QModelIndex indexOfRow(int row) const;
    int rowOf(const QModelIndex &index) const;

    // QAccessibleInterface
    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    QTreeView *tree() const;
    // The rows before the items: the tree's header row.
    int headerRows() const;
    QAccessibleInterface *cellFor(const QModelIndex &index) const;
    QAccessibleInterface *headerCell(int column) const;
    // Follows the view's model: its shown rows are worked out anew after a change, and
    // the cells of items that went away are let go.
    void watchModel() const;
    void rowsChanged() const;
    const QList<QModelIndex> &shownRows() const;

    mutable QList<QAccessible::Id> m_cells;
    mutable QList<QModelIndex> m_shownRows;
    mutable bool m_shownRowsValid = false;
    mutable const QAbstractItemModel *m_watchedModel = nullptr;
    mutable QList<QMetaObject::Connection> m_connections;
};
