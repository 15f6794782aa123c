/*
 * Draws a row straight from the model's roles, working out the layout anew from the option's
 * rectangle at each paint. Icons come from the image loader: a missing one is requested during
 * painting and its place stays blank until a later repaint finds it loaded.
 */
#include "Modules/SmartbarWindow/Views/SmartbarCellView.h"

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/SmartbarWindow/Views/SmartbarRowsModel.h"
#include "UI/Appearance.h"

#include <QApplication>
#include <QPainter>
#include <QUrl>

SmartbarCellView::SmartbarCellView(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QSize SmartbarCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), rowHeight);
}

void SmartbarCellView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The painter is shared with the rest of the view, so the font and pen set here must be undone
    // by the restore() at the end.
    painter->save();
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    // The Active colour group is named outright, since the list may not have the focus while the
    // user types in the search field.
    if (selected)
        painter->fillRect(rect, palette.color(QPalette::Active, QPalette::Highlight));
    const QColor primary = selected ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                    : Appearance::color(Appearance::Color::textPrimary, palette);
    const QColor secondary = selected ? primary : Appearance::color(Appearance::Color::textSecondary, palette);

    // Centred on the row: in a row from y 0 to 49, center().y() is 24, so the icon starts at 16.
    const QRect icon(rect.left() + 10, rect.center().y() - 8, 16, 16);
    const QUrl iconURL = index.data(SmartbarRowsModel::iconRole).toUrl();
    if (m_images && iconURL.isValid()) {
        const QImage image = m_images->image(iconURL);
        if (image.isNull())
            m_images->request(iconURL);
        else
            painter->drawImage(icon, image);
    }

    const QFont summaryFont = Appearance::font(Appearance::FontFace::regular, 14);
    const QFont keyFont = Appearance::font(Appearance::FontFace::regular, 12);
    const QFontMetrics summaryMetrics(summaryFont), keyMetrics(keyFont);
    // right() is the last pixel inside the icon, hence the + 1: with the row at x 0 the icon ends
    // at 25 and the text starts at 36.
    const int left = icon.right() + 1 + 10;
    // Leaves 10 free on the right and never goes below 0 in a very narrow row.
    const int width = std::max(0, rect.right() - 10 - left);
    const int textHeight = summaryMetrics.height() + 2 + keyMetrics.height();
    const int top = rect.top() + (rect.height() - textHeight) / 2;
    painter->setFont(summaryFont);
    painter->setPen(primary);
    painter->drawText(QRect(left, top, width, summaryMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        summaryMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(keyFont);
    painter->setPen(secondary);
    painter->drawText(QRect(left, top + summaryMetrics.height() + 2, width, keyMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        keyMetrics.elidedText(index.data(SmartbarRowsModel::keyRole).toString(), Qt::ElideRight, width));
    painter->restore();
}
