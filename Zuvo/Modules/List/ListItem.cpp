/*
 * Converts between the two icon sizes and their sides, and fills a row by moving its values into
 * place.
 */
#include "Modules/List/ListItem.h"

qreal rawValue(ListCellIconSize size)
{
    return size == ListCellIconSize::small ? 18.0 : 30.0;
}

std::optional<ListCellIconSize> listCellIconSize(qreal rawValue)
{
    // Exact comparison works because both sides are whole numbers that qreal holds exactly; 24.0
    // gives none.
    if (rawValue == 18.0)
        return ListCellIconSize::small;
    if (rawValue == 30.0)
        return ListCellIconSize::regular;
    return std::nullopt;
}

ListItem::ListItem(QVariant object, qint64 order, QString name, std::optional<QString> iconUrl,
    std::optional<ListCellIconSize> iconSize)
    : m_object(std::move(object))
    , m_order(order)
    , m_name(std::move(name))
    , m_iconUrl(std::move(iconUrl))
    , m_iconSize(iconSize)
{ }
