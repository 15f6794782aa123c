/*
 * Passes text, scheme and style on to the view and keeps its own copy of the style, so a restyle
 * has to go through setStyle() for the two to agree.
 */
#include "IssueCollections/Views/EpicAndLabelCollectionViewItem.h"

void EpicAndLabelCollectionViewItem::setStyle(EpicAndLabelCollectionViewItemView::Style style)
{
    m_style = style;
    m_view.apply(style);
}

void EpicAndLabelCollectionViewItem::configure(
    const QString &text, const EpicAndLabelColorScheme &colorScheme, bool isSelected)
{
    m_view.setText(text);
    m_view.setColorScheme(colorScheme);
    setStyle(isSelected ? EpicAndLabelCollectionViewItemView::Style::selected
                        : EpicAndLabelCollectionViewItemView::Style::normal);
}
