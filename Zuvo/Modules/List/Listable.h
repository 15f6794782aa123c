#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The side of a row's round icon, in points: 18 or 30.
enum class ListCellIconSize { small, regular };

qreal rawValue(ListCellIconSize size);
// Exactly 18 or 30; none for any other side.
std::optional<ListCellIconSize> listCellIconSize(qreal rawValue);

// One row of a pick list: what its owner gets back when it is picked, where it stands
// (rows show by ascending order), its text and its icon.
class Listable
{
public:
    virtual ~Listable() = default;

    virtual QVariant object() const = 0;
    virtual qint64 order() const = 0;
    virtual QString name() const = 0;
    // None: a row without icon.
    virtual std::optional<QString> iconUrl() const = 0;
    // None: the icon keeps the size it had.
    virtual std::optional<ListCellIconSize> iconSize() const = 0;
};
