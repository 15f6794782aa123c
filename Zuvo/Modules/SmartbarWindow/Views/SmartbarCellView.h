#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class IssueCardImageLoader;

// Paints a Smartbar row, 50 high: the issue type's icon (16 by 16, 10 from the left), and
// beside it the summary on one line (14, cut at its end) over the key (12). A selected row
// is always drawn in the emphasised selection, whether the list has the focus or not.
class SmartbarCellView final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 50;

    explicit SmartbarCellView(QObject *parent = nullptr);

    void setImageLoader(IssueCardImageLoader *images) { m_images = images; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPointer<IssueCardImageLoader> m_images;
};
