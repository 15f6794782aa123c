#pragma once

class QMenu;

// The context menu of a row, or none.
class TableViewMenuDelegate
{
public:
    virtual ~TableViewMenuDelegate() = default;

    virtual QMenu *menu(int row) = 0;
};
