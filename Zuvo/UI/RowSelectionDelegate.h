#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// How the rows of a list show that they are selected, as a base for the delegates that
// paint them. The content is painted by paintContent, which is told whether to show the
// selected look.
class RowSelectionDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Style {
        standard,              // the style's selection; the content shows its selected look
        customColor,           // selected rows filled with the colour
        noSelection,           // never selected, neither the row nor the content
        transparentBackground, // no selection drawn; the content shows its selected look
        customBackground,      // every row filled with the colour (group rows)
    };

    explicit RowSelectionDelegate(Style style, QColor customBackgroundColor = {}, QObject *parent = nullptr);

    Style style() const { return m_style; }
    QColor customBackgroundColor() const { return m_customBackgroundColor; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // The row's content over the background painted already; by default the item's text
    // and decoration without a selection background.
    virtual void paintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                              bool isSelected) const;

private:
    Style m_style;
    QColor m_customBackgroundColor;
};
