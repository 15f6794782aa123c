#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;

// One item of an ItemViewAccessible (or one cell of its header row): its name and
// description are the model's Qt::AccessibleTextRole and Qt::AccessibleDescriptionRole
// (the display text when there is no accessible one), and its actions are "Press", the
// default, which does what a double click does, and "Toggle", which selects it or
// takes it out of the selection.
class ItemViewAccessibleCell final : public QAccessibleInterface,
                                     public QAccessibleTableCellInterface,
                                     public QAccessibleActionInterface
{
public:
    // An item of the view.
    ItemViewAccessibleCell(QAbstractItemView *view, const QModelIndex &index, QAccessible::Role role);
    // The header cell of a column.
    ItemViewAccessibleCell(QAbstractItemView *view, int headerColumn);

    const QPersistentModelIndex &index() const { return m_index; }
    bool isHeader() const { return m_headerColumn >= 0; }
    int headerColumn() const { return m_headerColumn; }

    // QAccessibleInterface
    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
    QAccessible::Role m_role;
    int m_headerColumn = -1;
};
