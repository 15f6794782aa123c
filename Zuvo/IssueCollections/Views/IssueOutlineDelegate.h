#pragma once

#include "IssueCollections/Views/GroupIssueTableCellView.h"
#include "IssueCollections/Views/IssueTableCellView.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class IssueOutlineDataSource;

// Paints the rows of an outline of issues: an issue row with one IssueTableCellView and a
// group row with one GroupIssueTableCellView, each configured anew for every row it paints
// (as a table reuses its cells), at the fixed heights of 100 and 40; the inline new-issue
// row is its own widget, of its own height. A click on a group's add button goes to the
// data source.
class IssueOutlineDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit IssueOutlineDelegate(IssueOutlineDataSource *dataSource, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
    // The rows edit nothing in place: the only widget in a row is the inline new-issue row,
    // which its own module owns. When the outline lets go of it, it is hidden, not deleted.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    // Over a group's add button, its tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    // Where the add button of the group row painted in `rect` stands, if it shows.
    std::optional<QRectF> addButtonRect(const QModelIndex &index, const QRect &rect) const;
    // The identifier of a group row's add button ("GroupIssueTableCellView.addIssue." and
    // the title as shown), empty for other rows.
    QString addButtonIdentifier(const QModelIndex &index) const;
    const QPersistentModelIndex &hoveredAddButton() const { return m_hovered; }
    // The pointer at the position over the row in `rect` (or over no row): true when the
    // hovered add button changed.
    bool setHoverPosition(const QModelIndex &index, const QRect &rect, const QPointF &position);

private:
    IssueOutlineDataSource *m_dataSource;
    mutable IssueTableCellView m_cell;
    mutable GroupIssueTableCellView m_header;
    QPersistentModelIndex m_hovered;
};
