#pragma once

#include "IssueCollections/Views/EpicAndLabelCollectionViewItemView.h"

// A chip of a card: its view and the style it shows, set from the card's look.
class EpicAndLabelCollectionViewItem
{
public:
    static inline const QString reuseIdentifier
        = QStringLiteral("EpicAndLabelCollectionViewItemReuseIdentifier");

    EpicAndLabelCollectionViewItemView::Style style() const { return m_style; }
    // Restyles the view.
    void setStyle(EpicAndLabelCollectionViewItemView::Style style);

    // Shows the text in the scheme, in the selected style when isSelected.
    void configure(const QString &text, const EpicAndLabelColorScheme &colorScheme, bool isSelected);

    const EpicAndLabelCollectionViewItemView &view() const { return m_view; }

private:
    EpicAndLabelCollectionViewItemView::Style m_style = EpicAndLabelCollectionViewItemView::Style::normal;
    EpicAndLabelCollectionViewItemView m_view;
};
