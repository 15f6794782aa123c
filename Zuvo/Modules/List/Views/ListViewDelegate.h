#pragma once

class QPoint;

// Hears where the pointer moves over the list's table.
class ListViewDelegate
{
public:
    virtual ~ListViewDelegate() = default;

    // The pointer is at this point of the table's viewport.
    virtual void pointerDidMove(const QPoint &position) = 0;
};
