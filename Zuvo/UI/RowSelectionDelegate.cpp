/*
 * Paints a row in two layers: first the background its style calls for, then the content through
 * the virtual paintContent. A subclass can replace the content alone and learns from `isSelected`
 * whether to look selected. The default content clears the selected state before it hands the item
 * to the widget's style, so that the selection is not painted a second time.
 */
#include "UI/RowSelectionDelegate.h"

#include <QApplication>
#include <QPainter>

RowSelectionDelegate::RowSelectionDelegate(Style style, QColor customBackgroundColor, QObject *parent)
    : QStyledItemDelegate(parent), m_style(style), m_customBackgroundColor(std::move(customBackgroundColor))
{
}

void RowSelectionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    switch (m_style) {
    case Style::standard: {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        // An item painted without a widget falls back to the application's style.
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);
        break;
    }
    case Style::customColor:
        if (selected)
            painter->fillRect(option.rect, m_customBackgroundColor);
        break;
    case Style::customBackground:
        painter->fillRect(option.rect, m_customBackgroundColor);
        break;
    case Style::noSelection:
    case Style::transparentBackground:
        break;
    }
    paintContent(painter, option, index, selected && m_style != Style::noSelection);
}

void RowSelectionDelegate::paintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                        bool isSelected) const
{
    QStyleOptionViewItem content = option;
    initStyleOption(&content, index);
    // With this flag left on, the style would paint its own selection over the background chosen
    // in paint.
    content.state.setFlag(QStyle::State_Selected, false);
    // The item's own brush would likewise cover the layer beneath.
    content.backgroundBrush = Qt::NoBrush;
    // With the selected flag off the style takes the ordinary text colour, so the highlighted one
    // is put in its place.
    if (isSelected && m_style == Style::standard)
        content.palette.setColor(QPalette::Text, option.palette.color(QPalette::HighlightedText));
    content.state.setFlag(QStyle::State_HasFocus, false);
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // The panel is painted already; the item's own drawing adds text and decoration.
    style->drawControl(QStyle::CE_ItemViewItem, &content, painter, option.widget);
}
