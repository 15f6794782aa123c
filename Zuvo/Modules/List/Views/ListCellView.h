#pragma once

#include "Modules/List/Listable.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QUrl>

class ImageLoader;

// Paints the rows of a pick list, 48 high: a round icon 20 from the left edge (18 or 30
// across, as the row says) with the name 10 to its right, or the name alone 20 from the
// left; the selected row on a rounded hover background. Icons are asked for in their
// avatar form (a large PNG), once per address, through the image loader.
class ListCellView final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using IconSize = ListCellIconSize;

    static constexpr int rowHeight = 48;
    static constexpr int iconLeft = 20;
    static constexpr int textSpacing = 10;
    static constexpr int textRight = 10;
    static constexpr int selectionInset = 8;
    static constexpr qreal fontSize = 14;

    explicit ListCellView(QObject *parent = nullptr);

    void setImageLoader(ImageLoader *images);

    // The address the row's icon is loaded from: the avatar form of its text, or none when
    // there is no text or it is no address.
    static std::optional<QUrl> iconAddress(const QVariant &iconUrl);
    // Where the icon and the name of a row go in its rectangle.
    static QRect iconRect(const QRect &row, std::optional<IconSize> size);
    static QRect textRect(const QRect &row, bool hasIcon, std::optional<IconSize> size);

    // The loaded icon of an address, or a null image.
    QImage icon(const QUrl &url) const { return m_icons.value(url); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void iconDidLoad(const QUrl &url);

private:
    void request(const QUrl &url) const;

    QPointer<ImageLoader> m_images;
    QHash<QUrl, QImage> m_icons;
    mutable QSet<QUrl> m_requested;
};
