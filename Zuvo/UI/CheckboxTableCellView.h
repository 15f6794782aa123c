#pragma once

#include <QStyledItemDelegate>

// Rows of a checkbox followed by a name. A click on the checkbox of a row that stands for
// an object (the item's objectRole) toggles its check state and reports the object; a row
// without one does nothing. The name is emphasised while checked, and a selected row shows
// a rounded band behind its content. Check state: Qt::CheckStateRole; name: Qt::DisplayRole.
class CheckboxTableCellView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CheckboxTableCellView(QObject *parent = nullptr);

    int objectRole = Qt::UserRole;

    // Where the checkbox and the band lie in a row.
    QRect checkboxRect(const QStyleOptionViewItem &option) const;
    static QRect bandRect(const QRect &row) { return row.adjusted(8, 0, -8, 0); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void didCheck(const QVariant &object);
    void didUncheck(const QVariant &object);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void toggle(QAbstractItemModel *model, const QModelIndex &index);
};
