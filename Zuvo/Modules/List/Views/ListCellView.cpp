/*
 * Draws rows straight from the model's roles, with no widget for a row. paint turns the icon role
 * into an address and draws the cached image, or a plain circle while there is none and a load is
 * requested. An image that arrives goes into the cache and is announced by iconDidLoad, so that a
 * listener can repaint. The static functions compute the places of icon and name from the row's
 * rectangle alone.
 */
#include "Modules/List/Views/ListCellView.h"

#include "Modules/List/ListArrayController.h"
#include "Services/URLQuery.h"
#include "UI/Appearance.h"
#include "UI/ImageLoader.h"

#include <QPainter>
#include <QPainterPath>

ListCellView::ListCellView(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

void ListCellView::setImageLoader(ImageLoader *images)
{
    m_images = images;
}

std::optional<QUrl> ListCellView::iconAddress(const QVariant &iconUrl)
{
    if (iconUrl.isNull() || iconUrl.toString().isEmpty())
        return std::nullopt;
    const QUrl url(iconUrl.toString(), QUrl::StrictMode);
    // Text without a scheme, such as "avatar.png", parses as a relative URL and counts as no
    // address.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QUrl avatar = URLQuery::avatarURL(url);
    if (!avatar.isValid())
        return std::nullopt;
    return avatar;
}

QRect ListCellView::iconRect(const QRect &row, std::optional<IconSize> size)
{
    // A row that names no size takes the small one.
    const int side = int(rawValue(size.value_or(IconSize::small)));
    // Centred vertically: in a row 48 high the small icon starts 15 below the top, the regular one
    // 9.
    return QRect(row.left() + iconLeft, row.top() + (row.height() - side) / 2, side, side);
}

QRect ListCellView::textRect(const QRect &row, bool hasIcon, std::optional<IconSize> size)
{
    // QRect::right() is the last pixel inside, hence the + 1. In a row 200 wide from 0, a small
    // icon ends at 37, so the name starts at 48 and is 142 wide; without an icon it starts at 20
    // and is 170 wide.
    const int left = hasIcon ? iconRect(row, size).right() + 1 + textSpacing : row.left() + iconLeft;
    return QRect(left, row.top(), std::max(0, row.right() + 1 - textRight - left), row.height());
}

void ListCellView::request(const QUrl &url) const
{
    // An address stays marked even if its load fails, so repaints do not ask again. Without a
    // loader nothing is marked, and a later paint can still ask.
    if (m_requested.contains(url) || !m_images)
        return;
    // Marked before the load starts, so a paint that comes before the answer starts no second one.
    m_requested.insert(url);
    auto *self = const_cast<ListCellView *>(this);
    m_images->load(url, self, [self, url](const QImage &image) {
        if (image.isNull())
            return;
        self->m_icons.insert(url, image);
        emit self->iconDidLoad(url);
    });
}

void ListCellView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPalette &palette = option.palette;
    const QRect row = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(row, Appearance::color(Appearance::Color::popoverBackground, palette));
    if (option.state & QStyle::State_Selected) {
        QPainterPath background;
        background.addRoundedRect(QRectF(row.adjusted(selectionInset, 0, -selectionInset, 0)), 5, 5);
        painter->fillPath(background, Appearance::color(Appearance::Color::cellHover, palette));
    }

    const std::optional<QUrl> address = iconAddress(index.data(ListArrayController::IconUrlRole));
    const QVariant sizeValue = index.data(ListArrayController::IconSizeRole);
    // A side other than 18 or 30 becomes none here, and iconRect then takes the small size.
    const std::optional<IconSize> size
        = sizeValue.isNull() ? std::nullopt : listCellIconSize(sizeValue.toReal());
    if (address) {
        const QRect iconFrame = iconRect(row, size);
        QPainterPath circle;
        circle.addEllipse(QRectF(iconFrame));
        const QImage image = icon(*address);
        if (image.isNull()) {
            request(*address);
            painter->fillPath(circle, Appearance::color(Appearance::Color::border, palette));
        } else {
            painter->setClipPath(circle);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(QRectF(iconFrame), image);
            // The clip must go before the name is drawn, or the circle would cut the text away.
            painter->setClipping(false);
        }
    }

    painter->setFont(Appearance::font(Appearance::FontFace::regular, fontSize));
    painter->setPen(Appearance::color(Appearance::Color::textPrimary, palette));
    const QRect text = textRect(row, address.has_value(), size);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    painter->restore();
}

QSize ListCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Falls back to 200 when the option carries no width yet.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 200, rowHeight);
}
