#pragma once

#include "IssueCollections/Views/IssueCardTableCellView.h"

#include <QPointer>
#include <QStyledItemDelegate>

class KanbanColumnViewController;

// Paints the cards of a board column's table: each row's card comes from the column's
// view controller (its view model and its measured height), drawn with one card that is
// configured anew for every row, the way a table reuses its cells. Rows are the card's
// height plus 15 between cards; a card keeps 15 from either side of the table.
class KanbanColumnCardDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowSpacing = 15;
    static constexpr int sideInset = 15;

    explicit KanbanColumnCardDelegate(KanbanColumnViewController *controller, QObject *parent = nullptr);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The card's frame within a row's rectangle.
    static QRect cardRect(const QRect &rowRect);

    // Tells the table that the rows' heights changed.
    void noteHeightsChanged(const QList<QModelIndex> &indexes);
    // The column's measuring of its cards, for the table (see KanbanColumnViewController).
    bool isMeasured(int row) const;
    bool measureRows(const QList<int> &rows);

private:
    QPointer<KanbanColumnViewController> m_controller;
    mutable IssueCardTableCellView m_card;
};
