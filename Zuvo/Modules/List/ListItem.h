#pragma once

#include "Modules/List/Listable.h"

// The rows the owners of pick lists make: a value fixed when it is made.
class ListItem final : public Listable
{
public:
    ListItem(QVariant object, qint64 order, QString name, std::optional<QString> iconUrl,
        std::optional<ListCellIconSize> iconSize);

    QVariant object() const override { return m_object; }
    qint64 order() const override { return m_order; }
    QString name() const override { return m_name; }
    std::optional<QString> iconUrl() const override { return m_iconUrl; }
    std::optional<ListCellIconSize> iconSize() const override { return m_iconSize; }

private:
    QVariant m_object;
    qint64 m_order;
    QString m_name;
    std::optional<QString> m_iconUrl;
    std::optional<ListCellIconSize> m_iconSize;
};
