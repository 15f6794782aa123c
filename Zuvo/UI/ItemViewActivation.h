#pragma once

class QModelIndex;

// An item view whose items a screen reader can open, as their default action: it does
// what a double click on the item does. Such a view gets the accessible of
// ItemViewAccessible, which gives each item that action.
class ItemViewActivation
{
public:
    virtual ~ItemViewActivation() = default;

    virtual void activateItem(const QModelIndex &index) = 0;
};
